#include "setting_pages_fixture.h"

#include "emulator/installed-apps.h"
#include "qn/platform/device_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace qn::test {
namespace {

class FunctionPage : public SettingPagesTest {
protected:
    // Taps a button of the page; the screen closes and the function follows.
    void press(const std::string& title) {
        open("FunctionSettingView");
        tap_title(title);
        EXPECT_FALSE(g_app_settings.window_shown) << title;
        EXPECT_FALSE(container()) << title;
        pass(1.5);
    }

public:
    bool game_in_front() { return shell().front_game() != nullptr; }
    bool tip_shown(const std::string& text) const {
        return std::any_of(watch.shown().begin(), watch.shown().end(),
                           [&](const auto& entry) { return entry.what == Watch::Shown::Tip && entry.text == text; });
    }

    static std::filesystem::path tos_save() {
        for (const InstalledApp& app : installed_apps(GameType::PAD))
            if (app.game == GameType::TOS) return *platform::host_path(save_file(app));
        return {};
    }
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

struct Function {
    const char* name;
    const char* title;
    // What follows the closing.
    std::function<bool(FunctionPage&)> followed;
};

class FunctionButtons : public FunctionPage, public ::testing::WithParamInterface<Function> {};

TEST_P(FunctionButtons, CloseTheScreenAndTheFunctionFollows) {
    start();
    press(GetParam().title);
    EXPECT_TRUE(GetParam().followed(*this));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FunctionButtons,
    ::testing::Values(
        Function{"qmenu", "QMenu", [](FunctionPage&) { return g_app_settings.quick_bar_shown; }},
        Function{"simulate", "Simulate",
                 [](FunctionPage&) { return UIHandler::instance().bridge().simulate() && g_app_settings.window_shown; }},
        Function{"masked_board", "Masked Board (TOS)",
                 [](FunctionPage& page) { return page.tip_shown("Question planning..."); }},
        Function{"smoke_clean", "Smoke Clean (PAD)",
                 [](FunctionPage& page) { return page.tip_shown("Smoke planning..."); }},
        Function{"boundary_breaking", "Boundary Breaking (TOS)",
                 [](FunctionPage& page) {
                     return page.tip_shown("Boundary break planning...");
                 }},
        Function{"touch_test", "Touch Test",
                 [](FunctionPage& page) { return page.tip_shown("Smoke planning..."); }},
        Function{"game_exit", "Game Exit (PAD)",
                 [](FunctionPage& page) { return !page.game_in_front(); }},
        Function{"game_save", "Game Save",
                 [](FunctionPage&) {
                     const std::filesystem::path save = FunctionPage::tos_save();
                     return FunctionPage::contents(save.string() + ".bak") == FunctionPage::contents(save);
                 }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FunctionPage, GameRestorePutsTheSavedCopyBack) {
    start();
    const std::filesystem::path save = tos_save();
    const std::string saved = contents(save);
    press("Game Save");
    std::ofstream(save, std::ios::binary | std::ios::trunc) << "played on";
    ASSERT_TRUE(shell().launch(GameType::TOS));
    press("Game Restore");
    EXPECT_EQ(contents(save), saved);
}

} // namespace
} // namespace qn::test
