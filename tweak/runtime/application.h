#pragma once

#include "qn/platform/property_list.h"
#include "tweak/model/types.h"

#include <optional>

namespace qn {

// The supported game in front of the home screen and its save file. Holds
// no state: every answer is read from the front application at the call.
class Application {
public:
    static Application& instance();

    // By the front application's bundle identifier; NoGame when none is in
    // front or it is no supported game. PAD variants are left to the layout.
    GameType application() const;
    bool on_appliction() const;
    // Whether the process `pid` is the supported game in front.
    bool in_front(int pid) const;

    // Copies the save file of the front game to its ".bak" copy. An earlier
    // copy is replaced only by a whole new one: an empty or torn save keeps
    // the last good backup. Links and other files that are not regular are
    // refused on either side and reported.
    void backup();
    // Kills the front game and puts the ".bak" copy back over its save
    // file; nothing without a copy. The copy is staged first: when it cannot
    // be made, the game is not killed and the failure is reported. The copy
    // stays, so it can be repeated.
    void restore();
    // The save file read as a dictionary.
    std::optional<platform::plist::Dictionary> information() const;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application() = default;
};

} // namespace qn
