#pragma once

namespace qn::platform::ads {

// A banner's size in points.
struct AdSize {
    double width = 0;
    double height = 0;
    bool operator==(const AdSize&) const = default;
};

inline constexpr AdSize kStandardBanner{320, 50};
inline constexpr AdSize kLargeBanner{728, 90};

} // namespace qn::platform::ads
