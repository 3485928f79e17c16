/*
 * Settles which game to set up, first from the front app and then from PAD to its board variant,
 * and stores it before the layout is built.
 */
#include "tweak/runtime/game-board-init.h"

#include "tweak/model/settings.h"
#include "tweak/recognition/board-layout.h"
#include "tweak/runtime/application.h"

namespace qn {
namespace {

// A pad_type of 0, or any value other than 1 to 3, keeps plain PAD.
GameType pad_variant(std::uint8_t pad_type) {
    switch (pad_type) {
    case 1: return GameType::PAD7x6;
    case 2: return GameType::PAD5x4;
    case 3: return GameType::PADW;
    default: return GameType::PAD;
    }
}

} // namespace

void GameBoardInit(GameType game) {
    if (game == GameType::NoGame) game = Application::instance().application();
    // This runs after the front-app lookup, so a PAD found in front also gets its variant.
    if (game == GameType::PAD) game = pad_variant(g_game_settings.pad.pad_type);
    g_game_settings.game_type = game;
    GameBoardInitGame(game);
}

} // namespace qn
