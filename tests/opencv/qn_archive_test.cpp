// qn-archive run as a user runs it, on hostile archives and pictures.
#include "qn/opencv/blob.h"
#include "qn/platform/image.h"
#include "tests/support/full_disk.h"
#include "tests/support/picture_headers.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qn::test::ToolRun;

// Each test gets a fresh folder under /tmp, which TearDown removes with everything written in it.
class QnArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the name must be a writable array.
        char name[] = "/tmp/qn-archive-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the tool named by QN_ARCHIVE in the test's folder. out is passed on to run_tool, and
    // the full-disk case passes /dev/full there.
    ToolRun run(const std::vector<std::string>& options, const fs::path& out = {}) const {
        std::vector<std::string> arguments{QN_ARCHIVE};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return qn::test::run_tool(arguments, {}, folder, out);
    }
    fs::path file(const std::string& name, const std::string& content) const {
        // The temporary stream is flushed and closed at the end of this statement, before the tool
        // reads the file.
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    }
    fs::path picture(const std::string& name) const {
        std::string error;
        // Writes an opaque 8x8 picture. Its error text is not checked.
        qn::platform::image::write_png(folder / name, cv::Mat(8, 8, CV_8UC4, cv::Scalar(30, 20, 10, 255)),
                                       qn::platform::image::Alpha::dropped, error);
        return folder / name;
    }

    fs::path folder;
};

// An archive of objects nested `levels` deep, each member named by `name`
// repeated to `key_bytes` bytes, each object holding an empty "array".
std::string nested_keys(int levels, std::size_t key_bytes) {
    std::string text = "{";
    for (int level = 0; level < levels; ++level)
        text += "\"" + std::string(key_bytes, static_cast<char>('a' + level)) + "\": {\"array\": [], ";
    // Drops the ", " after the innermost array. For example, nested_keys(1, 2) gives {"aa":
    // {"array": []}}.
    text.resize(text.size() - 2);
    return text + std::string(levels + 1, '}');
}

TEST_F(QnArchiveTest, VerifyRefusesWhatIsNoArchive) {
    // 100000 open brackets go past the tool's nesting limit before any closing bracket is reached.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::string empty_objects = "{\"tos\": [{}";
    // 100000 empty objects are valid JSON, but they are refused on the memory parsed.
    for (int i = 1; i < 100'000; ++i) empty_objects += ",{}";
    empty_objects += "]}";
    struct Case {
        std::string name;
        std::string content;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"number.json", "42", "not an archive"},
        {"null.json", "null", "not an archive"},
        {"list.json", "[]", "not an archive"},
        {"torn.json", "{\"tos\": [", "not JSON"},
        {"deep.json", deep, "nested deeper than"},
        {"long-keys.json", nested_keys(4, 64 << 10), "a key longer than 1024 bytes with the keys above it"},
        {"long-string.json", "{\"tos\": {\"pf\": {\"array\": [\"" + std::string((1 << 20) + 1, 'A') + "\"]}}}",
         "a string longer than 1048576 bytes"},
        {"empty-objects.json", empty_objects, "bytes of memory parsed"},
    };
    // Every refused file must give status 2, a message naming the cause and nothing on standard
    // output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun result = run({"verify", file(c.name, c.content).string()});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // A folder and a device are refused before any reading starts.
    for (const std::string& path : {folder.string(), std::string("/dev/zero")}) {
        const ToolRun result = run({"list", path});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("is no regular file"), std::string::npos) << result.err;
    }
}

TEST_F(QnArchiveTest, ListNamesEveryKeyOnceWithTheKeysAboveIt) {
    // Each with the blanks that its cost parsed takes.
    std::string empty_objects = "{\"tos\": [{}";
    // 80000 objects, fewer than the 100000 refused above, so this file parses and is reported with
    // status 1 as holding no template.
    for (int i = 1; i < 80000; ++i) empty_objects += ",{}      ";
    empty_objects += "]}";
    const fs::path empty_archive = file("empty.json", empty_objects);
    const ToolRun empty = run({"verify", empty_archive.string()});
    EXPECT_EQ(empty.status, 1) << empty.err;
    EXPECT_EQ(empty.out, empty_archive.string() + " holds no template\n");

    const fs::path nested_archive = file("nested.json", nested_keys(3, 300));
    const ToolRun nested = run({"list", nested_archive.string()});
    EXPECT_EQ(nested.status, 1) << nested.err;
    const std::string a(300, 'a'), b(300, 'b'), c(300, 'c');
    // Each key is printed after the keys above it, joined by dots, with its template count of 0.
    // The no-template line comes last.
    EXPECT_EQ(nested.out, a + " 0\n" + a + "." + b + " 0\n" + a + "." + b + "." + c + " 0\n" +
                              nested_archive.string() + " holds no template\n");
}

