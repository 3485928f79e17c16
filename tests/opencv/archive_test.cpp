/*
 * Tests ImageBinaryDeserializer, which holds one parsed JSON document. set_json reads text,
 * set_json_file reads a file from the bundle folder and logs its path, and
 * set_json_decompress_file reads one quietly. get() walks a dotted key through nested objects and
 * returns the string elements of the "array" member it reaches. Text that fails to parse, or that
 * breaks a size or memory limit, leaves the previous document in place and writes one log line.
 * The file tests use a temporary device root with the bundle path pointed into it, and they
 * inspect the simulated log.
 */
#include "qn/opencv/image-binary-archiver.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/opencv/json-document.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using qn::opencv::ImageBinaryDeserializer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ArchiveTest : public ::testing::Test {
protected:
    // Debug output is switched on so failures reach the simulated log. TearDown switches it off
    // again for later tests.
    void SetUp() override { qn::fundamental::Debug::instance().set_enable(true); }
    void TearDown() override { qn::fundamental::Debug::instance().set_enable(false); }

    qn::platform::simulated::Environment env;
    ImageBinaryDeserializer archive;
};

// The document mixes shapes that get() must handle: nested objects, keys made of digits, lists
// with non-string elements, an object with no "array" member, an "array" that is an object, and a
// plain text value.
constexpr const char* kArchive = R"({
  "tos": {
    "pf": {"array": ["p1", "p2", "p3"], "note": "ignored"},
    "runes": {
      "normal": {"water_ex": {"array": ["w"]}},
      "freeze": {"0": {"dark": {"array": ["d0"]}}},
      "mixed": {"array": [1, "a", null, ["b"], "c", {"x": "y"}]},
      "empty": {}
    },
    "bad": {"array": {"0": "not a list"}},
    "leaf": "text"
  }
})";

TEST_F(ArchiveTest, NothingBeforeADocumentIsRead) {
    // With no document read yet, any lookup is empty.
    EXPECT_THAT(archive.get("tos.pf"), IsEmpty());
}

TEST_F(ArchiveTest, LooksUpDottedKeys) {
    archive.set_json(kArchive);
    const struct {
        const char* key;
        std::vector<std::string> strings;
    } cases[] = {
        {"tos.pf", {"p1", "p2", "p3"}},
        {"tos.runes.normal.water_ex", {"w"}},
        {"tos.runes.freeze.0.dark", {"d0"}},     // digits name a member
        {"tos.runes.mixed", {"a", "c"}},         // only strings count
        {"tos.runes.empty", {}},                 // no "array"
        {"tos.runes.normal.fire", {}},           // missing member
        {"tos.bad", {}},                         // "array" that is no list
        {"tos.leaf.array", {}},                  // a text on the path
        {"tos.leaf", {}},
        {"tos.pf.array", {}},                    // a list on the path
        {"", {}},
    };
    // Only string elements are returned, in order. A missing member, a non-object on the path, or
    // an "array" that is not a list each give an empty result.
    for (const auto& c : cases) EXPECT_EQ(archive.get(c.key), c.strings) << c.key;
    // Lookups leave the document as it was.
    EXPECT_THAT(archive.get("tos.pf"), ElementsAre("p1", "p2", "p3"));
}

TEST_F(ArchiveTest, MalformedTextKeepsThePreviousDocumentAndLogs) {
    archive.set_json(kArchive);
    env.log.clear();
    // The text is cut off, so parsing fails. The earlier document must still answer, and exactly
    // one line is logged.
    archive.set_json(R"({"tos": {"pf": )");
    EXPECT_THAT(archive.get("tos.pf"), ElementsAre("p1", "p2", "p3"));
    EXPECT_EQ(env.log.lines().size(), 1u);
}

