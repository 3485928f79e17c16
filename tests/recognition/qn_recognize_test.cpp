// qn-recognize run as a program on rendered screenshots.
#include "emulator/render/screenshot-render.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tweak/model/board-text.h"
#include "tests/recognition/support/scenes.h"
#include "tests/support/picture_headers.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qn;
using test::ToolRun;

// The suite renders one PAD screenshot for screen class 7 and saves it as board.png under a
// temporary device root. Every test shares that root, scene and picture through the static
// members.
class QnRecognizeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = std::make_unique<platform::simulated::TemporaryDeviceRoot>();
        // Seed 77 gives the same board on every run; no edges are drawn, and the row count comes
        // from the layout.
        scene = test::random_scene(GameType::PAD, 7, test::colour_runes(GameType::PAD), 77);
        picture = root->folder() / "board.png";
        std::string error;
        // The screenshot is saved where each run's working folder and device root can both reach
        // it.
        ASSERT_TRUE(emulator::save_png(picture, emulator::render_screenshot(scene), error)) << error;
    }
    // Releases the device root after the suite's last test.
    static void TearDownTestSuite() { root.reset(); }

    // The tool, its device under the test's root.
    ToolRun run(const std::vector<std::string>& options, const std::filesystem::path& out = {}) const {
        // The first argument is the tool's own path, and the options follow in the order given.
        std::vector<std::string> arguments{std::string(QN_RECOGNIZE)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // The tool gets the temporary root as its device root and as its working folder. `out`,
        // when given, is where its standard output goes.
        return test::run_tool(arguments, {"QN_DEVICE_ROOT=" + root->folder().string()}, root->folder(), out);
    }

    static std::unique_ptr<platform::simulated::TemporaryDeviceRoot> root;
    static emulator::BoardScene scene;
    static std::filesystem::path picture;
};

// This is relative to the device root, unlike DeviceBundle::kPath; expected messages and archive
// files are built from it.
constexpr const char* kBundle = "Library/Application Support/QNVarnholt.bundle";

std::unique_ptr<platform::simulated::TemporaryDeviceRoot> QnRecognizeTest::root;
emulator::BoardScene QnRecognizeTest::scene;
std::filesystem::path QnRecognizeTest::picture;

// An archive whose normal water key holds 65 templates, one past a key's
// cap, after the members `before` of the same family.
std::string water_past_its_templates(const std::string& before = "") {
    // `before` is pasted as raw JSON inside "normal", so it must end with ", " to keep the text
    // valid. With it empty, the result is {"tos": {"runes": {"normal": {"water_ex": {"array":
    // [...]}}}}}.
    std::string archive = R"({"tos": {"runes": {"normal": {)" + before + R"("water_ex": {"array": [)";
    // The same template string 65 times, with a comma before every copy but the first.
    for (int i = 0; i < 65; ++i) archive += std::string(i ? "," : "") + "\"AQABABgABAAAAAECAwA=\"";
    // The bracket closes the array, and the five braces close water_ex, normal, runes, tos and the
    // document.
    return archive + "]}}}}}";
}

TEST_F(QnRecognizeTest, PrintsTheRenderedBoard) {
    // A row a line, a blank between the cells, nothing around them.
    const std::string letters = board_text::to_line(scene.board);
    std::string rows;
    // Letters 0 to 4 of a row each take a space and letter 5 takes a newline, so 30 letters make
    // five lines of six.
    for (std::size_t i = 0; i < letters.size(); ++i) rows += letters.substr(i, 1) + (i % 6 == 5 ? "\n" : " ");
    // The explicit class matches the class the scene was rendered for.
    const ToolRun text = run({"--game", "PAD", "--class", "7", picture.string()});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, rows);
    EXPECT_EQ(text.err, "");

    const ToolRun line = run({"--game", "PAD", "--line", picture.string()}); // class from the size
    EXPECT_EQ(line.status, 0) << line.err;
    // The single-line form is the same letters as to_line, ended by one newline.
    EXPECT_EQ(line.out, board_text::to_line(scene.board) + "\n");
}

