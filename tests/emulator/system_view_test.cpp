// The emulated device as the system sees it: its own detection, board
// recognition and touch injection, run against the device.
#include "qn/jailbreak/simulate-touch.h"
#include "tests/emulator/device_fixture.h"
#include "tests/emulator/game_fixture.h"
#include "tweak/model/cursor.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/runtime/application.h"
#include "tweak/runtime/game-board-init.h"
#include "qn/core/device.h"
#include "qn/platform/device_files.h"
#include "tweak/runtime/ui-handler.h"
#include "emulator/installed-apps.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
using qn::emulator::testing::DeviceTest;
using qn::emulator::testing::text;

// Each test runs between a push and a pop of the game settings, and the app settings are reset
// afterwards, because recognised() and the tests write both globals.
class SystemViewTest : public DeviceTest {
protected:
    void SetUp() override { g_game_settings.push(); }
    void TearDown() override {
        g_game_settings.pop();
        g_app_settings = AppSettings{};
    }

    // What the system reads off the screen, after setting itself up for
    // the front game as an activation does.
    static RuneGrid recognised(std::uint8_t pad_type = 0) {
        g_app_settings.init();
        g_game_settings.pad.pad_type = pad_type;
        // Called with NoGame, GameBoardInit must still leave a valid layout for the game in front.
        GameBoardInit(GameType::NoGame);
        EXPECT_TRUE(g_game_settings.layout.valid);
        GameBoard board;
        // Analyses a live screenshot of the emulated device, so the result is whatever the front
        // game draws at that moment, including mid-animation.
        GameBoardAnalysis(board, platform::device().screenshot());
        RuneGrid grid(board.overlay.cols, board.overlay.rows);
        for (int col = 0; col < grid.cols(); ++col) {
            for (int row = 0; row < grid.rows(); ++row) {
                const RuneType kind = board.overlay.runes[col][row].type;
                // Unknown cells become None, so empty cells of a falling board compare equal to
                // the game's visible board.
                grid.at({col, row}) = kind == RuneType::Unknown ? RuneType::None : kind;
            }
        }
        return grid;
    }
};

// The device starts with its PAD board set to PAD5x4. Each installed app must be detected as its
// own game, except that a PAD5x4 app is expected as PAD. After TOS is relaunched, its information
// must hold the floor-waves key that the next test parses.
TEST_F(SystemViewTest, EveryAppIsDetectedAsItsGame) {
    start({.pad_board = GameType::PAD5x4});
    for (const InstalledApp& app : shell().apps()) {
        ASSERT_TRUE(shell().launch(app.bundle_identifier));
        const GameType expected = app.game == GameType::PAD5x4 ? GameType::PAD : app.game;
        EXPECT_EQ(Application::instance().application(), expected) << app.bundle_identifier;
    }
    shell().launch(GameType::TOS);
    const auto save = Application::instance().information();
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->contains("MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES"));
}

// The monster table of the system's bundle as the game-information page
// reads it: four fields, the id from the tenth character of the second.
std::map<long, std::string> monster_table() {
    // Lines that do not split into exactly four comma-separated fields, or whose second field has
    // nine or fewer characters, are skipped. std::stol throws when that field holds no leading
    // number, and a later line with the same id overwrites the earlier name.
    std::ifstream file(*platform::host_path(std::string(kSystemBundle) + "/Resource/tos.monster.csv"));
    std::map<long, std::string> names;
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.size() == 4 && fields[1].size() > 9) names[std::stol(fields[1].substr(9))] = fields[2];
    }
    return names;
}

// Three seeds, each on a reset device. The save files of the apps listed for GameType::PAD are
// removed before start, so TOS's first floor is generated from the seed.
TEST_F(SystemViewTest, TheSavedBattleDataNamesMonstersOfTheBundlesTable) {
    for (const std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        // A fresh install of the game: its first floor comes from the seed.
        device.reset();
        for (const InstalledApp& app : installed_apps(GameType::PAD))
            if (!save_file(app).empty()) std::filesystem::remove(*platform::host_path(save_file(app)));
        start({.seed = seed});
        shell().launch(GameType::TOS);
        const auto save = Application::instance().information();
        ASSERT_TRUE(save);
        const auto* cache = save->at("MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES").get_if<std::string>();
        ASSERT_TRUE(cache && cache->size() > 34);
        // The cached string is parsed as JSON from its 33rd character on. The size check above
        // guarantees that this part has at least three characters.
        const nlohmann::json waves = nlohmann::json::parse(cache->substr(32));
        const std::map<long, std::string> names = monster_table();
        ASSERT_FALSE(waves.empty());
        int drops = 0;
        for (const auto& wave : waves) {
            ASSERT_FALSE(wave.at("enemies").empty());
            for (const auto& enemy : wave.at("enemies")) {
                EXPECT_TRUE(names.contains(enemy.at("monsterId").get<long>())) << enemy.dump();
                // Every enemy needs positive HP, attack and defense. An enemy with a lootItem must
                // drop a card naming a monster in the table, and each seed must have at least one
                // such drop.
                for (const char* key : {"HP", "attack", "defense"}) EXPECT_GT(enemy.at("extras").at(key).get<long>(), 0);
                if (!enemy.contains("lootItem")) continue;
                EXPECT_TRUE(names.contains(enemy.at("lootItem").at("card").at("monsterId").get<long>()));
                ++drops;
            }
        }
        EXPECT_GT(drops, 0);
    }
}