TEST_F(ArchiveTest, DocumentsPastALimitAreRefusedAndTheOneBeforeIsKept) {
    using namespace qn::opencv;
    // Values: the top level, "tos" and its elements, each element with
    // the text its cost takes.
    const auto values = [](std::size_t count) {
        // Here values(n) has exactly n values: the top-level object, the "tos" list, and n - 2
        // zeros in that list. Each zero after the first is padded to 8 bytes, so the text grows
        // with the count and the value limit is reached before the memory budget.
        std::string text = "{\"tos\": [0";
        for (std::size_t i = 3; i < count; ++i) text += ",0      ";
        return text + "]}";
    };
    // A member "tos" holding one whose dotted key has `bytes` bytes.
    const auto key = [](std::size_t bytes) { return "{\"tos\": {\"" + std::string(bytes - 4, 'k') + "\": 1}}"; };
    const auto string = [](std::size_t bytes) { return "{\"tos\": \"" + std::string(bytes, 's') + "\"}"; };
    const auto over_budget = [](std::size_t bytes) {
        return "it would take more than " + std::to_string(kJsonCostFloor + 8 * bytes) +
               " bytes of memory parsed (65536 and 8 for each of its " + std::to_string(bytes) + " bytes)";
    };
    // A list (or with '{', an object) of `count` items, then `blanks`,
    // which cost nothing parsed: the cheapest texts that cost the most.
    const auto many = [](const std::string& item, std::size_t count, char open = '[', std::size_t blanks = 0) {
        std::string text(1, open);
        for (std::size_t i = 0; i < count; ++i) text += item + ",";
        // The last item's trailing comma is replaced by the closing bracket. A count of zero would
        // overwrite the opening bracket instead.
        text.back() = open == '[' ? ']' : '}';
        return text + std::string(blanks, ' ');
    };
    // 1,640 empty objects in a list cost 1,641 values: exactly what
    // 4,936 bytes of text may cost, 15 more than they take.
    static_assert(kJsonValueCost * 1641 == kJsonCostFloor + 4936 * kJsonCostPerTextByte);
    // The text is "[" plus 1640 times "{}," with the last comma turned into "]". That is 1 + 4920
    // = 4921 bytes, and 15 blanks make 4936, exactly the size the static_assert allows. With 14
    // blanks the text is one byte shorter, its budget falls below the cost, and it is refused.
    const std::string at_budget = many("{}", 1640, '[', 15);
    const std::string past_budget = many("{}", 1640, '[', 14);
    struct Case {
        std::string text;
        std::string refused; // empty when read
    };
    const std::vector<Case> cases = {
        {values(kMaxJsonValues + 1), "more than 1048576 values"},
        {key(kMaxJsonKeyBytes), ""},
        {key(kMaxJsonKeyBytes + 1), "a key longer than 1024 bytes with the keys above it"},
        {string(kMaxJsonStringBytes), ""},
        {string(kMaxJsonStringBytes + 1), "a string longer than 1048576 bytes"},
        {at_budget, ""},
        {past_budget, over_budget(past_budget.size())},
        {many("{}", 10'000), over_budget(many("{}", 10'000).size())},
        {many("\"\"", 10'000), over_budget(many("\"\"", 10'000).size())},
        {many("\"k\":0", 10'000, '{'), over_budget(many("\"k\":0", 10'000, '{').size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // Each case starts from a fresh reader that already holds kArchive. A refused text leaves
        // "tos.pf" readable, while an accepted one replaces the document with one that has no such
        // list.
        ImageBinaryDeserializer fresh;
        fresh.set_json(kArchive);
        env.log.clear();
        fresh.set_json(c.text);
        EXPECT_EQ(fresh.get("tos.pf").empty(), c.refused.empty());
        const auto lines = env.log.lines();
        ASSERT_EQ(lines.size(), c.refused.empty() ? 0u : 1u);
        // A refusal must log exactly one line, ending with the reason. An accepted text logs
        // nothing.
        EXPECT_TRUE(lines.empty() || lines.front().ends_with(c.refused)) << lines.front();
    }
}

TEST_F(ArchiveTest, DocumentsThatAreNotObjectsGiveNothing) {
    // A document whose top level is not an object, such as a list, a string, null or a number,
    // gives empty lookups.
    for (const char* text : {"[1, 2]", "\"tos\"", "null", "42"}) {
        ImageBinaryDeserializer other;
        other.set_json(text);
        EXPECT_THAT(other.get("tos.pf"), IsEmpty()) << text;
    }
}

class ArchiveFileTest : public ArchiveTest {
protected:
    static constexpr const char* kBundle = "/Library/Application Support/QNVarnholt.bundle";