// Either form piped into qn-plan, as the usage shows; the game named in any case.
TEST_F(QnRecognizeTest, ItsBoardPipesIntoQnPlan) {
    // The lower-case and mixed-case game names test that the name is read in any case.
    for (const char* form : {"--game pad", "--game Pad --line"}) {
        SCOPED_TRACE(form);
        // In the shell, $0 is the recognizer, $1 the planner and $2 the picture. `form` is left
        // unquoted so the shell splits it into options. The quoted parameters keep paths with
        // spaces whole.
        const ToolRun piped = test::run_tool(
            {"/bin/sh", "-c", std::string("\"$0\" ") + form + " \"$2\" | \"$1\" --game PAD --width 16 --depth 8",
             QN_RECOGNIZE, QN_PLAN, picture.string()},
            {"QN_DEVICE_ROOT=" + root->folder().string()}, root->folder());
        EXPECT_EQ(piped.status, 0) << piped.err;
        // rfind at position 0 is a prefix check: the planner's output has to begin with the board
        // line.
        EXPECT_EQ(piped.out.rfind("board: " + board_text::to_line(scene.board) + "\n", 0), 0u) << piped.out;
    }
}

TEST_F(QnRecognizeTest, JsonHasTheBoardTheLayoutAndTheCellColours) {
    const ToolRun json = run({"--game", "PAD", "--json", picture.string()});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["board"], board_text::to_line(scene.board));
    EXPECT_EQ(document["class"], 7);
    // Exact values for the PAD class-7 layout, so any change to that layout shows here. The
    // rune_pinch value is compared as an exact double.
    EXPECT_EQ(document["layout"]["y"], 1186);
    EXPECT_EQ(document["layout"]["rune_pinch"], 58.14);
    // One entry per cell of the five-by-six PAD board.
    ASSERT_EQ(document["cells"].size(), 30u);
    EXPECT_EQ(document["cells"][0]["rgb"].size(), 3u);
}