TEST_F(SystemViewTest, TheQuickBarFindsEachOfItsImagesInBothForms) {
    start();
    UIHandler::instance();
    const struct {
        const char* normal;
        const char* highlighted;
    } images[] = {
        {"Resource/icon_stop.png", "Resource/icon_stop_light.png"},
        {"Resource/icon_combo.png", "Resource/icon_combo_light.png"},
        {"Resource/icon_question.png", "Resource/icon_question_light.png"},
        {"Resource/icon_simulate.png", "Resource/icon_simulate_light.png"},
        {"Resource/icon_smoke.png", "Resource/icon_smoke_light.png"},
        {"Resource/icon_spirit_burst.png", "Resource/icon_spirit_burst_light.png"},
        {"Resource/icon_close.png", "Resource/icon_close_light.png"},
        {"Resource/icon_right_arrow.png", "Resource/icon_right_arrowlight"},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.normal);
        // Both forms are then read as cv::Vec4b, so each image is taken to have four 8-bit
        // channels, the fourth being the alpha checked below.
        const cv::Mat normal = core::Device::load_image_resource(image.normal, false);
        const cv::Mat highlighted = core::Device::load_image_resource(image.highlighted, false);
        ASSERT_FALSE(normal.empty());
        ASSERT_FALSE(highlighted.empty());
        ASSERT_EQ(normal.size(), highlighted.size());
        // Left of the middle, away from every glyph: the button's own colour.
        const cv::Point background(normal.cols / 8 + 1, normal.rows / 2);
        EXPECT_EQ(normal.at<cv::Vec4b>(background)[3], 255) << "opaque";
        // The highlighted form must differ from the normal one at that pixel in at least one of
        // the four channels.
        EXPECT_NE(normal.at<cv::Vec4b>(background), highlighted.at<cv::Vec4b>(background)) << "lit up";
    }
}

// Each case runs on a reset device of its screen class. pad_board is the case's game only for
// games in the enum range PAD to PAD5x4, and PAD otherwise, while pad_type tells the system which
// PAD board to read. The read-back must equal the front game's visible board cell for cell.
TEST_F(SystemViewTest, RecognitionReadsTheBoardOfEveryGame) {
    const struct {
        GameType game;
        std::uint8_t screen_class;
        std::uint8_t pad_type; // which PAD board the system is told to read
    } cases[] = {
        {GameType::TOS, 5, 0},    {GameType::TOS, 7, 0},    {GameType::TOS, 3, 0},         {GameType::PAD, 5, 0},
        {GameType::PAD7x6, 5, 1}, {GameType::PAD5x4, 8, 2}, {GameType::PADW, 1, 3},        {GameType::SANGO, 5, 0},
        {GameType::MASM, 5, 0},   {GameType::KMA, 5, 0},    {GameType::SANGOPUZZLE, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << game_type_to_string(c.game) << " class " << int(c.screen_class));
        device.reset();
        const bool pad = c.game >= GameType::PAD && c.game <= GameType::PAD5x4;
        start({.screen_class = c.screen_class, .pad_board = pad ? c.game : GameType::PAD});
        ASSERT_TRUE(shell().launch(c.game));
        const RuneGrid shown = shell().front_game()->visible_board();
        const RuneGrid read = recognised(c.pad_type);
        EXPECT_EQ(read, shown) << "read:" << text(read) << "shown:" << text(shown);
    }
}

// The seed-47 board makes a cascade of three layers with this route.
const std::vector<Cell> kRoute{{0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}};

// The route as the system replays it: through its own cell-to-point
// conversion and touch injection.
void inject(const std::vector<Cell>& route) {
    using Touch = jailbreak::SimulateTouch;
    // Cursor takes 8-bit column and row, and point(false) is the system's own conversion from a
    // cell to a screen point.
    const auto point = [](Cell cell) {
        return Cursor(static_cast<std::uint8_t>(cell.col), static_cast<std::uint8_t>(cell.row)).point(false);
    };
    // Every cell of the route, the first included, is sent as a touching event. One lifted event
    // at the last cell then ends the drag.
    for (const Cell cell : route) {
        const Point p = point(cell);
        Touch::simulate({static_cast<float>(p.x), static_cast<float>(p.y), Touch::touching});
    }
    const Point last = point(route.back());
    Touch::simulate({static_cast<float>(last.x), static_cast<float>(last.y), Touch::lifted});
}

TEST_F(SystemViewTest, TheSystemsTouchesPlayTheGameAndAFallingBoardReadsPartly) {
    // Seed 47 with kRoute is the same board and route as the three-layer cascade in the PuzzleGame
    // tests.
    start({.seed = 47});
    shell().launch(GameType::TOS);
    const std::shared_ptr<EmulatedGame> game = shell().front_game();
    EXPECT_EQ(recognised(), game->visible_board());

    inject(kRoute);
    // No turn is recorded yet right after the lift, because the turn is only listed once the
    // cascade settles. at_rest being false shows that runs are dissolving.
    ASSERT_EQ(game->turns().size(), 0u);
    EXPECT_FALSE(game->at_rest()) << "the route made combos";

    // 0.1 s into the animation the screen shows empty cells, and recognition must read exactly
    // that partial board.
    environment.time.advance(0.1);
    const RuneGrid shown = game->visible_board();
    const RuneGrid read = recognised();
    EXPECT_EQ(read, shown) << "read:" << text(read) << "shown:" << text(shown);
    int empty = 0;
    for (int col = 0; col < read.cols(); ++col) {
        for (int row = 0; row < read.rows(); ++row) empty += read.at({col, row}) == RuneType::None;
    }
    EXPECT_GT(empty, 0) << "dissolved cells read as no rune";

    // Three more seconds settle the cascade. That gives one turn of three layers, and the
    // read-back now equals the logical board.
    environment.time.advance(3);
    ASSERT_EQ(game->turns().size(), 1u);
    EXPECT_EQ(game->turns()[0].layers.size(), 3u) << "the same as the route gives the game itself";
    EXPECT_EQ(recognised(), game->board());
}

} // namespace
