#pragma once

#include "tweak/model/types.h"

#include <string>
#include <vector>

namespace qn::emulator {

// An app on the emulated device; `game` is NoGame for an app that is none.
struct InstalledApp {
    std::string bundle_identifier;
    std::string data_container;
    GameType game = GameType::NoGame;
};

// One app per game the system detects, PAD with the given board variant,
// and a browser, which is no game.
std::vector<InstalledApp> installed_apps(GameType pad_board);

// Makes the apps' data containers under the device root and, for TOS, its
// save file, unless one is there already. A save that cannot be parsed is
// put aside first; every failure is reported.
void install(const std::vector<InstalledApp>& apps);

// The device path of the app's save file; empty for a game without one.
std::string save_file(const InstalledApp& app);

} // namespace qn::emulator
