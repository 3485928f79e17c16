/*
 * Checks basic value types: RGB's byte scaling, equality and message format, Point's tolerant
 * equality, and IndexPath's exact comparison.
 */
#include "qn/struct/basic-types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(RGB, ByteConstructorUsesTheEighthScale) {
    // Bytes are divided by eight: 255 / 8 = 31.875 for each channel.
    EXPECT_EQ(qn::RGB(std::uint8_t{255}, 255, 255), qn::RGB(31.875, 31.875, 31.875));
    EXPECT_EQ(qn::RGB(std::uint8_t{0}, 0, 0), qn::RGB());
    EXPECT_NE(qn::RGB(1.0, 2.0, 3.0), qn::RGB(1.0, 2.0, 3.5));
}

TEST(RGB, MessagePadsEachChannelToFiveCharacters) {
    // 8, 20 and 100 become 1.0, 2.5 and 12.5. A value of 100 or more exceeds five characters and
    // is not cut.
    EXPECT_EQ(qn::RGB(std::uint8_t{8}, 20, 100).msg(), " (01.00, 02.50, 12.50)");
    EXPECT_EQ(qn::RGB(100.0, 0.0, 31.875).msg(), " (100.00, 00.00, 31.88)");
}

TEST(Point, EqualWithinSinglePrecisionEpsilon) {
    // Offsets of 1e-8 compare equal, while 2^-23 (about 1.19e-7) and 1e-6 on either axis do not.
    const double epsilon = std::ldexp(1.0, -23);
    struct Case {
        double dx, dy;
        bool equal;
    };
    const std::vector<Case> cases = {
        {0, 0, true}, {1e-8, 0, true}, {1e-6, 0, false}, {0, 1e-6, false}, {epsilon, 0, false}, {-1e-8, 1e-8, true}};
    for (const Case& c : cases) {
        const qn::Point a(10, 20);
        const qn::Point b(10 + c.dx, 20 + c.dy);
        EXPECT_EQ(a == b, c.equal) << c.dx << ", " << c.dy;
        EXPECT_EQ(a != b, !c.equal);
    }
}

TEST(IndexPath, ComparesExactly) {
    EXPECT_EQ(qn::IndexPath(2, 3), qn::IndexPath(2, 3));
    EXPECT_NE(qn::IndexPath(2, 3), qn::IndexPath(3, 2));
    // A default IndexPath equals (0, 0).
    EXPECT_EQ(qn::IndexPath(), qn::IndexPath(0, 0));
}

} // namespace
