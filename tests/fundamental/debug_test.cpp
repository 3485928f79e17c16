/*
 * Checks the process-wide Debug logger against a simulated environment whose log records every
 * written line. Messages are dropped while logging is disabled or below the minimum level. Written
 * lines carry a thread handle and the local time with microseconds. Exceptions and call stacks
 * follow fixed forms. Because Debug::instance() is shared, the fixture's TearDown turns logging
 * off and resets the level after each test.
 */
#include "qn/fundamental/debug.h"

#include "qn/platform/exception.h"
#include "qn/platform/thread.h"
#include "qn/platform/virtual/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <string>

namespace {

using qn::fundamental::Debug;

class DebugTest : public ::testing::Test {
protected:
    void SetUp() override { env.time.advance(0); }
    // Resetting here stops a test that enabled logging from leaking lines into the next one.
    void TearDown() override {
        Debug::instance().set_enable(false);
        Debug::instance().set_level(0);
    }
    std::vector<std::string> lines() const { return env.log.lines(); }
    // The text after the "thread @ time: " prefix.
    static std::string text_of(const std::string& line) { return line.substr(line.find(": ") + 2); }

    qn::platform::simulated::Environment env;
};

TEST_F(DebugTest, WritesNothingWhileDisabled) {
    // While disabled even level 5 writes nothing; once enabled, level 0 passes with the minimum
    // left at 0.
    Debug::instance().message(5, "%s", "hidden");
    EXPECT_TRUE(lines().empty());
    Debug::instance().set_enable(true);
    Debug::instance().message(0, "%s", "shown");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(text_of(lines()[0]), "shown");
}

TEST_F(DebugTest, LevelsBelowTheMinimumAreDropped) {
    Debug::instance().set_enable(true);
    // With the minimum at 3, level 1 is dropped while levels 3 and 5 pass, so the minimum itself
    // is kept.
    Debug::instance().set_level(3);
    Debug::instance().message(1, "entry");
    Debug::instance().message(3, "info %d", 7);
    Debug::instance().message(5, "error");
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(text_of(lines()[0]), "info 7");
    EXPECT_EQ(text_of(lines()[1]), "error");
}

TEST(DebugLineFormat, ThreadHandleLocalTimeAndZeroPaddedMicroseconds) {
    // Virtual time whose wall clock starts at a known instant.
    qn::platform::simulated::VirtualTime time({1'700'000'123, 4711});
    qn::platform::simulated::RecordingLog log;
    // Installs the virtual time in two service slots plus the recording log, for this scope only.
    qn::platform::ScopedServices installed({&time, &time, &log});
    Debug::instance().set_enable(true);
    Debug::instance().message(3, "hello %s", "world");
    Debug::instance().set_enable(false);

    // The expected clock text comes from localtime_r on the same second, so the test holds in any
    // time zone; 4711 microseconds print as .004711.
    const std::time_t seconds = 1'700'000'123;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char clock_text[16];
    std::strftime(clock_text, sizeof clock_text, "%H:%M:%S", &local);
    const std::string expected =
        std::to_string(static_cast<std::uint32_t>(qn::platform::current_thread_handle())) + " @ " + clock_text +
        ".004711: hello world";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], expected);
}

TEST_F(DebugTest, LongTextIsCutAt8222Characters) {
    Debug::instance().set_enable(true);
    // 9000 characters exceed the cut, so exactly the first 8222 remain.
    const std::string long_text(9000, 'x');
    Debug::instance().message(3, "%s", long_text.c_str());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(text_of(lines()[0]), long_text.substr(0, 8222));
}

TEST_F(DebugTest, ExceptionsAreLoggedAtLevelFive) {
    Debug::instance().set_enable(true);
    Debug::instance().set_level(5);
    Debug::instance().exception(std::runtime_error("standard failure"));
    const qn::platform::Exception platform_error("platform failure");
    Debug::instance().exception(&platform_error);
    // A null platform exception writes nothing, so three calls give two lines.
    Debug::instance().exception(static_cast<const qn::platform::Exception*>(nullptr));
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(text_of(lines()[0]), "standard failure");
    EXPECT_EQ(text_of(lines()[1]), "platform failure");
}

TEST_F(DebugTest, CallstackHasOneLinePerFrameAndAtMost128) {
    const auto count_lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    // callstack(n) gives at most n lines, one per frame: 2 yields one or two lines, a huge n stops
    // at 128, and 0 yields an empty string.
    EXPECT_LE(count_lines(Debug::instance().callstack(2)), 2);
    EXPECT_GE(count_lines(Debug::instance().callstack(2)), 1);
    EXPECT_LE(count_lines(Debug::instance().callstack(100'000)), 128);
    EXPECT_EQ(Debug::instance().callstack(0), "");
}

} // namespace