TEST_F(QnRecognizeTest, Errors) {
    const auto huge = root->folder() / "huge.png";
    // Only a header is written, claiming 20000x20000, so the size alone must lead the tool to
    // refuse the file.
    std::ofstream(huge, std::ios::binary) << test::png_header(20000, 20000);
    const auto lying = root->folder() / "lying.jpg";
    // This file must be refused with the same size message as the huge PNG.
    std::ofstream(lying, std::ios::binary) << test::lying_jpeg();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each case is the arguments and a piece expected in stderr. A piece ending in "\n" must also
    // end the error line. The class-5 case fails on size because the picture was rendered for
    // class 7 at 1242x2208.
    const std::vector<Case> cases = {
        {{"--game", "TOS", picture.string()},
         "TOS boards need the template archive tos.json, and " + (root->folder() / kBundle).string() + " holds none"},
        {{"--game", "PAD", "--class", "5", picture.string()}, "the screenshot is 1242x2208, screen class 5 takes 750x1334"},
        {{"--game", "TETRIS", picture.string()}, "--game needs a game (TOS, PAD, PADW, PAD7x6, PAD5x4, SANGO, "
                                                 "SANGOPUZZLE, MASM or KMA), not \"TETRIS\"\n"},
        {{"--game", "PAD", "--class", "9", picture.string()}, "--class needs a number from 1 to 8, not \"9\"\n"},
        {{"--game", "--line", picture.string()}, "--game needs a game (TOS, PAD, PADW, PAD7x6, PAD5x4, SANGO, "
                                                 "SANGOPUZZLE, MASM or KMA), not the option --line\n"},
        {{"--game", "PAD", "--line", "--json", picture.string()}, "--line and --json exclude each other\n"},
        {{picture.string(), "--game", "PAD", "--class"}, "--class needs a number from 1 to 8\n"},
        {{picture.string()}, "--game is required"},
        {{"--game", "PAD", (root->folder() / "missing.png").string()},
         "cannot read " + (root->folder() / "missing.png").string() + ": No such file or directory\n"},
        {{"--game", "PAD", huge.string()}, "20000x20000 is larger than any screen"},
        {{"--game", "PAD", lying.string()}, "20000x20000 is larger than any screen"},
        {{"--game", "PAD", "/dev/zero"}, "/dev/zero: is no regular file"},
        {{"--game", "PAD", root->folder().string()}, "is no regular file"},
    };
    // Every case must exit with 2, name its message, start stderr with the tool's prefix and print
    // nothing to stdout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The tool's own line, no library's warning before it.
        EXPECT_EQ(result.err.rfind("qn-recognize: ", 0), 0u) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

// An archive that yields no template is refused as a missing one is.
TEST_F(QnRecognizeTest, AnArchiveWithoutAUsableTemplateIsRefused) {
    const auto bundle = root->folder() / kBundle;
    struct Case {
        const char* name;
        std::string archive;
        std::string why;
        // When set, tos.json is made as a folder and `archive` is not written.
        bool folder = false; // a folder where the archive should be
    };
    const std::vector<Case> cases = {
        {"a folder in its place", "", "is no regular file", true},
        {"JSON too deep", std::string(300, '[') + std::string(300, ']'), "JSON nested deeper than 256 levels"},
        {"only templates that do not decode",
         R"({"tos": {"runes": {"normal": {"water_ex": {"array": ["AQ==", "not Base64", ""]}}}}})",
         "no template in it decodes"},
        {"no rune templates", R"({"tos": {"pf": {"array": []}}})", "no template in it decodes"},
        {"a key past its templates", water_past_its_templates(),
         "image archive key tos.runes.normal.water_ex holds 65 templates, more than the 64 a key may hold: refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the folder case, tos.json itself is created as a directory inside the bundle.
        std::filesystem::create_directories(c.folder ? bundle / "tos.json" : bundle);
        if (!c.folder) std::ofstream(bundle / "tos.json") << c.archive;
        const ToolRun result = run({"--game", "TOS", picture.string()});
        // The whole Library tree is removed right after the run, so the next case and later tests
        // find no archive left behind.
        std::filesystem::remove_all(root->folder() / "Library");
        EXPECT_EQ(result.status, 2);
        // The whole of stderr is compared: prefix, archive path, ": " and the reason, then one
        // newline.
        EXPECT_EQ(result.err, "qn-recognize: the template archive is unusable: " + (bundle / "tos.json").string() +
                                  ": " + c.why + "\n");
        EXPECT_TRUE(result.out.empty());
    }
}

// A key refused for its templates is said; the other keys' templates serve.
TEST_F(QnRecognizeTest, AKeyPastItsTemplatesIsSaidAndTheOthersServe) {
    const auto bundle = root->folder() / kBundle;
    std::filesystem::create_directories(bundle);
    std::ofstream(bundle / "tos.json")
        << water_past_its_templates(R"("fire_ex": {"array": ["AQABABgABAAAAAECAwA="]}, )");
    const ToolRun result = run({"--game", "TOS", "--class", "7", picture.string()});
    std::filesystem::remove_all(root->folder() / "Library");
    // Exit 0: refusing one key does not refuse the archive when another key's templates remain.
    EXPECT_EQ(result.status, 0) << result.err;
    // The refusal line must be the first thing in stderr.
    EXPECT_EQ(result.err.rfind("qn-recognize: image archive key tos.runes.normal.water_ex holds 65 templates, more "
                               "than the 64 a key may hold: refused\n", 0),
              0u)
        << result.err;
    EXPECT_FALSE(result.out.empty());
}

// A screenshot of another game, or of no game, reads as a board of cells
// that could not be read: printed, and said when they are most of it.
TEST_F(QnRecognizeTest, MostCellsUnreadAreSaid) {
    const auto plain = root->folder() / "plain.png";
    std::string error;
    // A uniform grey picture, 1242 wide and 2208 high, of the same size as the rendered class-7
    // screenshot.
    ASSERT_TRUE(emulator::save_png(plain, cv::Mat(2208, 1242, CV_8UC4, cv::Scalar(90, 90, 90, 255)), error)) << error;
    // No class is given, so it is taken from the picture's size.
    const ToolRun result = run({"--game", "PAD", plain.string()});
    EXPECT_EQ(result.status, 0);
    // Every unread cell is printed as i, and the board is still printed.
    EXPECT_EQ(result.out, "i i i i i i\ni i i i i i\ni i i i i i\ni i i i i i\ni i i i i i\n");
    EXPECT_EQ(result.err, "qn-recognize: 30 of 30 cells could not be read: the screenshot may show no PAD board\n");
}

TEST_F(QnRecognizeTest, OutputThatCannotBeWrittenFails) {
    // Writes to /dev/full fail for lack of space, so the tool must notice the failed write and
    // exit with 2.
    const ToolRun result = run({"--game", "PAD", "--class", "7", picture.string()}, "/dev/full");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("cannot write the output"), std::string::npos) << result.err;
}

} // namespace
