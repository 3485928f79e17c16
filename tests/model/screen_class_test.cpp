/*
 * Drives AppSettings::init through a simulated device, one screen case at a time. Each case sets
 * the system version, the screen and the previous screen class. It then checks the class that init
 * picks and the scale that class implies. The table shows that the native height counts only from
 * system version 8 on, and that a fractional point height counts as its whole part. An unknown
 * height keeps whatever class was set before.
 */
#include "tweak/model/settings.h"

#include "qn/platform/virtual/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qn;

// Judging by the case names, the screen values read as width, height and scale in points, then the
// native height in pixels.
struct ScreenCase {
    const char* name;
    std::string system_version;
    platform::Screen screen;
    int previous_class;
    int expected_class;
    double expected_scale;
};

class ScreenClass : public ::testing::Test {
protected:
    // The global app settings are reset after each test so later tests start from the default
    // class.
    void TearDown() override { g_app_settings = AppSettings{}; }

    platform::simulated::Environment env;
};

TEST_F(ScreenClass, ByHeightScaleAndNativeHeight) {
    const std::vector<ScreenCase> cases = {
        {"568 points", "9.3", {320, 568, 2, 1136}, 0, 1, 2},
        {"568 points zoomed from 1334", "9.3", {320, 568, 2, 1334}, 0, 6, 2},
        {"568 points zoomed, no native size before 8", "7.1.2", {320, 568, 2, 1334}, 0, 1, 2},
        {"480 points retina", "9.3", {320, 480, 2, 960}, 0, 2, 2},
        {"480 points at scale 1", "7.1", {320, 480, 1, 480}, 0, 4, 1},
        {"iPad 1024", "9.3", {768, 1024, 2, 2048}, 0, 3, 1},
        {"iPad 768", "9.3", {1024, 768, 1, 768}, 0, 3, 1},
        {"667 points", "9.3", {375, 667, 2, 1334}, 0, 5, 2},
        {"667 points at scale 3", "9.3", {375, 667, 3, 2001}, 0, 8, 3},
        {"736 points", "9.3", {414, 736, 3, 2208}, 0, 7, 3},
        {"414 points high", "9.3", {736, 414, 3, 1242}, 0, 7, 3},
        {"height truncated", "9.3", {375, 667.9, 2, 1334}, 0, 5, 2},
        {"unknown height keeps the class", "9.3", {375, 812, 3, 2436}, 7, 7, 3},
        {"unknown height before any class", "9.3", {375, 812, 3, 2436}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.device.change([&](auto& s) {
            s.system_version = c.system_version;
            s.screen = c.screen;
        });
        // The previous class is set before each init, because an unrecognised height leaves it in
        // place. With 7 the case stays at class 7 and scale 3, and with 0 it stays at class 0 and
        // scale 1.
        g_app_settings.screen_class = static_cast<std::uint8_t>(c.previous_class);
        g_app_settings.init();
        EXPECT_EQ(g_app_settings.screen_class, c.expected_class);
        EXPECT_DOUBLE_EQ(g_app_settings.scale(), c.expected_scale);
    }
}

} // namespace
