/*
 * Defines the ad unit list of eight, a list of two that takes two of those same entries, and the
 * second network's banner and test device identifiers. These are read by the banner controller
 * when it builds a banner.
 */
#include "tweak/interface/ad-configuration.h"

namespace qn::ads_configuration {

const std::array<const char*, 8> kAdmobSafetyUnits = {
    "ca-app-pub-0000000000000000/0000000000", "ca-app-pub-0000000000000000/0000000001",
    "ca-app-pub-0000000000000000/0000000002", "ca-app-pub-0000000000000000/0000000003",
    "ca-app-pub-0000000000000000/0000000004", "ca-app-pub-0000000000000000/0000000005",
    "ca-app-pub-0000000000000000/0000000006", "ca-app-pub-0000000000000000/0000000007",
};
const std::array<const char*, 2> kAdmobUnits = {kAdmobSafetyUnits[3], kAdmobSafetyUnits[4]};
const char* const kVponBannerId = "00000000000000000000000000000b01";
const char* const kVponTestDevice = "00000000-0000-0000-0000-000000000001";

} // namespace qn::ads_configuration
