// One full board analysis of a synthetic screenshot: every game's board at
// screen class 7, and the TOS 8-row board with every cell read by the
// template stage of a full archive (one template per key).
#include "emulator/render/rune-witness.h"
#include "emulator/render/screenshot-render.h"
#include "qn/core/device.h"
#include "qn/opencv/blob.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/recognition/board-layout.h"
#include "tweak/recognition/rune-analysis.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <opencv2/core.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace qn;

// The bundle folder is created under the temporary device root, and the archive is written there
// before the path is set on the device.
constexpr const char* kBundle = "/Library/Application Support/QNVarnholt.bundle";
// The same class is used for the app settings, the board layout and the rendered scene, so the
// screenshot and its analysis share one geometry.
constexpr std::uint8_t kScreenClass = 7;

// "tos.json" with one random 8 by 8 template under every key the TOS
// classifier reads, and a frame edge.
void write_archive(const std::filesystem::path& file) {
    nlohmann::json document;
    // A fixed seed gives the same archive contents on every run.
    cv::RNG random(5);
    const auto add = [&](const std::string& key) {
        cv::Mat cell(8, 8, CV_8UC4);
        random.fill(cell, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
        cell.forEach<cv::Vec4b>([](cv::Vec4b& pixel, const int*) { pixel[3] = 0; });
        nlohmann::json* node = &document;
        std::istringstream parts(key);
        // Each dotted part goes one level deeper, creating the object if absent; for example
        // "tos.pf" ends as document["tos"]["pf"]["array"], and every call with the same key
        // appends another template to that array.
        for (std::string part; std::getline(parts, part, '.');) node = &(*node)[part];
        (*node)["array"].push_back(opencv::cv2str(cell));
    };
    // Empty lines and lines starting with '#' are skipped, and only the text before the first
    // space is the key, so "a.b rest" adds "a.b"; if the file cannot be opened, only "tos.pf" is
    // written.
    std::ifstream keys(QN_TOS_TEMPLATE_KEYS);
    for (std::string line; std::getline(keys, line);) {
        if (!line.empty() && line[0] != '#') add(line.substr(0, line.find(' ')));
    }
    add("tos.pf");
    std::ofstream(file) << document.dump();
}

struct Device {
    // root is constructed before this body runs, so root.host can map the bundle into it.
    Device() {
        const auto bundle = root.host(kBundle);
        std::filesystem::create_directories(bundle);
        write_archive(bundle / "tos.json");
        core::Device::instance().set_bundle_path(kBundle);
        g_app_settings.screen_class = kScreenClass;
        // Every template list is consulted.
        g_game_settings.tos.monochrome = true;
        g_game_settings.tos.frozen_runes = true;
        g_game_settings.dynamic_analysis = true;
    }
    platform::simulated::TemporaryDeviceRoot root;
};

// Built once per process on first call, so the archive, bundle path and settings set here persist
// for every later benchmark.
Device& device() {
    static Device installed;
    return installed;
}

// Each cell takes a rune from the list chosen by a generator seeded with 11, so the same arguments
// always render the same board; runes must not be empty, since its size is the divisor.
emulator::BoardScene scene_of(GameType game, std::uint8_t rows, const std::vector<Rune>& runes) {
    emulator::BoardScene scene;
    scene.game = game;
    scene.screen_class = kScreenClass;
    scene.board = Overlay(board_layout(game, kScreenClass)->cols, rows);
    std::mt19937 random(11);
    for (int c = 0; c < scene.board.cols; ++c)
        for (int r = 0; r < rows; ++r) scene.board.runes[c][r] = runes[random() % runes.size()];
    return scene;
}

// The screenshot is rendered once, outside the timed loop, and the game and row count are set
// before it; each iteration then analyses into a new GameBoard.
void analyse(benchmark::State& state, GameType game, std::uint8_t rows, const std::vector<Rune>& runes) {
    device();
    const cv::Mat screenshot = emulator::render_screenshot(scene_of(game, rows, runes));
    g_game_settings.game_type = game;
    GameBoardInitGame(game);
    g_game_settings.layout.rows = rows;
    for (auto _ : state) {
        GameBoard board;
        GameBoardAnalysis(board, screenshot);
        benchmark::DoNotOptimize(board.overlay);
    }
}

using enum RuneType;

void BM_ColourBoard(benchmark::State& state) {
    const auto game = static_cast<GameType>(state.range(0));
    state.SetLabel(game_type_to_string(game));
    device(); // before the classifiers are built
    g_game_settings.game_type = game;
    // game_type is set before RuneAnalysis::instance() is read here.
    const std::vector<Rune> runes = emulator::colour_runes(*RuneAnalysis::instance());
    analyse(state, game, board_layout(game, kScreenClass)->rows, runes);
}
// Runs once for each GameType value from 1 to 9, labelled with the game's name.
BENCHMARK(BM_ColourBoard)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

// Runes no TOS colour row gives: unmovable wood and question, frozen.
void BM_TosExtendedBoardTemplates(benchmark::State& state) {
    const std::vector<Rune> runes = {Rune(Wood, PriorityType::Priority, false, false),
                                     Rune(Question, PriorityType::Priority, false, false),
                                     Rune(Frozen, PriorityType::Normal, false, true)};
    // Eight rows rather than the layout's own count, so every cell of the 8-row board is read.
    analyse(state, GameType::TOS, 8, runes);
}
BENCHMARK(BM_TosExtendedBoardTemplates)->Unit(benchmark::kMicrosecond);

} // namespace
