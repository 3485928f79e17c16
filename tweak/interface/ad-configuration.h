#pragma once

#include <array>

// The advertising identifiers the banners ask for. Configuration of the
// deployment: these are made-up placeholders that no network knows.
namespace qn::ads_configuration {

// The first network's ad units; the list of two is entries 3 and 4 of the eight.
extern const std::array<const char*, 8> kAdmobSafetyUnits;
extern const std::array<const char*, 2> kAdmobUnits;
// The second network's banner and the test device it is told about.
extern const char* const kVponBannerId;
extern const char* const kVponTestDevice;

} // namespace qn::ads_configuration