    void SetUp() override {
        // The bundle folder is created inside the temporary root on the host and made the device's
        // bundle path. The log is cleared after the base SetUp so only lines from the test itself
        // remain.
        std::filesystem::create_directories(root.host(kBundle));
        qn::core::Device::instance().set_bundle_path(kBundle);
        ArchiveTest::SetUp();
        env.log.clear();
    }
    void TearDown() override {
        ArchiveTest::TearDown();
        // The bundle path is emptied so later tests do not resolve files into this temporary root.
        qn::core::Device::instance().set_bundle_path("");
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(root.host(kBundle) / name) << text;
    }
    // The log lines without their thread and time prefix.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        // Each line is cut after its first ": ", which drops the prefix.
        for (const std::string& line : env.log.lines()) out.push_back(line.substr(line.find(": ") + 2));
        return out;
    }

    qn::platform::simulated::TemporaryDeviceRoot root;
};

TEST_F(ArchiveFileTest, ReadsFromTheResourceFolderAndNamesFileAndPath) {
    write("tos.json", kArchive);
    archive.set_json_file("tos.json");
    EXPECT_THAT(archive.get("tos.pf"), ElementsAre("p1", "p2", "p3"));
    // Reading through set_json_file logs two lines: the file name, then the full resource path.
    EXPECT_THAT(texts(), ElementsAre("read from file tos.json",
                                     "resource path /Library/Application Support/QNVarnholt.bundle/tos.json"));
}

TEST_F(ArchiveFileTest, MissingFileLogsOnlyThePathLines) {
    archive.set_json_file("tos.json");
    EXPECT_THAT(archive.get("tos.pf"), IsEmpty());
    // A missing file adds no error line beyond the two path lines, and the reader stays empty.
    EXPECT_EQ(texts().size(), 2u);
}

TEST_F(ArchiveFileTest, InvalidFileKeepsTheDocumentAndLogsTheParserError) {
    write("tos.json", kArchive);
    write("broken.json", "{\"tos\": [");
    archive.set_json_file("tos.json");
    archive.set_json_file("broken.json");
    EXPECT_THAT(archive.get("tos.pf"), ElementsAre("p1", "p2", "p3"));
    // There are five lines: two path lines for each of the two reads, and one parser error for the
    // broken file.
    EXPECT_EQ(texts().size(), 5u);
}

TEST_F(ArchiveFileTest, AnUnusableArchiveIsReportedOnceHoweverOftenItIsRead) {
    write("tos.json", "{\"tos\": [");
    // Three separate readers load the same broken file, yet only one line is logged. The report is
    // therefore not kept per reader.
    for (int reader = 0; reader < 3; ++reader) {
        qn::opencv::ImageBinaryDeserializer fresh;
        fresh.set_json_decompress_file("tos.json");
    }
    EXPECT_THAT(texts(), ElementsAre(::testing::StartsWith(
                             "image archive " + (root.host(kBundle) / "tos.json").string() + " is unusable: ")));
}

TEST_F(ArchiveFileTest, AnArchiveThatIsALinkIsNeverReadAndSaidOnce) {
    const std::filesystem::path outside = root.folder() / "outside.json";
    std::ofstream(outside) << kArchive;
    const std::filesystem::path linked = root.host(kBundle) / "tos.json";
    // The bundle entry is a symbolic link to a valid document outside the bundle.
    std::filesystem::create_symlink(outside, linked);
    for (int reader = 0; reader < 3; ++reader) {
        qn::opencv::ImageBinaryDeserializer fresh;
        fresh.set_json_decompress_file("tos.json");
        // The link is refused every time, so no reader gets the document. The reason is logged
        // once.
        EXPECT_THAT(fresh.get("tos.pf"), IsEmpty());
    }
    EXPECT_THAT(texts(), ElementsAre("image archive " + linked.string() + " is unusable: is a symbolic link"));
}

TEST_F(ArchiveFileTest, QuietLoaderReadsWithoutPathLines) {
    write("other.json", kArchive);
    archive.set_json_decompress_file("other.json");
    EXPECT_THAT(archive.get("tos.runes.normal.water_ex"), ElementsAre("w"));
    // The quiet loader reads the document and writes no log lines.
    EXPECT_THAT(texts(), IsEmpty());
}

} // namespace
