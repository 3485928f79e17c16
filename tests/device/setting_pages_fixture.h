#pragma once

#include "interface_fixture.h"

#include "emulator/emulated-device.h"
#include "emulator/installed-apps.h"
#include "emulator/qn-device/script.h"
#include "qn/core/device.h"
#include "qn/platform/ui/screen.h"
#include "tweak/interface/pages/setting-pages.h"
#include "tweak/interface/preferences.h"
#include "tweak/interface/setting-view-container.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/mainloop.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace qn::test {

using namespace qn::emulator;
namespace ui = platform::ui;

// The setting screen on the emulated device, used as a person uses it:
// opened by activation, paged on its page indicator, its controls tapped where they
// show, closed with "Cancel". What a page shows is read from the control
// under a point of the page.
class SettingPagesTest : public InterfaceTest {
protected:
    static void SetUpTestSuite() {
        InterfaceTest::SetUpTestSuite();
        registerSettingPages();
    }

    void SetUp() override { g_game_settings = GameSettings{}; }

    // The game in front of a fresh device, the texts in English unless the
    // preferences say otherwise; the PAD app plays `pad_board`.
    void start(GameType game = GameType::TOS, Dictionary preferences = {}, std::uint8_t screen_class = 5,
               GameType pad_board = GameType::PAD) {
        preferences.try_emplace("KeyLanguage", std::string("en"));
        start_device(DeviceConfig{.screen_class = screen_class, .pad_board = pad_board, .seed = 3}, game,
                     std::move(preferences));
        // The controller, made once before any device, looked for the
        // system's bundle before there was one: it finds it now.
        core::Device::instance().set_bundle_path(kSystemBundle);
    }

    // Activation, then the page indicator until `page` is on view.
    void open(const std::string& page) {
        handler().activate();
        pass(0.1);
        ASSERT_TRUE(container()) << "the setting screen is up";
        for (int swipes = 0; name_on_view() != page; ++swipes) {
            ASSERT_LT(swipes, 10) << page << " is not among the pages";
            swipe(+1);
        }
    }

    // One page to the right (+1) or left (-1): a tap on the page indicator
    // beside the current dot.
    void swipe(int direction) {
        ScriptAction action;
        action.kind = ScriptAction::Kind::tap;
        const ui::Point point = container()->convert_to({direction > 0 ? 255.0 : 5.0, 342.5 + 10}, nullptr);
        action.from = {point.x, point.y};
        do_action(action);
        pass(0.5);
    }

    // A finger dragged across the page on view, from one of its points to another.
    void drag(ui::Point from, ui::Point to, double seconds) {
        ScriptAction action;
        action.kind = ScriptAction::Kind::drag;
        action.from = to_screen(from);
        action.to = to_screen(to);
        action.seconds = seconds;
        do_action(action);
    }

    // A tap at a point of the page on view.
    void tap(double x, double y) {
        ScriptAction action;
        action.kind = ScriptAction::Kind::tap;
        action.from = to_screen({x, y});
        do_action(action);
    }
    // A tap at a point of the screen.
    void tap_screen(ui::Point point) {
        ScriptAction action;
        action.kind = ScriptAction::Kind::tap;
        action.from = {point.x, point.y};
        do_action(action);
    }
    void tap_title(const std::string& title) {
        ScriptAction action;
        action.kind = ScriptAction::Kind::tap_title;
        action.text = title;
        do_action(action);
    }
    void close() { tap_title("Cancel"); }

    // The control a person sees at a point of the page on view; the test
    // fails when there is none of that kind.
    template <typename T>
    T& at(double x, double y) {
        auto* found = dynamic_cast<T*>(page_view()->hit_test({x, y}, nullptr));
        if (!found) throw std::runtime_error("no such control at " + std::to_string(x) + ", " + std::to_string(y));
        return *found;
    }

    void pass(double seconds) { world().time.advance(seconds); }

    // The first and last screen columns, in points, where text shows within
    // `rect` of `view` (pixels darker than the panel's greys); nothing when
    // no text shows there.
    std::optional<std::pair<double, double>> ink_span(const ui::View& view, const ui::Rect& rect) {
        const cv::Mat screen = shell().screenshot();
        const double scale = screen.cols / ui::main_screen_bounds().width;
        const ui::Rect seen = view.convert_rect_to(rect, nullptr);
        std::optional<std::pair<double, double>> span;
        for (int x = static_cast<int>(seen.x * scale); x < static_cast<int>((seen.x + seen.width) * scale); ++x) {
            for (int y = static_cast<int>(seen.y * scale); y < static_cast<int>((seen.y + seen.height) * scale); ++y) {
                const cv::Vec4b p = screen.at<cv::Vec4b>(y, x);
                if (p[0] >= 200 && p[1] >= 200 && p[2] >= 200) continue;
                const double at = x / scale;
                span = span ? std::pair{span->first, at} : std::pair{at, at};
                break;
            }
        }
        return span;
    }

    static const std::shared_ptr<SettingViewContainer>& container() { return handler().bridge().setting(); }
    static std::string name_on_view() { return container()->setting() ? container()->setting()->name() : ""; }
    static ui::View::Ref page_view() { return container()->setting()->view(); }

private:
    Point to_screen(ui::Point point) {
        const ui::Point seen = page_view()->convert_to(point, nullptr);
        return {seen.x, seen.y};
    }
    void do_action(const ScriptAction& action) {
        ScriptRunner runner(shell(), [](double seconds) { world().time.advance(seconds); });
        ASSERT_EQ(runner.run(action), "");
    }
};

} // namespace qn::test
