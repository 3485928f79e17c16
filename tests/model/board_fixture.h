#pragma once

#include "tweak/model/board-text.h"
#include "tweak/model/overlay.h"
#include "tweak/model/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qn::testing {

// A board written in the text form; fails the test on bad text.
inline Overlay board(std::string_view text, std::uint8_t cols = 0) {
    Overlay overlay;
    std::string error;
    EXPECT_TRUE(board_text::parse(text, overlay, error, cols)) << error << " in:\n" << text;
    return overlay;
}

// Restores the global settings a test changed.
class SettingsGuard {
public:
    ~SettingsGuard() {
        g_game_settings = game_;
        g_app_settings = app_;
    }

private:
    GameSettings game_ = g_game_settings;
    AppSettings app_ = g_app_settings;
};

} // namespace qn::testing
