/*
 * Base fixture for the control tests: on top of the UI fixture it gives each test a temporary
 * device root and a shown window, sets the language preference to English and rebuilds the
 * language dictionary so titles come out in English, and adds a helper that puts a view on the
 * window plus a pixel comparison against named colours.
 */
#pragma once

#include "tests/ui/ui_fixture.h"

#include "tweak/interface/language-manager.h"
#include "tweak/interface/preferences.h"

#include "qn/platform/virtual/temporary_device_root.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace qn::interface::testing {

namespace ui = qn::platform::ui;

// A shown window on the simulated screen, with the English texts.
class ControlsTest : public ui::testing::UiTest {
protected:
    ControlsTest() {
        app_preference().setContent(QNPreferences::Dictionary{{"KeyLanguage", std::string("en")}});
        LanguageManager::instance().initDictionary();
    }

    // Returns the pointer it was given, so a test can make, show and keep a view in one
    // expression.
    template <typename V>
    std::shared_ptr<V> shown(std::shared_ptr<V> view) {
        window->add_subview(view);
        return view;
    }

    // Channels within rounding of each other.
    static ::testing::AssertionResult looks(const cv::Vec3b& seen, const cv::Vec3b& expected) {
        for (int i = 0; i < 3; ++i) {
            // Each channel may differ by up to 2: 168 matches 170, 167 does not.
            if (std::abs(int(seen[i]) - int(expected[i])) > 2)
                return ::testing::AssertionFailure() << "saw " << seen << ", expected " << expected;
        }
        return ::testing::AssertionSuccess();
    }

    inline static const cv::Vec3b kWhite{255, 255, 255};
    inline static const cv::Vec3b kLightGrey{170, 170, 170};
    inline static const cv::Vec3b kGrey{128, 128, 128};
    inline static const cv::Vec3b kAccent{0, 122, 255};
    inline static const cv::Vec3b kGreen{0, 255, 0};

    // Members initialise in declaration order, so the temporary root exists before shown_window()
    // runs.
    qn::platform::simulated::TemporaryDeviceRoot root;
    std::shared_ptr<ui::Window> window = shown_window();
};

} // namespace qn::interface::testing
