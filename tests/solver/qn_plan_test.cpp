// qn-plan as a user runs it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the built qn-plan program through the shell and checks its exit status, its standard output
// and its error text. qn_plan writes the input to a temporary file and sends standard error to
// another. It quotes the program path with shell_word, reads standard output through popen, and
// returns the three results as an Outcome. count tallies occurrences of a text; counting "board: "
// gives the number of boards planned. The tests cover the summary line, JSON output, grid sizes
// per game, board text layouts, oversized input and option errors. They expect status 2 whenever a
// board or option is refused.
struct Outcome {
    // Stays -1 when the program did not exit normally, for instance when a signal ended it.
    int status = -1;
    std::string out;
    std::string err;
};

// `path` as one shell word, whatever the folder names hold.
std::string shell_word(const std::string& path) {
    std::string word = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens, so a'b becomes
    // 'a'\''b'.
    for (const char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Runs qn-plan with `arguments` (shell words) and `input` on its standard input.
Outcome qn_plan(const std::string& arguments, const std::string& input = "") {
    // mkstemp replaces the XXXXXX in place and creates the file; the descriptor is closed at once
    // because both files are then used by name.
    char in_path[] = "/tmp/qn-plan-in-XXXXXX";
    char err_path[] = "/tmp/qn-plan-err-XXXXXX";
    close(mkstemp(in_path));
    close(mkstemp(err_path));
    // Input always comes from a file, even an empty one, so the program never reads the test's own
    // standard input.
    std::ofstream(in_path) << input;
    // The arguments are pasted in unquoted, so a caller can pass several words and redirections
    // such as >/dev/full; standard output stays on the pipe.
    const std::string command =
        shell_word(QN_PLAN) + " " + arguments + " <" + in_path + " 2>" + err_path;
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // Reads until fread returns 0 at the end of the stream, keeping the whole output.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream err;
    // Standard error is read only after pclose, once the program has finished writing it.
    err << std::ifstream(err_path).rdbuf();
    run.err = err.str();
    unlink(in_path);
    unlink(err_path);
    return run;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character past each hit, so overlapping occurrences count: "aaa"
    // holds two of "aa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

constexpr const char* kBoard = "LHRGGBGDLBGRLGDHBDDBGHHRDHLDDB";

TEST(QnPlan, SummaryOverTheBenchmarkSet) {
    const Outcome run = qn_plan("-f " + shell_word(QN_BOARD_SET) + " --summary");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count(run.out, "board: "), 100);
    // rfind starting at size - 2 passes over the final newline and finds the one before the
    // summary line; +1 starts just after it. Without an earlier newline, npos + 1 wraps to 0 and
    // the whole output is taken.
    const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    // key=value words in this order; counts are whole numbers, the rest have two decimals.
    const std::vector<std::string> keys = {"boards", "reached", "mean_combos", "mean_estimate",
                                           "mean_steps", "median_ms", "p95_ms"};
    std::istringstream words(last);
    std::string word;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(words >> word) << last;
        const auto equals = word.find('=');
        ASSERT_NE(equals, std::string::npos) << word;
        EXPECT_EQ(word.substr(0, equals), keys[i]);
        const std::string value = word.substr(equals + 1);
        EXPECT_EQ(value.find_first_not_of("0123456789."), std::string::npos) << word;
        // Only the first two keys, boards and reached, are whole counts with no point.
        EXPECT_EQ(value.find('.') == std::string::npos, i < 2) << word;
        if (i >= 2) {
            // Two decimals: for "12.34" the size 5 minus the point at 2 gives 3.
            EXPECT_EQ(value.size() - value.find('.'), 3u) << word;
        }
    }
    EXPECT_FALSE(words >> word) << "nothing after the summary: " << word;
    // rfind from position 0 can match only at the start, so this tests that the line begins with
    // boards=100.
    EXPECT_EQ(last.rfind("boards=100 ", 0), 0u);
    EXPECT_EQ(last.back(), '\n');
}

TEST(QnPlan, BadBoardIsNamedAndTheOthersAreStillPlanned) {
    // The second board has an X among its letters, and --width sits between boards, which shows
    // that options and boards may mix.
    const Outcome run = qn_plan(std::string(kBoard) + " LHRGXBGDLBGRLGDHBDDBGHHRDHLDDB --width 64 " + kBoard);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("board 2 (argument 2)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("'X'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("letter 5"), std::string::npos) << run.err;
    // Boards 1 and 3 are still planned despite the bad board between them.
    EXPECT_EQ(count(run.out, "board: "), 2);
}

TEST(QnPlan, JsonLineDescribesTheRoute) {
    const Outcome run = qn_plan(std::string("--json --width 64 ") + kBoard);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto plan = nlohmann::json::parse(run.out);
    EXPECT_EQ(plan["board"], kBoard);
    EXPECT_EQ(plan["cols"], 6);
    EXPECT_EQ(plan["rows"], 5);
    EXPECT_EQ(plan["estimate"], 8);
    // Every match is one combo.
    EXPECT_EQ(plan["combos"], plan["matches"].size());
    EXPECT_GE(plan["layers"].get<int>(), 1);
    EXPECT_GT(plan["score"].get<double>(), 0.0);
    EXPECT_GE(plan["ms"].get<double>(), 0.0);
    // The moves walk the board from the start cell.
    int col = plan["start"][0], row = plan["start"][1];
    // Every move must be even; the updates below read 0 as up, 2 as left, 4 as down and 6 as
    // right. Starting at 2,3, a move of 6 leads to 3,3.
    for (const int move : plan["moves"]) {
        ASSERT_TRUE(move >= 0 && move <= 7 && move % 2 == 0) << "four directions by default";
        col += move == 2 ? -1 : move == 6 ? 1 : 0;
        row += move == 0 ? -1 : move == 4 ? 1 : 0;
        ASSERT_TRUE(col >= 0 && col < 6 && row >= 0 && row < 5);
    }
    for (const auto& match : plan["matches"]) EXPECT_EQ(match.size(), 3u);
}

TEST(QnPlan, ABoardMustFillItsGamesGrid) {
    const std::string board = kBoard;
    struct Case {
        std::string arguments;
        int status;
        std::string err;
    };
    // Only the letter count decides: PAD7x6 wants 42 and PAD5x4 20; TOS takes 30 or 48. PADW
    // accepts kBoard plus six letters, 36, and SANGOPUZZLE plus five, 35.
    const std::vector<Case> cases = {
        {"--game PAD7x6 " + board, 2,
         "board 1 (argument 1): 30 letters, but a PAD7x6 board has 7 columns and 6 rows, 42 letters"},
        {"--game PAD5x4 " + board, 2, "30 letters, but a PAD5x4 board has 5 columns and 4 rows, 20 letters"},
        {"LHRGGBGDLBGRLGDHBDDB", 2,
         "20 letters, but a TOS board has 6 columns and 5 rows, 30 letters, or 8 rows, 48 letters"},
        {"--game PADW " + board + "LHRGGB", 0, ""},
        {"--game SANGOPUZZLE " + board + "LHRGG", 0, ""},
        {board + "LHRGGBGDLBGRLGDHBD", 0, ""}, // the 8-row TOS board
    };
    for (const Case& c : cases) {
        // A narrow, shallow search, since only whether the board is accepted matters here.
        const Outcome run = qn_plan("--width 16 --depth 8 " + c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << "\n" << run.err;
        // A refused board prints no plan and an accepted one exactly one.
        EXPECT_EQ(count(run.out, "board: "), c.status == 0 ? 1 : 0) << c.arguments;
    }
}

// kBoard a row a line, each letter followed by a blank, as qn-recognize
// prints a board: a blank line before the rows and one after.
std::string in_rows(const std::string& board, std::size_t cols = 6) {
    std::string text = "\n";
    // Each letter is followed by a blank, and the last of each row also by a newline; with 6
    // columns, 30 letters give five rows between the blank lines.
    for (std::size_t i = 0; i < board.size(); ++i) text += board.substr(i, 1) + (i % cols == cols - 1 ? " \n" : " ");
    return text + "\n";
}

TEST(QnPlan, BoardsAsAPersonWritesThemOrQnRecognizePrintsThem) {
    const std::string board = kBoard;
    struct Case {
        const char* name;
        std::string input;
        int boards; // planned
        std::string err;
    };
    const std::vector<Case> cases = {
        {"a comment after a board", board + "  # from the benchmark\n", 1, ""},
        {"a comment line and a tab before the comment", "# mine\n" + board + "\t# tabbed\n", 1, ""},
        {"rows with blanks around them", in_rows(board), 1, ""},
        {"rows as qn-recognize prints them", "L H R G G B\nG D L B G R\nL G D H B D\nD B G H H R\nD H L D D B\n", 1, ""},
        // As an editor may save a file: passed over at its start only.
        {"a byte-order mark first", "\xEF\xBB\xBF" + board + "\n", 1, ""},
        {"a byte-order mark before rows", "\xEF\xBB\xBF" "L H R G G B\nG D L B G R\nL G D H B D\nD B G H H R\nD H L D D B\n",
         1, ""},
        {"a byte-order mark later", board + "\n\xEF\xBB\xBF" + board + "\n", 1,
         "board 2 (line 2 of standard input): 33 letters"},
        {"two boards of rows and a line between", in_rows(board) + board + "\n" + in_rows(board), 3, ""},
        {"rows with comments, ended by a comment line",
         "L H R G G B  # top\nG D L B G R\nL G D H B D\nD B G H H R\nD H L D D B\n# next\n" + board + "\n", 2, ""},
        {"the 8-row board in rows", in_rows(board + "LHRGGBGDLBGRLGDHBD"), 1, ""},
        {"a # inside a word is part of it", "LHRGGB#GDLBGRLGDHBDDBGHHRDHLDDB\n", 0,
         "board 1 (line 1 of standard input): 31 letters"},
        {"rows of unequal length", "L H R G G B\nG D L B G\n", 0,
         "board 1 (lines 1 to 2 of standard input): row 2 has 5 cells, row 1 has 6\n"},
        {"too few rows", "\nL H R G G B\nG D L B G R\n\n" + board + "\n", 1,
         "board 1 (lines 2 to 3 of standard input): 6 columns and 2 rows, but a TOS board has 6 columns and 5 rows"},
        {"one row alone", "L H R G G B\n\n", 0, "board 1 (line 1 of standard input): 6 letters, but a TOS board has"},
        {"a comment longer than any board", board + " # " + std::string(5000, 'c') + "\n# " + std::string(5000, 'c') + "\n",
         1, ""},
        {"more rows than any board", in_rows(std::string(6 * 200, 'R')) + board + "\n", 1,
         "board 1 (lines 2 to 201 of standard input): 200 rows, more than any board has\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = qn_plan("--width 16 --depth 8", c.input);
        // Only plans of kBoard itself are counted.
        EXPECT_EQ(count(run.out, "board: " + board), c.boards) << run.out;
        // Status 2 exactly when an error is expected; when none is, standard error must also be
        // empty.
        EXPECT_EQ(run.status, c.err.empty() ? 0 : 2);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(QnPlan, ALargeFileOfShortLinesUnderALongPathIsPlannedALineAtATime) {
    // A path of some 3,900 characters, and 4 MiB of one-letter lines with
    // one board at the end.
    char top[] = "/tmp/qn-plan-long-XXXXXX";
    ASSERT_NE(mkdtemp(top), nullptr);
    std::string folder = top;
    // 15 levels of 250 characters plus their slashes come to 3,765 characters under the temporary
    // folder.
    for (int level = 0; level < 15; ++level) folder += "/" + std::string(250, 'd');
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/boards.txt";
    std::string lines;
    // 2,097,152 lines of "R\n", 4 MiB in all, each one a bad board of one letter.
    for (std::size_t i = 0; i < (std::size_t{4} << 20) / 2; ++i) lines += "R\n";
    std::ofstream(file) << lines << kBoard << "\n";

    const Outcome run = qn_plan("--width 16 -f " + file);
    // Removed before the checks, which do not stop the test, so the tree goes even when one fails.
    std::filesystem::remove_all(top);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(count(run.out, "board: "), 1);
    // The first message names the file by its file name only, not by the long path.
    EXPECT_EQ(run.err.rfind("qn-plan: board 1 (line 1 of boards.txt): 1 letter, but a TOS board has", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("qn-plan: board 100 (line 100 of boards.txt)"), std::string::npos);
    // Only the first 100 bad boards are named.
    EXPECT_EQ(run.err.find("board 101 "), std::string::npos);
    // 2,097,152 bad lines less the 100 named leave 2,097,052 counted in the closing line.
    const std::string more = "qn-plan: " + std::to_string(lines.size() / 2 - 100) + " more bad boards, not named\n";
    EXPECT_TRUE(run.err.ends_with(more)) << run.err.substr(run.err.size() - 200);
}

TEST(QnPlan, ALineLongerThanAnyBoardIsABadBoardAndTheNextIsPlanned) {
    char file[] = "/tmp/qn-plan-long-line-XXXXXX";
    close(mkstemp(file));
    // 20 MiB of R on one line, far past the 4096-character limit, followed by a valid board.
    std::ofstream(file) << std::string(std::size_t{20} << 20, 'R') << "\n" << kBoard << "\n";

    const Outcome run = qn_plan(std::string("--width 16 -f ") + file);
    unlink(file);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(count(run.out, "board: "), 1);
    const std::string name = std::filesystem::path(file).filename().string();
    EXPECT_EQ(run.err, "qn-plan: board 1 (line 1 of " + name +
                           "): more than 4096 characters, longer than any board\n");
}

TEST(QnPlan, EndlessStandardInputIsRefused) {
    // /dev/zero never ends and holds no newline; 2>&1 gathers both streams into the pipe.
    FILE* pipe = popen((shell_word(QN_PLAN) + " </dev/zero 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
    EXPECT_NE(out.find("qn-plan: cannot read standard input: is larger than"), std::string::npos) << out;
}

TEST(QnPlan, Options) {
    struct Case {
        std::string arguments, input;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {"--help", "", 0, "usage: qn-plan", ""},
        {"--width 64", std::string(kBoard) + "\n", 0, "board: " + std::string(kBoard), ""},
        {std::string("--target 3 ") + kBoard, "", 0, "combo : 3\n", ""},
        {std::string("--dc transposition ") + kBoard, "", 0, "moves:\n", ""},
        {"--width 0", "", 2, "", "qn-plan: --width needs a number from 1 to 512, not \"0\"\n"},
        {"--dc sideways", "", 2, "", "--dc needs connection, destruction or transposition, not \"sideways\""},
        {"--frobnicate", "", 2, "", "unknown option --frobnicate"},
        {"--depth", "", 2, "", "qn-plan: --depth needs a number from 1 to 64\n"},
        {"-f --summary", "", 2, "", "qn-plan: -f needs a file (- for standard input), not the option --summary\n"},
        {std::string("--game pad5X4 LHRGGBGDLBGRLGDHBDDB"), "", 0, "board: LHRGGBGDLBGRLGDHBDDB", ""},
        {"--game PAD5x4 --start 5,4 LHRGGBGDLBGRLGDHBDDB", "", 2, "",
         "start cell 5,4 is off the board of 5 columns and 4 rows"},
        {"-f /nonexistent/boards.txt", "", 2, "", "cannot read /nonexistent/boards.txt"},
        {"-f /tmp", "", 2, "", "/tmp: is no regular file"},
        {"-f /dev/zero", "", 2, "", "/dev/zero: is no regular file"},
        {"--game PAD5x4 --start 0,0 lHRGGBGDLBGRLGDHBDDB", "", 2, "",
         "start cell 0,0 holds a rune that cannot be moved"},
        {"--help >/dev/full", "", 2, "", "qn-plan: cannot write the output"},
        {std::string(kBoard) + " >/dev/full", "", 2, "", "qn-plan: cannot write the output"},
    };
    for (const Case& c : cases) {
        const Outcome run = qn_plan(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        // An empty expected text is always found, so a case with empty out or err checks only the
        // other stream; >/dev/full makes writing fail and gives status 2.
        EXPECT_NE(run.out.find(c.out), std::string::npos) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << "\n" << run.err;
    }
}

} // namespace
