/*
 * Tests Bundle lookups and image loading on a simulated device. Device paths are mapped to a host
 * folder by TemporaryDeviceRoot. A resource is found only when it is a regular file inside the
 * bundle and no link lies on the way. Pictures load as four-channel RGBA, both directly and from
 * the cache.
 */
#include "qn/platform/bundle.h"
#include "qn/platform/image.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using qn::platform::Bundle;
namespace image = qn::platform::image;

constexpr const char* kBundle = "/Library/Application Support/Test.bundle";

// env provides the simulated device state, which a test may change. root maps each device path to
// a host path through host().
struct BundleFiles : ::testing::Test {
    qn::platform::simulated::Environment env;
    qn::platform::simulated::TemporaryDeviceRoot root;

    void write(const std::string& device_path, const std::string& text) {
        // Parent folders are made first, since the stream alone cannot create them.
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
    // A folder is not a resource, even though it exists.
    EXPECT_FALSE(bundle->path_for_resource("Resource"));
    // A path climbing out of the bundle is refused, even though the target file exists.
    EXPECT_FALSE(bundle->path_for_resource("../secret.txt"));
    EXPECT_FALSE(Bundle::at("/Library/Application Support/Missing.bundle"));
}

TEST_F(BundleFiles, MainBundleIsTheDevicesAndAlwaysPresent) {
    env.device.change([](auto& state) { state.main_bundle_path = "/Applications/Host.app"; });
    EXPECT_EQ(Bundle::main().path(), "/Applications/Host.app");
}

TEST_F(BundleFiles, PicturesLoadAsRgbaWhateverTheirFileLayout) {
    // Half see-through red, written with its alpha and without.
    const cv::Mat red(2, 3, CV_8UC4, cv::Scalar(255, 0, 0, 128));
    struct Case {
        const char* name;
        image::Alpha alpha;
        cv::Vec4b read;
    };
    for (const Case& c : {Case{"/kept.png", image::Alpha::kept, {255, 0, 0, 128}},
                          Case{"/dropped.png", image::Alpha::dropped, {255, 0, 0, 255}}}) {
        const std::string path = std::string(kBundle) + c.name;
        std::filesystem::create_directories(root.host(path).parent_path());
        std::string error;
        ASSERT_TRUE(image::write_png(root.host(path), red, c.alpha, error)) << error;

        // load_cached is called twice, so both the first load and a repeated one must give the
        // same pixels.
        for (const cv::Mat& loaded : {image::load(path), image::load_cached(path), image::load_cached(path)}) {
            ASSERT_EQ(loaded.type(), CV_8UC4);
            EXPECT_EQ(loaded.size(), cv::Size(3, 2));
            EXPECT_EQ(loaded.at<cv::Vec4b>(1, 2), c.read);
        }
    }
    write("/not-a-picture.png", "text");
    EXPECT_TRUE(image::load("/not-a-picture.png").empty());
    EXPECT_TRUE(image::load("/missing.png").empty());
}

TEST_F(BundleFiles, NothingIsFoundOrLoadedThroughALink) {
    const std::string icon = std::string(kBundle) + "/Resource/icon.png";
    const std::filesystem::path outside = root.folder() / "outside";
    for (const std::string& linked : {std::string(kBundle), std::string(kBundle) + "/Resource", icon}) {
        SCOPED_TRACE(linked);
        // Each round starts from nothing, so a link left by the previous round cannot affect this
        // one.
        std::filesystem::remove_all(root.host("/Library"));
        std::filesystem::remove_all(outside);
        // What the link leads to holds a picture where the icon would be.
        const std::filesystem::path beyond =
            linked == icon ? outside / "icon.png" : outside / std::filesystem::path(icon).lexically_relative(linked);
        std::filesystem::create_directories(beyond.parent_path());
        std::string error;
        ASSERT_TRUE(image::write_png(beyond, cv::Mat(2, 2, CV_8UC4, cv::Scalar::all(255)), image::Alpha::kept, error));
        std::filesystem::create_directories(root.host(linked).parent_path());
        std::filesystem::create_symlink(linked == icon ? beyond : outside, root.host(linked));

        const auto bundle = Bundle::at(kBundle);
        // Only a bundle that is itself a link is not found. In the other two cases the bundle is
        // found but the icon is not.
        EXPECT_EQ(bundle.has_value(), linked != kBundle);
        if (bundle) {
            EXPECT_FALSE(bundle->path_for_resource("Resource/icon.png"));
        }
        EXPECT_TRUE(image::load(icon).empty());
    }
}

} // namespace