// What recognition would refuse of an archive, verify names: a key past
// 64 templates, or one that brings the archive past 2048 in all, a template
// past 32 pixels a side, or pixels past 131072 in all.
TEST_F(QnArchiveTest, VerifyNamesTheKeyPastATemplateCap) {
    // Keys "a00", "a01", ... with `count` grey templates of `size` each,
    // then "b" with `last`.
    const auto archive = [&](int keys, int count, int last, cv::Size size) {
        // Every template in this archive is the same blob, a grey matrix of the given size,
        // written as a JSON string.
        const std::string blob = "\"" + qn::opencv::cv2str(cv::Mat(size, CV_8UC1, cv::Scalar(5))) + "\"";
        std::string text = "{";
        const auto entry = [&](const std::string& key, int templates) {
            text += "\"" + key + "\": {\"array\": [";
            for (int i = 0; i < templates; ++i) text += (i > 0 ? "," : "") + blob;
            text += "]},";
        };
        // Keys are named a00, a01 and so on with two digits, so up to 100 fit.
        for (int k = 0; k < keys; ++k) entry(std::string("a") + static_cast<char>('0' + k / 10) + static_cast<char>('0' + k % 10), count);
        entry("b", last);
        // Turns the comma after the last entry into the closing brace.
        text.back() = '}';
        return file("caps.json", text).string();
    };
    const cv::Size pixel(1, 1);
    const cv::Size widest(32, 32);
    const std::string side_past = " pixels, more than the 32 a side a template may have: refused\n"
                                  "all templates decode, 1 key is refused\n";
    // Worked numbers for the caps: 31 keys of 64 plus 64 in b is exactly 2048 templates, while 32
    // keys of 64 use all 2048 before b. At 32x32, each template is 1024 pixels, so one key of 64
    // plus b's 64 is 131072, while two keys of 64 reach 131072 before b.
    const struct {
        const char* name;
        int keys, count, last;
        cv::Size size;
        int status;
        std::string out;
    } cases[] = {
        {"a key at its cap", 0, 0, 64, pixel, 0, "all templates decode\n"},
        {"a key past it", 0, 0, 65, pixel, 1,
         "image archive key b holds 65 templates, more than the 64 a key may hold: refused\n"
         "all templates decode, 1 key is refused\n"},
        {"the archive at its cap", 31, 64, 64, pixel, 0, "all templates decode\n"},
        {"past it", 32, 64, 1, pixel, 1,
         "image archive key b holds 1 template, past the 2048 an archive may hold in all after the 2048 before it: "
         "refused\nall templates decode, 1 key is refused\n"},
        {"a template as high as a template may be", 0, 0, 1, {1, 32}, 0, "all templates decode\n"},
        {"a template higher", 0, 0, 1, {1, 33}, 1, "image archive key b holds a template of 1x33" + side_past},
        {"a template wider", 0, 0, 1, {33, 1}, 1, "image archive key b holds a template of 33x1" + side_past},
        {"the archive at its pixels", 1, 64, 64, widest, 0, "all templates decode\n"},
        {"one pixel past them", 2, 64, 1, widest, 1,
         "image archive key b holds 1 template of 1024 pixels, past the 131072 pixels an archive may hold in all "
         "after the 131072 before it: refused\nall templates decode, 1 key is refused\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun result = run({"verify", archive(c.keys, c.count, c.last, c.size)});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

TEST_F(QnArchiveTest, ExitStatusTellsAFaultFromBadInput) {
    const fs::path archive = folder / "tos.json";
    ASSERT_EQ(run({"build", archive.string(), picture("tos.pf.png").string()}).status, 0);
    EXPECT_EQ(run({"verify", archive.string()}).status, 0);
    // "AQ==" decodes to a single byte, too short for a blob header. So verify finds a fault and
    // gives status 1 rather than 2.
    EXPECT_EQ(run({"verify", file("bad.json", R"({"tos": {"pf": {"array": ["AQ=="]}}})").string()}).status, 1);

    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind at position 0 checks that the help text starts with the usage line.
    EXPECT_EQ(help.out.rfind("usage: qn-archive", 0), 0u);
    EXPECT_EQ(help.err, "");
    const ToolRun usage = run({"frobnicate"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "qn-archive: unknown command frobnicate\n(qn-archive --help lists the options)\n");

    // Writing to /dev/full fails, which must give status 2 rather than be taken as success.
    const ToolRun full = run({"list", archive.string()}, "/dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("cannot write the output"), std::string::npos) << full.err;
}

// Every file-name and file-system error is one line naming the entry, and
// status 2; nothing is written.
TEST_F(QnArchiveTest, FileNamesAndFileSystemErrorsEndWithStatusTwo) {
    const fs::path archive = folder / "tos.json";
    const fs::path names = folder / "names";
    const fs::path loops = folder / "loops";
    fs::create_directories(names);
    fs::create_directories(loops);
    // Byte E9 on its own is not valid UTF-8.
    const fs::path latin1 = names / "tos.runes.caf\xE9.png";
    fs::copy_file(picture("picture.png"), latin1);
    // The link points to its own name, so following it never ends.
    fs::create_symlink("loop.png", loops / "loop.png");
    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a picture named in Latin-1", {latin1.string()},
         latin1.string() + ": the name is not UTF-8, as an archive key must be"},
        {"a folder holding it", {names.string()}, latin1.string() + ": the name is not UTF-8, as an archive key must be"},
        {"a loop of links", {(loops / "loop.png").string()}, "cannot read " + (loops / "loop.png").string() + ": "},
        {"a folder holding a loop of links", {loops.string()},
         "cannot read " + (loops / "loop.png").string() + ": Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"build", archive.string()};
        arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err.rfind("qn-archive: " + c.message, 0), 0u) << result.err;
        // The error is exactly one line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The archive is not created when any input is refused.
        EXPECT_FALSE(fs::exists(archive));
    }
}

// An archive that holds no template serves recognition nothing: list and
// verify say so in one line, as a fault found.
TEST_F(QnArchiveTest, AnArchiveWithoutATemplateIsSaidInOneLine) {
    // Three archives without a template: an empty object, an empty array, and an object with no
    // keys inside.
    for (const char* archive : {"{}", R"({"tos": {"pf": {"array": []}}})", R"({"tos": {"runes": {}}})"}) {
        for (const char* command : {"list", "verify"}) {
            SCOPED_TRACE(std::string(command) + " " + archive);
            const fs::path path = file("none.json", archive);
            const ToolRun result = run({command, path.string()});
            EXPECT_EQ(result.status, 1);
            // The keys list names come first.
            EXPECT_TRUE(("\n" + result.out).ends_with("\n" + path.string() + " holds no template\n")) << result.out;
            EXPECT_EQ(result.err, "");
        }
    }
}

// A JSON error is the file and where in it, the line and the column of the
// byte the parser stopped at, or the end of a text cut short.
TEST_F(QnArchiveTest, AJsonErrorSaysWhereInTheFile) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"{x", "line 1, column 2"},
        {"{\"tos\": {\"pf\": {\"array\": [\n  \"AQ==\" x]}}}", "line 2, column 10"},
        {"{\"tos\": [\n", "line 2, column 1, where it ends"},
        {"", "line 1, column 1, where it ends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path path = file("torn.json", c.text);
        const ToolRun result = run({"list", path.string()});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "qn-archive: cannot read " + path.string() + ": not JSON at " + c.where + "\n");
    }
}

