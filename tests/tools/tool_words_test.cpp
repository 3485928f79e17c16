// What every command-line program says, run as a person runs them in a
// folder of their own: names and values shown escaped, "--" ending the
// options, one wording for each kind of problem, output folders made.
#include "qn/platform/image.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <opencv2/core/mat.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qn::test::ToolRun;

// What the options refused are followed by.
std::string look(const std::string& tool) {
    return "(" + tool + " --help lists the options" + (tool == "qn-device" ? " and the preference keys" : "") + ")\n";
}

const std::string kGames = "a game (TOS, PAD, PADW, PAD7x6, PAD5x4, SANGO, SANGOPUZZLE, MASM or KMA)";
// A terminal title set, and a CSI as a character.
const std::string kTitle = "\x1b]0;t\a";
const std::string kShownTitle = "\\x1b]0;t\\x07";
const std::string kCsi = "\xC2\x9B";

// A tool's run and what it must say on standard error, with its status.
struct Said {
    std::vector<std::string> arguments;
    std::string err;
    int status;
};

class ToolWords : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qn-tool-words-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // `arguments` (the tool by its name first) run in the test's folder.
    ToolRun run(std::vector<std::string> arguments) const {
        arguments.front() = program(arguments.front());
        arguments.insert(arguments.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder.string()});
        // The sanitizers' settings go on to the tools as the test has them.
        std::vector<std::string> environment{"QN_DEVICE_ROOT=" + (folder / "device").string()};
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
        }
        return qn::test::run_tool(arguments, environment, folder);
    }

    static std::string program(const std::string& tool) {
        if (tool == "qn-plan") return QN_PLAN;
        if (tool == "qn-recognize") return QN_RECOGNIZE;
        if (tool == "qn-archive") return QN_ARCHIVE;
        if (tool == "qn-device") return QN_DEVICE;
        if (tool == "qn-controls-frame") return QN_CONTROLS_FRAME;
        if (tool == "qn-pages-frame") return QN_PAGES_FRAME;
        return QN_BUNDLE;
    }

    void write(const std::string& name, const std::string& text) const { std::ofstream(folder / name) << text; }

    void expect_said(const std::vector<Said>& cases) const {
        for (const Said& c : cases) {
            std::string shown;
            for (const std::string& argument : c.arguments) shown += argument + " ";
            SCOPED_TRACE(shown);
            const ToolRun result = run(c.arguments);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.status, c.status);
        }
    }

    fs::path folder;
};

// File names, option values and option words reach the terminal as text:
// their control bytes escaped, in every tool, script lines too.
TEST_F(ToolWords, NamesAndValuesAreShownEscaped) {
    write("script.txt", "wait 1\n" + kTitle + " 1\n");
    write("title.txt", "tap-title " + kTitle + "\n");
    const std::vector<Said> cases = {
        {{"qn-plan", "-f", kTitle + ".txt"}, "qn-plan: cannot read " + kShownTitle + ".txt: No such file or directory\n", 2},
        {{"qn-plan", "--game", kCsi}, "qn-plan: --game needs " + kGames + ", not \"\\u009b\"\n" + look("qn-plan"), 2},
        {{"qn-recognize", "--game", "PAD", kTitle + ".png"},
         "qn-recognize: cannot read " + kShownTitle + ".png: No such file or directory\n", 2},
        {{"qn-recognize", "--game", "PAD", "--" + kCsi, "shot.png"},
         "qn-recognize: unknown option --\\u009b\n" + look("qn-recognize"), 2},
        {{"qn-archive", "list", kTitle + ".json"},
         "qn-archive: cannot read " + kShownTitle + ".json: No such file or directory\n", 2},
        {{"qn-archive", "-" + kTitle}, "qn-archive: unknown option -" + kShownTitle + "\n" + look("qn-archive"), 2},
        {{"qn-device", "--scenario", kCsi + "2J"},
         "qn-device: --scenario needs a scenario (normal, question, dialog, boundary, dragonary-connection, "
         "dragonary-destruction, dragonary-transposition, weathered or frozen), not \"\\u009b2J\"\n" +
             look("qn-device"),
         2},
        {{"qn-device", "--pref", "Key" + kTitle + "=1"},
         "qn-device: --pref Key" + kShownTitle + "=1: unknown preference Key" + kShownTitle + "\n" + look("qn-device"), 2},
        {{"qn-device", "--script", "script.txt"},
         "qn-device: script.txt: line 2: unknown action \"" + kShownTitle + "\"\n", 2},
        {{"qn-device", "--fast", "--script", "title.txt"},
         "qn-device: title.txt: line 1: nothing titled \"" + kShownTitle + "\" on the screen\n", 1},
        {{"qn-controls-frame", "-" + kTitle}, "qn-controls-frame: unknown option -" + kShownTitle + "\n" + look("qn-controls-frame"), 2},
        {{"qn-pages-frame", "--" + kCsi}, "qn-pages-frame: unknown option --\\u009b\n" + look("qn-pages-frame"), 2},
        {{"qn-bundle", "-" + kTitle}, "qn-bundle: unknown option -" + kShownTitle + "\n" + look("qn-bundle"), 2},
    };
    expect_said(cases);
}

