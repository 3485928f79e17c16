#include "qn/platform/bundle.h"
#include "qn/platform/image.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>

namespace {

using qn::platform::Bundle;
namespace image = qn::platform::image;

constexpr const char* kBundle = "/Library/Application Support/Test.bundle";

struct BundleFiles : ::testing::Test {
    qn::platform::simulated::Environment env;
    qn::platform::simulated::TemporaryDeviceRoot root;

    void write(const std::string& device_path, const std::string& text) {
        std::filesystem::create_directories(root.host(device_path).parent_path());
        std::ofstream(root.host(device_path)) << text;
    }
};

TEST_F(BundleFiles, FindsResourcesInsideTheBundleOnly) {
    write(std::string(kBundle) + "/Resource/icon.png", "x");
    write("/Library/Application Support/secret.txt", "x");
    const auto bundle = Bundle::at(kBundle);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->resource_path(), kBundle);
    EXPECT_EQ(bundle->path_for_resource("Resource/icon.png"), std::string(kBundle) + "/Resource/icon.png");
    EXPECT_FALSE(bundle->path_for_resource("Resource/missing.png"));
    EXPECT_FALSE(bundle->path_for_resource("Resource"));
    EXPECT_FALSE(bundle->path_for_resource("../secret.txt"));
    EXPECT_FALSE(Bundle::at("/Library/Application Support/Missing.bundle"));
}

TEST_F(BundleFiles, MainBundleIsTheDevicesAndAlwaysPresent) {
    env.device.change([](auto& state) { state.main_bundle_path = "/Applications/Host.app"; });
    EXPECT_EQ(Bundle::main().path(), "/Applications/Host.app");
}

TEST_F(BundleFiles, PicturesLoadAsRgbaWhateverTheirFileLayout) {
    // OpenCV writes B G R order; a red picture must come back R first.
    cv::Mat red(2, 3, CV_8UC3, cv::Scalar(0, 0, 255));
    const std::string path = std::string(kBundle) + "/red.png";
    std::filesystem::create_directories(root.host(path).parent_path());
    ASSERT_TRUE(cv::imwrite(root.host(path).string(), red));

    for (const cv::Mat& loaded : {image::load(path), image::load_cached(path), image::load_cached(path)}) {
        ASSERT_EQ(loaded.type(), CV_8UC4);
        EXPECT_EQ(loaded.size(), cv::Size(3, 2));
        EXPECT_EQ(loaded.at<cv::Vec4b>(1, 2), cv::Vec4b(255, 0, 0, 255));
    }
    write("/not-a-picture.png", "text");
    EXPECT_TRUE(image::load("/not-a-picture.png").empty());
    EXPECT_TRUE(image::load("/missing.png").empty());
}

} // namespace