TEST_F(QnArchiveTest, ListShowsTheControlBytesOfKeysEscaped) {
    const ToolRun result =
        run({"list", file("odd.json", R"({"tos": {"red\u001b[31m": {"array": ["A"]}, "bell\u0007": {"array": []},)"
                                      R"( "csi\u009b2J": {"array": []}}})")
                          .string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // Control characters are written as escapes. Keys appear in byte order (bell, csi, red) rather
    // than in the order of the file.
    EXPECT_EQ(result.out, "tos.bell\\x07 0\ntos.csi\\u009b2J 0\ntos.red\\x1b[31m 1\n");
}

TEST_F(QnArchiveTest, AFailedBuildLeavesTheArchiveThatWasThere) {
    const fs::path archive = folder / "tos.json";
    ASSERT_EQ(run({"build", archive.string(), picture("tos.pf.png").string()}).status, 0);
    const std::string good = qn::test::read_all(archive);

    // Headers that announce a picture larger than any screen, one of them
    // behind a smaller decoy.
    for (const std::string& huge : {qn::test::png_header(20000, 20000), qn::test::lying_jpeg()}) {
        const ToolRun result =
            run({"build", archive.string(), picture("tos.runes.a.png").string(), file("tos.runes.b.png", huge).string()});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("20000x20000 is larger than any screen"), std::string::npos) << result.err;
        EXPECT_EQ(qn::test::read_all(archive), good);
    }

    // A picture whose template would be longer than an archive's strings may be.
    std::string error;
    // A 600x600 picture makes a template string longer than an archive may hold.
    ASSERT_TRUE(qn::platform::image::write_png(folder / "tos.runes.big.png", cv::Mat(600, 600, CV_8UC4, cv::Scalar::all(90)),
                                               qn::platform::image::Alpha::dropped, error))
        << error;
    const ToolRun big = run({"build", archive.string(), (folder / "tos.runes.big.png").string()});
    EXPECT_EQ(big.status, 2);
    EXPECT_NE(big.err.find("too large for a template"), std::string::npos) << big.err;
    EXPECT_EQ(qn::test::read_all(archive), good);

    // The disk fills up while the new archive is written.
    std::vector<std::string> arguments{"build", archive.string()};
    for (const char* key : {"tos.runes.a", "tos.runes.b", "tos.runes.c", "tos.runes.d"})
        arguments.push_back(picture(std::string(key) + ".png").string());
    {
        // The disk is capped at half the good archive's size only inside this block.
        const qn::test::FullDisk full(good.size() / 2);
        EXPECT_EQ(run(arguments).status, 2);
    }
    EXPECT_EQ(qn::test::read_all(archive), good);

    // The output's folder is a file: nothing can be written, nothing is lost.
    const ToolRun blocked = run({"build", (archive / "inside.json").string(), picture("tos.pf.png").string()});
    EXPECT_EQ(blocked.status, 2);
    EXPECT_EQ(qn::test::read_all(archive), good);
    std::vector<fs::path> left;
    // No temporary file named after the archive may be left behind.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("tos.json.")) left.push_back(entry.path());
    EXPECT_TRUE(left.empty());
}

} // namespace
