// qn-recognize run as a program on rendered screenshots.
#include "emulator/render/screenshot-render.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tweak/model/board-text.h"
#include "tests/recognition/support/scenes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace qn;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class QnRecognizeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = std::make_unique<platform::simulated::TemporaryDeviceRoot>();
        scene = test::random_scene(GameType::PAD, 7, test::colour_runes(GameType::PAD), 77);
        picture = root->folder() / "board.png";
        ASSERT_TRUE(emulator::save_png(picture, emulator::render_screenshot(scene)));
    }
    static void TearDownTestSuite() { root.reset(); }

    // The tool without a shell, its device under the test's root.
    ToolRun run(const std::vector<std::string>& options) const {
        std::vector<std::string> arguments{std::string(QN_RECOGNIZE)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment{"QN_DEVICE_ROOT=" + root->folder().string()};
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);

        const auto out = root->folder() / "out.txt";
        const auto err = root->folder() / "err.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ToolRun result;
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = read_all(out);
        result.err = read_all(err);
        return result;
    }

    static std::unique_ptr<platform::simulated::TemporaryDeviceRoot> root;
    static emulator::BoardScene scene;
    static std::filesystem::path picture;
};

std::unique_ptr<platform::simulated::TemporaryDeviceRoot> QnRecognizeTest::root;
emulator::BoardScene QnRecognizeTest::scene;
std::filesystem::path QnRecognizeTest::picture;

TEST_F(QnRecognizeTest, PrintsTheRenderedBoard) {
    const ToolRun text = run({"--game", "PAD", "--class", "7", picture.string()});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, board_text::to_text(scene.board) + "\n");

    const ToolRun line = run({"--game", "PAD", "--line", picture.string()}); // class from the size
    EXPECT_EQ(line.status, 0) << line.err;
    EXPECT_EQ(line.out, board_text::to_line(scene.board) + "\n");
}

TEST_F(QnRecognizeTest, JsonHasTheBoardTheLayoutAndTheCellColours) {
    const ToolRun json = run({"--game", "PAD", "--json", picture.string()});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["board"], board_text::to_line(scene.board));
    EXPECT_EQ(document["class"], 7);
    EXPECT_EQ(document["layout"]["y"], 1186);
    EXPECT_EQ(document["layout"]["rune_pinch"], 58.14);
    ASSERT_EQ(document["cells"].size(), 30u);
    EXPECT_EQ(document["cells"][0]["rgb"].size(), 3u);
}

TEST_F(QnRecognizeTest, Errors) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--game", "PAD", "--class", "5", picture.string()}, "the screenshot is 1242x2208, screen class 5 takes 750x1334"},
        {{"--game", "TETRIS", picture.string()}, "unknown game \"TETRIS\""},
        {{"--game", "PAD", "--class", "9", picture.string()}, "--class needs a number from 1 to 8"},
        {{picture.string()}, "--game is required"},
        {{"--game", "PAD", (root->folder() / "missing.png").string()}, "cannot read a picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

} // namespace
