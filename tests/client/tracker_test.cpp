/*
 * Tests the tracker singleton against an analytics recorder that writes each hit as one JSON line
 * to a file under a temporary device root and passes each written line to a callback. The fixture
 * installs the recorder as the analytics backend for its lifetime. recorded() re-reads the whole
 * file on every call, so a test can check what has reached disk at any moment. The cases cover
 * reports before init, batch timing, flushing when a recorder is destroyed, field mapping, a full
 * disk, and links or folders placed where the file should be.
 */
#include "client/tracker.h"
#include "emulator/analytics-recorder.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qn::emulator::AnalyticsRecorder;
using nlohmann::json;

// Each test runs in a process of its own, so the tracker starts without init.
class TrackerTest : public ::testing::Test {
protected:
    // Every line is parsed, so a cut or glued line makes json::parse throw and fails the test. The
    // disk test relies on this.
    std::vector<json> recorded() const {
        std::vector<json> lines;
        std::ifstream in(root.host(AnalyticsRecorder::kFile));
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

    qn::platform::simulated::Environment env;
    qn::platform::simulated::TemporaryDeviceRoot root;
    std::vector<std::string> told;
    // told collects each line the recorder reports as written; it is kept apart from what the file
    // actually holds.
    AnalyticsRecorder recorder{[this](const std::string& line) { told.push_back(line); }};
    // installed needs recorder, which is declared earlier, and recorder needs root and env, so
    // member order fixes the construction order.
    qn::platform::analytics::ScopedAnalytics installed{recorder};
    qn::Tracker& tracker = qn::Tracker::instance();
};

// Without init, messages and screens are not queued, so even a forced dispatch writes nothing.
TEST_F(TrackerTest, ReportsBeforeInitAreSkipped) {
    tracker.message("early");
    tracker.screen("SettingView");
    recorder.dispatch();
    EXPECT_TRUE(recorded().empty());
}

// Nothing is written at 19.9 seconds and both events appear at 20.0. The one-argument message uses
// "message" as the category and the text as the action. The two-argument form sets category and
// action and adds no label. tid and av come from init.
TEST_F(TrackerTest, EventsGoOutInABatchAtTheDispatchInterval) {
    tracker.init("UA-00000000-1", "2.9.31");
    tracker.message("com.madhead.tos");
    tracker.message("ad event", "receive admob");
    env.time.advance(19.9);
    EXPECT_TRUE(recorded().empty());
    env.time.advance(0.1);
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["t"], "event");
    EXPECT_EQ(lines[0]["ec"], "message");
    EXPECT_EQ(lines[0]["ea"], "com.madhead.tos");
    EXPECT_EQ(lines[0]["tid"], "UA-00000000-1");
    EXPECT_EQ(lines[0]["av"], "2.9.31");
    EXPECT_EQ(lines[1]["ec"], "ad event");
    EXPECT_EQ(lines[1]["ea"], "receive admob");
    EXPECT_FALSE(lines[1].contains("el"));
    EXPECT_EQ(told.size(), 2u);
}

// A second recorder lives only inside the block. Its hit is not due after 5 seconds, but its
// destructor writes it. Twenty more seconds write nothing further, so that queue was emptied
// rather than left due.
TEST_F(TrackerTest, HitsStillQueuedAreWrittenWhenTheRecorderGoes) {
    {
        AnalyticsRecorder leaving;
        leaving.tracker("UA-00000000-1")->send(qn::platform::analytics::screen_view());
        env.time.advance(5);
        EXPECT_TRUE(recorded().empty()) << "the batch is not due yet";
    }
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["t"], "screenview");
    env.time.advance(20);
    EXPECT_EQ(recorded().size(), 1u) << "the batch that was due is not written again";
}

// The first view carries cd with the screen name. screen("") still sends a view, but without cd.
TEST_F(TrackerTest, AnEmptyScreenNameClearsTheScreenButStillSendsAView) {
    tracker.init("UA-00000000-1", "2.9.31");
    tracker.screen("SettingView");
    tracker.screen("");
    recorder.dispatch();
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["t"], "screenview");
    EXPECT_EQ(lines[0]["cd"], "SettingView");
    EXPECT_EQ(lines[1]["t"], "screenview");
    EXPECT_FALSE(lines[1].contains("cd"));
}

