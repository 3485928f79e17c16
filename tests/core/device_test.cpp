/*
 * Tests the queries of Device against a simulated environment whose device state the tests change
 * directly: system version, model, main bundle path and opened URLs. Debug logging is enabled so
 * the lines written by set_bundle_path and image loading can be compared. Bundle tests check both
 * the log text and the resource path that results.
 */
#include "qn/core/device.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/image.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qn::core::Device;
using qn::fundamental::Debug;

constexpr const char* kBundle = "/Library/Application Support/QNVarnholt.bundle";
constexpr const char* kMainBundle = "/System/Library/CoreServices/SpringBoard.app";

class DeviceTest : public ::testing::Test {
protected:
    // The main bundle path gives bundle loading its fallback. Debug is a process-wide singleton,
    // so TearDown turns it off again.
    void SetUp() override {
        env.device.change([](auto& state) { state.main_bundle_path = kMainBundle; });
        Debug::instance().set_enable(true);
    }
    void TearDown() override { Debug::instance().set_enable(false); }

    // The texts of the log lines, without their thread and time prefix.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        // Keeps the text after the first ": " of each line.
        for (const auto& line : env.log.lines()) out.push_back(line.substr(line.find(": ") + 2));
        return out;
    }

    qn::platform::simulated::Environment env;
    qn::platform::simulated::TemporaryDeviceRoot root;
};

// Versions are read as numbers: "10.0" counts as 9 or later although it sorts before "9" as text,
// and 6.1.6 passes none of the three tests.
TEST_F(DeviceTest, VersionTestsReadTheVersionAsANumber) {
    struct Case {
        const char* version;
        bool nine, eight, seven;
    };
    for (const Case& c : {Case{"8.0", false, true, true}, Case{"7.1.2", false, false, true},
                          Case{"10.0", true, true, true}, Case{"9.3.2", true, true, true},
                          Case{"6.1.6", false, false, false}}) {
        env.device.change([&](auto& state) { state.system_version = c.version; });
        EXPECT_EQ(Device::is_os_9_or_later(), c.nine) << c.version;
        EXPECT_EQ(Device::is_os_8_or_later(), c.eight) << c.version;
        EXPECT_EQ(Device::instance().is_os_7_or_later(), c.seven) << c.version;
    }
}

// platfrom, spelled so, returns the model string unchanged. Among these models only "iPhone3,1"
// counts as a phone 4, and "iPad2,5" counts as a pad.
TEST_F(DeviceTest, ModelTests) {
    struct Case {
        const char* model;
        bool pad, phone_4;
    };
    for (const Case& c : {Case{"iPad2,5", true, false}, Case{"iPhone3,1", false, true},
                          Case{"iPhone4,1", false, false}}) {
        env.device.change([&](auto& state) { state.model = c.model; });
        EXPECT_EQ(Device::platfrom(), c.model);
        EXPECT_EQ(Device::is_pad(), c.pad) << c.model;
        EXPECT_EQ(Device::is_phone_4(), c.phone_4) << c.model;
    }
}

// An empty path logs "set bundle path " with a trailing space, then loads the main bundle.
TEST_F(DeviceTest, EmptyBundlePathTakesTheMainBundle) {
    Device::instance().set_bundle_path("");
    EXPECT_EQ(texts(), (std::vector<std::string>{"set bundle path ", "load bundle : main"}));
    EXPECT_EQ(Device::resource(), kMainBundle);
}

// The bundle directory does not exist, so loading logs a failure and resource() falls back to the
// main bundle.
TEST_F(DeviceTest, MissingBundleFallsBackToTheMainBundle) {
    Device::instance().set_bundle_path(kBundle);
    EXPECT_EQ(texts(), (std::vector<std::string>{std::string("set bundle path ") + kBundle,
                                                 "fail, load bundle : main"}));
    EXPECT_EQ(Device::resource(), kMainBundle);
}

TEST_F(DeviceTest, ImagesComeFromTheLoadedBundle) {
    const auto icon = root.host(std::string(kBundle) + "/Resource/icon_right_arrow.png");
    std::filesystem::create_directories(icon.parent_path());
    std::string error;
    // The PNG is written without alpha, yet it reads back with alpha 255.
    ASSERT_TRUE(qn::platform::image::write_png(icon, cv::Mat(4, 5, CV_8UC4, cv::Scalar(30, 20, 10, 255)),
                                               qn::platform::image::Alpha::dropped, error))
        << error;

    Device::instance().set_bundle_path(kBundle);
    EXPECT_EQ(texts().back(), std::string("load bundle : ") + kBundle);
    EXPECT_EQ(Device::resource(), kBundle);

    // The uncached load comes first, so the cached load can be served from a cache; both must
    // match the file.
    for (const bool cached : {false, true}) {
        const cv::Mat image = Device::load_image_resource("Resource/icon_right_arrow.png", cached);
        ASSERT_EQ(image.size(), cv::Size(5, 4));
        EXPECT_EQ(image.at<cv::Vec4b>(0, 0), cv::Vec4b(30, 20, 10, 255));
    }
    // A missing image gives an empty Mat and logs its path. The bundle path is reset afterwards.
    EXPECT_TRUE(Device::load_image_resource("Resource/missing.png", false).empty());
    EXPECT_EQ(texts().back(), "image load fail Resource/missing.png");
    Device::instance().set_bundle_path("");
}

// Only the https URL can be opened; a scheme with no handler and a malformed text cannot. open_url
// skips the malformed and empty strings, so only the valid URL is recorded.
TEST_F(DeviceTest, OnlyUrlsReachTheDevice) {
    EXPECT_TRUE(Device::can_open_url("https://example.com/page"));
    EXPECT_FALSE(Device::can_open_url("cydia://package/com.example")); // no handler
    EXPECT_FALSE(Device::can_open_url("not a url"));
    Device::open_url("not a url");
    Device::open_url("");
    Device::open_url("https://example.com/page");
    EXPECT_EQ(env.device.state().opened_urls, (std::vector<std::string>{"https://example.com/page"}));
}

} // namespace