// "--" ends the options: a word after it that looks like one is a file.
TEST_F(ToolWords, TwoDashesEndTheOptions) {
    write("-h", "a file in the way");
    const std::vector<Said> cases = {
        {{"qn-plan", "--", "--json"},
         "qn-plan: board 1 (argument 1): 6 letters, but a TOS board has 6 columns and 5 rows, 30 letters, or 8 rows, 48 "
         "letters\n",
         2},
        {{"qn-recognize", "--game", "PAD", "--", "-x.png"}, "qn-recognize: cannot read -x.png: No such file or directory\n", 2},
        {{"qn-archive", "list", "--", "-x.json"}, "qn-archive: cannot read -x.json: No such file or directory\n", 2},
        {{"qn-device", "--", "--fast"}, "qn-device: takes options only, not --fast\n" + look("qn-device"), 2},
        {{"qn-controls-frame", "--", "-h/controls.png"}, "qn-controls-frame: cannot make the folder -h: Not a directory\n", 2},
        {{"qn-pages-frame", "--", "-h"}, "qn-pages-frame: cannot make the folder -h: Not a directory\n", 2},
        {{"qn-bundle", "--", "-h", "pictures"}, "qn-bundle: cannot make the folder -h/Resource: Not a directory\n", 2},
    };
    expect_said(cases);
    EXPECT_EQ(run({"qn-controls-frame", "--", "-x.png"}).status, 0);
    EXPECT_TRUE(fs::is_regular_file(folder / "-x.png"));
}

// Each kind of problem in one wording, whichever tool meets it.
TEST_F(ToolWords, OneWordingForEachKindOfProblem) {
    const std::string no_file = ": No such file or directory\n";
    const std::vector<Said> cases = {
        // An unknown game.
        {{"qn-plan", "--game", "chess"}, "qn-plan: --game needs " + kGames + ", not \"chess\"\n" + look("qn-plan"), 2},
        {{"qn-recognize", "--game", "chess", "shot.png"},
         "qn-recognize: --game needs " + kGames + ", not \"chess\"\n" + look("qn-recognize"), 2},
        {{"qn-device", "--game", "chess"}, "qn-device: --game needs " + kGames + ", not \"chess\"\n" + look("qn-device"), 2},
        // A number out of its range, the range named.
        {{"qn-plan", "--depth", "65"}, "qn-plan: --depth needs a number from 1 to 64, not \"65\"\n" + look("qn-plan"), 2},
        {{"qn-recognize", "--class", "0"},
         "qn-recognize: --class needs a number from 1 to 8, not \"0\"\n" + look("qn-recognize"), 2},
        {{"qn-device", "--rounds", "90"},
         "qn-device: --rounds needs a number from 1 to 89, not \"90\"\n" + look("qn-device"), 2},
        // Options that cannot go together.
        {{"qn-recognize", "--game", "PAD", "--json", "--line", "shot.png"},
         "qn-recognize: --json and --line exclude each other\n" + look("qn-recognize"), 2},
        {{"qn-device", "--direct", "--script", "script.txt"},
         "qn-device: --direct and --script exclude each other\n" + look("qn-device"), 2},
        // A file that cannot be read.
        {{"qn-plan", "-f", "boards.txt"}, "qn-plan: cannot read boards.txt" + no_file, 2},
        {{"qn-recognize", "--game", "PAD", "shot.png"}, "qn-recognize: cannot read shot.png" + no_file, 2},
        {{"qn-archive", "verify", "tos.json"}, "qn-archive: cannot read tos.json" + no_file, 2},
        {{"qn-device", "--script", "script.txt"}, "qn-device: cannot read script.txt" + no_file, 2},
    };
    expect_said(cases);
}

// A folder the output goes into is made where missing, by every tool that
// writes one; one that cannot be made is said alike.
TEST_F(ToolWords, OutputFoldersAreMadeAlike) {
    std::string error;
    ASSERT_TRUE(qn::platform::image::write_png(folder / "tos.pf.png", cv::Mat(8, 8, CV_8UC4, cv::Scalar::all(90)),
                                               qn::platform::image::Alpha::dropped, error))
        << error;
    write("blocker", "a file in the way");
    const struct {
        std::vector<std::string> arguments; // OUT stands for the output
        std::string made;                   // what OUT makes
    } cases[] = {
        {{"qn-archive", "build", "OUT/tos.json", "tos.pf.png"}, "tos.json"},
        {{"qn-controls-frame", "OUT/controls.png"}, "controls.png"},
        {{"qn-pages-frame", "OUT"}, "NormalSettingView.png"},
        {{"qn-device", "--fast", "--rounds", "1", "--frames", "OUT"}, "pass-1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const auto with = [&](const std::string& out) {
            std::vector<std::string> arguments = c.arguments;
            for (std::string& argument : arguments)
                if (argument.starts_with("OUT")) argument.replace(0, 3, out);
            return arguments;
        };
        const std::string made = "new/" + c.arguments.front();
        const ToolRun result = run(with(made));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(fs::is_regular_file(folder / made / c.made));

        const ToolRun blocked = run(with("blocker/inside"));
        EXPECT_EQ(blocked.status, 2);
        EXPECT_EQ(blocked.err, c.arguments.front() + ": cannot make the folder blocker/inside: Not a directory\n");
    }
}

// A script's tap off the screen is refused before anything runs, with its
// file and line, as any other wrong line.
TEST_F(ToolWords, AScriptsTapOffTheScreenIsRefused) {
    write("off-screen.txt", "wait 1\ntap 400 100\n");
    const ToolRun result = run({"qn-device", "--fast", "--script", "off-screen.txt"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "qn-device: off-screen.txt: line 2: the point 400,100 lies off the 375 x 667 screen\n");
    EXPECT_EQ(result.out, "");
}

} // namespace