// The four-argument message adds el, and ev as the text "2.5". exception sends what() as exd and
// "0" for exf.
TEST_F(TrackerTest, LabelledEventsAndExceptionsCarryTheirFields) {
    tracker.init("UA-00000000-1", "2.9.31");
    tracker.message("category", "action", "label", 2.5);
    tracker.exception(std::runtime_error("broken"));
    recorder.dispatch();
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["el"], "label");
    EXPECT_EQ(lines[0]["ev"], "2.5");
    EXPECT_EQ(lines[1]["t"], "exception");
    EXPECT_EQ(lines[1]["exd"], "broken");
    EXPECT_EQ(lines[1]["exf"], "0");
}

// The first dispatch fixes the file size. FullDisk then allows only 20 more bytes, so both event
// batches are dropped whole and the file keeps its earlier size. After the limit is lifted, a
// screen view appends normally, giving exactly two lines. The log holds a single report naming the
// file and the error.
TEST_F(TrackerTest, HitsThatDoNotFitAreDroppedWholeAndTheRecordKeepsWholeLines) {
    const auto sender = recorder.tracker("UA-00000000-1");
    sender->send(qn::platform::analytics::screen_view());
    recorder.dispatch();
    const auto size = std::filesystem::file_size(root.host(AnalyticsRecorder::kFile));
    {
        // Room for part of the next batch only.
        const qn::test::FullDisk disk(size + 20);
        // Two batches fail while the disk is full, yet the log assertion below expects one report.
        for (int batch = 0; batch < 2; ++batch) {
            sender->send(qn::platform::analytics::event("ad event", "receive admob", std::nullopt, std::nullopt));
            recorder.dispatch();
        }
    }
    EXPECT_EQ(std::filesystem::file_size(root.host(AnalyticsRecorder::kFile)), size);
    sender->send(qn::platform::analytics::screen_view());
    recorder.dispatch();

    // Every line parses: none was cut, none glued to another.
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["t"], "screenview");
    const auto logged = env.log.lines();
    ASSERT_EQ(logged.size(), 1u) << "the dropped hits reported once";
    EXPECT_NE(logged[0].find("hits.jsonl: File too large"), std::string::npos) << logged[0];
}

// Three layouts replace the hits file: a symlink to a file outside, a symlink as its folder, and a
// directory at its path. In each case the outside file must keep its single line, nothing may be
// told as recorded, and two failing batches must log exactly one drop report.
TEST_F(TrackerTest, HitsNeverGoThroughALinkAndDroppedOnesAreReportedOnce) {
    const std::filesystem::path file = root.host(AnalyticsRecorder::kFile);
    const std::filesystem::path outside = root.host("/var/mobile/outside");
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a link as the file",
         [&] {
             std::filesystem::create_directories(file.parent_path());
             std::filesystem::create_symlink(outside / "hits", file);
         }},
        {"a link as the folder", [&] { std::filesystem::create_symlink(outside, file.parent_path()); }},
        {"a folder as the file", [&] { std::filesystem::create_directories(file); }},
    };
    const auto sender = recorder.tracker("UA-00000000-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the layout from scratch. It removes the hits folder and the outside
        // tree, recreates outside with one line, and recreates the grandparent so make can place
        // its link or folder.
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::remove_all(outside);
        std::filesystem::create_directories(outside);
        std::ofstream(outside / "hits") << "outside\n";
        std::filesystem::create_directories(file.parent_path().parent_path());
        c.make();
        // Clearing the log and told makes the counts below apply to this case only.
        env.log.clear();
        told.clear();

        for (int batch = 0; batch < 2; ++batch) {
            sender->send(qn::platform::analytics::screen_view());
            recorder.dispatch();
        }

        std::ifstream kept(outside / "hits");
        std::string line;
        std::getline(kept, line);
        EXPECT_EQ(line, "outside");
        EXPECT_FALSE(std::getline(kept, line));
        EXPECT_TRUE(told.empty()) << "nothing said as recorded";
        const auto lines = env.log.lines();
        ASSERT_EQ(lines.size(), 1u) << "the dropped hits reported once";
        EXPECT_NE(lines[0].find("analytics hits dropped: "), std::string::npos) << lines[0];
    }
}

} // namespace
