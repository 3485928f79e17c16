#include "qn/platform/host_files.h"
#include "qn/platform/image.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/support/picture_headers.h"
#include "tests/support/progressive_jpeg.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace files = qn::platform::files;
using qn::platform::simulated::TemporaryDeviceRoot;

std::string content_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class HostFilesTest : public ::testing::Test {
protected:
    fs::path path(const std::string& name) const { return root.folder() / name; }
    fs::path make(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }

    TemporaryDeviceRoot root;
};

TEST_F(HostFilesTest, ReadsRegularFilesOnly) {
    struct Case {
        const char* name;
        std::function<fs::path()> make;
        files::Links links;
        const char* error; // empty: read
    };
    const std::vector<Case> cases = {
        {"a file", [&] { return make("plain", "bytes"); }, files::Links::Refuse, ""},
        {"a link, followed", [&] {
             fs::create_symlink(make("target", "bytes"), path("link"));
             return path("link");
         }, files::Links::Follow, ""},
        {"a link, refused", [&] {
             fs::create_symlink(make("target2", "bytes"), path("link2"));
             return path("link2");
         }, files::Links::Refuse, "is a symbolic link"},
        {"a folder", [&] {
             fs::create_directory(path("folder"));
             return path("folder");
         }, files::Links::Follow, "is no regular file"},
        {"a device", [] { return fs::path("/dev/zero"); }, files::Links::Follow, "is no regular file"},
        {"a pipe", [&] {
             ::mkfifo(path("pipe").c_str(), 0600);
             return path("pipe");
         }, files::Links::Follow, "is no regular file"},
        {"a sparse file past the cap", [&] {
             const fs::path sparse = make("sparse", "");
             fs::resize_file(sparse, std::uintmax_t{1} << 40);
             return sparse;
         }, files::Links::Follow, "is larger than 16 bytes"},
        {"a missing file", [&] { return path("missing"); }, files::Links::Follow, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto bytes = files::read_regular(c.make(), 16, c.links, error);
        if (*c.error == '\0') {
            EXPECT_EQ(bytes, "bytes");
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST_F(HostFilesTest, AStagedFileNeverFollowsALinkAndVanishesUncommitted) {
    const fs::path outside = make("outside", "outside");
    const fs::path target = path("save.bak");
    fs::create_symlink(outside, target);
    std::string error;
    {
        auto dropped = files::StagedFile::create(target, "dropped", error);
        ASSERT_TRUE(dropped);
    }
    ASSERT_TRUE(files::write_atomically(target, "new", error)) << error;

    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(content_of(target), "new");
    EXPECT_EQ(content_of(outside), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(root.folder()), fs::directory_iterator()), 2);
}

TEST_F(HostFilesTest, PutAsideNeverReplacesAKeptCopy) {
    make("prefs.corrupt", "first");
    const fs::path second = make("prefs", "second");
    std::string error;
    const auto aside = files::put_aside(second, error);
    ASSERT_TRUE(aside) << error;
    EXPECT_EQ(aside->filename(), "prefs.corrupt-2");
    EXPECT_EQ(content_of(path("prefs.corrupt")), "first");
    EXPECT_EQ(content_of(*aside), "second");
}

TEST_F(HostFilesTest, PicturesLargerThanAnyScreenAreRefusedFromTheirHeader) {
    // Headers only: decoding would fail on them, the size check must come first.
    using qn::test::jpeg_header;
    using qn::test::png_header;
    struct Case {
        std::string bytes;
        const char* error;
    };
    const std::vector<Case> cases = {
        {png_header(20000, 20000), "20000x20000 is larger than any screen"},
        {png_header(1536, 2209), "1536x2209 is larger than any screen"},
        {png_header(1537, 2048), "1537x2048 is larger than any screen"},
        {png_header(1242, 2208), "does not decode"},
        {png_header(2208, 1242), "does not decode"},
        {png_header(20000, 20000).substr(0, 24), "does not decode"},
        {jpeg_header(20000, 20000), "20000x20000 is larger than any screen"},
        {jpeg_header(1536, 2209), "1536x2209 is larger than any screen"},
        {jpeg_header(1242, 2208), "does not decode"},
        {qn::test::lying_jpeg(), "20000x20000 is larger than any screen"},
        {jpeg_header(20000, 20000).substr(0, 12), "does not decode"},
        {"GIF89a", "no PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_TRUE(qn::platform::image::decode_file(make("picture", c.bytes), error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(HostFilesTest, PicturesThatDoNotDecodeWholeAreRefused) {
    using qn::test::progressive_jpeg;
    std::string error;
    const cv::Mat most_scans = qn::platform::image::decode_file(make("picture", progressive_jpeg(100)), error);
    EXPECT_EQ(most_scans.size(), cv::Size(8, 8)) << error;

    const std::string gray = content_of(fs::path(QN_PLATFORM_TEST_DATA) / "gray.jpg");
    ASSERT_TRUE(qn::platform::image::write_png(path("whole.png"), cv::Mat(8, 8, CV_8UC4, cv::Scalar::all(90)),
                                               qn::platform::image::Alpha::kept));
    const std::string png = content_of(path("whole.png"));
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"one scan more than the limit", progressive_jpeg(101), "more than 100 scans"},
        {"one scan repeated 100,000 times", progressive_jpeg(100000, true), "more than 100 scans"},
        {"scans without their data", progressive_jpeg(3, false, false), "premature end of data segment"},
        {"a torn JPEG", gray.substr(0, gray.size() - 20), "Premature end of JPEG file"},
        {"a torn PNG", png.substr(0, png.size() - 20), "does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(qn::platform::image::decode_file(make("picture", c.bytes), error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(HostFilesTest, JpegPicturesDecodeAsRgba) {
    struct Case {
        const char* file;
        cv::Vec4b left, right;
    };
    // 16x8 pictures, each half one colour.
    for (const Case& c : {Case{"red-blue.jpg", {255, 0, 0, 255}, {0, 0, 255, 255}},
                          Case{"gray.jpg", {32, 32, 32, 255}, {224, 224, 224, 255}}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        const cv::Mat picture = qn::platform::image::decode_file(fs::path(QN_PLATFORM_TEST_DATA) / c.file, error);
        ASSERT_EQ(picture.type(), CV_8UC4) << error;
        ASSERT_EQ(picture.size(), cv::Size(16, 8));
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(picture.at<cv::Vec4b>(4, 3)[channel], c.left[channel], 3) << channel;
            EXPECT_NEAR(picture.at<cv::Vec4b>(4, 12)[channel], c.right[channel], 3) << channel;
        }
    }
}

} // namespace
