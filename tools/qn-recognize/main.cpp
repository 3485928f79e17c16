// qn-recognize: reads a game board out of a screenshot, as the assistant
// does on the device.
#include "command-line/arguments.h"
#include "command-line/exit-status.h"
#include "command-line/game-option.h"
#include "command-line/wording.h"
#include "emulator/installed-apps.h"
#include "emulator/render/screenshot-render.h"
#include "qn/core/device.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/device_files.h"
#include "qn/platform/services.h"
#include "qn/platform/system_log.h"
#include "tweak/model/board-text.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/recognition/board-layout.h"
#include "tweak/recognition/tos-rune-analysis.h"
#include "tweak/runtime/ui-handler.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace qn;

// Printed by main when -h or --help is seen, even if other words on the line were bad.
constexpr const char* kUsage =
    "usage: qn-recognize --game NAME [--class N] [--line | --json] FILE.png\n"
    "\n"
    "Prints the board recognised in the screenshot FILE.png.\n"
    "  --game NAME  TOS, PAD, PADW, PAD7x6, PAD5x4, SANGO, SANGOPUZZLE, MASM or KMA,\n"
    "               in any case\n"
    "  --class N    screen class 1 to 8; by default the class whose screenshot has\n"
    "               the picture's size\n"
    "  --line       the board on one line\n"
    "  --json       the board, the layout used and every cell's average colour\n"
    "Either board form is one qn-plan reads, so the two pipe together:\n"
    "  qn-recognize --game PAD shot.png | qn-plan --game PAD\n"
    "TOS templates come from tos.json in the device's resource bundle\n"
    "(under $QN_DEVICE_ROOT); without it TOS boards are refused.\n";

enum class Output { text, line, json };

struct Options {
    // NoGame until --game is given; parse refuses the command line if it is still NoGame at the
    // end.
    GameType game = GameType::NoGame;
    // Empty means main picks the first class, 1 to 8, whose screenshot size fits the picture.
    std::optional<int> screen_class;
    Output output = Output::text;
    std::string file;
};

// Empty on success, else what is wrong.
std::string parse(const std::vector<std::string>& arguments, Options& options, bool& help) {
    // Returns at the first problem it meets. With "-h --bogus", help is already set when the
    // unknown option is refused, so main still prints the usage. With "--bogus -h", the -h is
    // never reached.
    command_line::Arguments words(arguments);
    std::string refusal;
    // The option that chose the board's form, --line or --json.
    std::string form;
    while (!words.done()) {
        const std::string& argument = words.next();
        if (!words.option()) {
            // A second word that is not an option is refused, whatever it is.
            if (!options.file.empty()) return "one screenshot at a time";
            options.file = argument;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--game") {
            const std::string needs = command_line::game_option_needs();
            const auto name = words.value_of(argument, needs, refusal);
            if (!name) return refusal;
            const auto game = game_type_named(*name);
            if (!game) return command_line::bad_value(argument, *name, needs);
            options.game = *game;
        } else if (argument == "--class") {
            const std::string classes = command_line::number_from(1, 8);
            const auto value = words.value_of(argument, classes, refusal);
            if (!value) return refusal;
            // Only a single digit 1 to 8 is accepted, so "08" and "10" are refused.
            if (value->size() != 1 || (*value)[0] < '1' || (*value)[0] > '8') {
                return command_line::bad_value(argument, *value, classes);
            }
            options.screen_class = (*value)[0] - '0';
        } else if (argument == "--line" || argument == "--json") {
            // Repeating the same form is allowed; --line together with --json is refused, in
            // either order.
            if (!form.empty() && form != argument) return command_line::exclude_each_other(form, argument);
            form = argument;
            options.output = argument == "--line" ? Output::line : Output::json;
        } else {
            return "unknown option " + argument;
        }
    }
    if (help) return {};
    if (options.game == GameType::NoGame) return "--game is required";
    if (options.file.empty()) return "no screenshot given";
    return {};
}

// The picture must be exactly the class's screenshot size, or, for class 3 only, twice that size
// in each direction. A class with no screenshot size fits nothing.
bool fits(const cv::Size& picture, int screen_class) {
    const auto size = screenshot_size(static_cast<std::uint8_t>(screen_class));
    if (!size) return false;
    if (picture == *size) return true;
    // An iPad at two pixels per point.
    return screen_class == 3 && picture == cv::Size(size->width * 2, size->height * 2);
}

std::string size_text(const cv::Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Reads the global game settings for the layout, the game and the class, so it gives the right
// answer only after main has stored them and run the analysis. Cells come row by row from the top,
// while the overlay is indexed column first.
nlohmann::json json_of(const GameBoard& board) {
    const GameLayout& layout = g_game_settings.layout;
    nlohmann::json cells = nlohmann::json::array();
    for (int r = 0; r < board.overlay.rows; ++r) {
        for (int c = 0; c < board.overlay.cols; ++c) {
            const RGB& color = board.block_traits[c][r].color();
            cells.push_back({{"col", c},
                             {"row", r},
                             {"rune", rune_type_to_string(board.overlay.runes[c][r].type, board.overlay.runes[c][r].movable)},
                             {"rgb", {color.r * 8, color.g * 8, color.b * 8}}});
        }
    }
    return {{"game", game_type_to_string(g_game_settings.game_type)},
            {"class", g_app_settings.screen_class},
            {"board", board_text::to_line(board.overlay)},
            {"layout",
             {{"x", layout.x},
              {"y", layout.y},
              {"width", layout.width},
              {"height", layout.height},
              {"rune_width", layout.rune_width},
              {"rune_height", layout.rune_height},
              {"rune_pinch", layout.rune_pinch},
              {"cols", layout.cols},
              {"rows", layout.rows}}},
            {"cells", cells}};
}

// TOS cells are told by the templates of the resource bundle's archive:
// without one that decodes every such cell would read as unknown. Asked of
// the classifier that read the archive, once it is built; empty when it
// holds a template.
std::string template_archive_problem() {
    // The archive's path under the device's resource folder is mapped to a host path. A path that
    // does not map, or a file that does not exist, is reported as no archive; exists is called
    // with an error_code so that it does not throw.
    const std::string archive = fundamental::string::appending_path_component(core::Device::resource(), "tos.json");
    const auto host = platform::host_path(archive);
    std::error_code missing;
    if (!host || !std::filesystem::exists(*host, missing)) {
        const auto bundle = platform::host_path(emulator::kSystemBundle);
        return "TOS boards need the template archive tos.json, and " + bundle->string() +
               " holds none (qn-device installs it under its device root, $QN_DEVICE_ROOT, when it first runs)";
    }
    // The cast is null when the TOS analysis is not a TOSRuneAnalysis; the code then works with no
    // refusals and no templates.
    const auto* tos = dynamic_cast<const TOSRuneAnalysis*>(RuneAnalysis::of(GameType::TOS));
    // Keys refused for their templates leave recognition the others.
    const std::vector<std::string> refused = tos ? tos->template_refusals() : std::vector<std::string>();
    // When at least one template decoded, each refused key is printed as a complaint but
    // recognition goes on.
    if (tos && tos->templates() > 0) {
        for (const std::string& line : refused) command_line::complain("qn-recognize", line);
        return {};
    }
    std::string why = tos && !tos->archive_problem().empty() ? tos->archive_problem() : "no template in it decodes";
    // A refused key takes the place of the archive's own problem. With three refused keys, the
    // message is the first refusal followed by " (and 2 more keys)".
    if (!refused.empty()) why = refused.front() + (refused.size() > 1 ? " (and " + std::to_string(refused.size() - 1) + " more keys)" : "");
    return "the template archive is unusable: " + host->string() + ": " + why;
}

// The tool says every problem it meets in its own words, once: what the
// system's readers report to the system log is not shown besides.
class UnshownLog final : public platform::SystemLog {
public:
    // Dropping every line keeps messages from the system's readers out of the output, leaving only
    // what the tool reports itself.
    void write(std::string_view) override {}
};

int fail(const std::string& message) {
    command_line::complain("qn-recognize", message);
    // Every failure after the command line was accepted exits with kBadInput, after one complaint.
    return command_line::kBadInput;
}

// A screenshot of another game or another screen reads as a board of
// unknown cells, printed as any other: said when they are most of it.
void say_unread_cells(const Overlay& overlay, GameType game) {
    int unread = 0;
    for (int row = 0; row < overlay.rows; ++row) {
        for (int col = 0; col < overlay.cols; ++col) {
            if (overlay.runes[col][row].type == RuneType::Unknown) ++unread;
        }
    }
    const int cells = overlay.rows * overlay.cols;
    // Complains only when more than half the cells are unknown: of 30 cells, 15 unknown stays
    // silent and 16 complains. It is only a warning; the board is still printed and the run still
    // succeeds.
    if (unread * 2 <= cells) return;
    command_line::complain("qn-recognize", std::to_string(unread) + " of " + std::to_string(cells) +
                                               " cells could not be read: the screenshot may show no " +
                                               game_type_to_string(game) + " board");
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    const std::string error = parse(std::vector<std::string>(argv + 1, argv + argc), options, help);
    // Help is checked before the error, so a usage request is answered even when parse also found
    // a problem.
    if (help) {
        std::cout << kUsage;
        return command_line::finish(command_line::kDone, "qn-recognize");
    }
    if (!error.empty()) return command_line::refuse_usage("qn-recognize", error);
    UnshownLog unshown;
    // Held until main returns, so the system log stays silenced through loading, analysis and
    // output.
    const platform::ScopedServices quiet({.system_log = &unshown});

    std::string problem;
    const cv::Mat screenshot = emulator::load_png(options.file, problem);
    if (screenshot.empty()) return fail(command_line::cannot_read(problem));
    if (!options.screen_class) {
        // Tries the classes in order and stops at the first that fits, so a size that two classes
        // share picks the lower class.
        for (int screen_class = 1; screen_class <= 8 && !options.screen_class; ++screen_class) {
            if (fits(screenshot.size(), screen_class)) options.screen_class = screen_class;
        }
        if (!options.screen_class) return fail("no screen class has screenshots of " + size_text(screenshot.size()));
    } else if (!fits(screenshot.size(), *options.screen_class)) {
        return fail("the screenshot is " + size_text(screenshot.size()) + ", screen class " +
                    std::to_string(*options.screen_class) + " takes " +
                    size_text(*screenshot_size(static_cast<std::uint8_t>(*options.screen_class))) +
                    (*options.screen_class == 3 ? " or twice that" : ""));
    }
    // Checked before any global settings are changed, so a game with no board on this class is
    // refused without touching them.
    if (!board_layout(options.game, static_cast<std::uint8_t>(*options.screen_class))) {
        return fail(game_type_to_string(options.game) + " has no board on screen class " +
                    std::to_string(*options.screen_class));
    }

    // The interface controller points the system at its resource bundle, as on the device.
    UIHandler::instance();
    // json_of reads the class and the game back from these global settings when it builds its
    // output.
    g_app_settings.screen_class = static_cast<std::uint8_t>(*options.screen_class);
    g_game_settings.game_type = options.game;
    GameBoardInitGame(options.game);
    if (options.game == GameType::TOS) {
        // Runs after GameBoardInitGame, so the TOS classifier it asks about has already been
        // built; other games skip the check.
        if (const std::string unusable = template_archive_problem(); !unusable.empty()) return fail(unusable);
    }
    GameBoard board;
    GameBoardAnalysis(board, screenshot);

    // The warning about unread cells comes before the board, which is printed whatever the count
    // of unread cells.
    say_unread_cells(board.overlay, options.game);
    switch (options.output) {
    case Output::text: std::cout << board_text::to_rows(board.overlay); break;
    case Output::line: std::cout << board_text::to_line(board.overlay) << "\n"; break;
    case Output::json: std::cout << json_of(board).dump() << "\n"; break;
    }
    return command_line::finish(command_line::kDone, "qn-recognize");
}
