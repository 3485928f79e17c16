#include "qn/platform/host_files.h"
#include "qn/platform/image.h"
#include "qn/platform/virtual/temporary_device_root.h"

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
    // Headers only: a decoder would fail on them, the size check must come first.
    const auto png = [](std::uint32_t width, std::uint32_t height) {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (const std::uint32_t side : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(side >> shift & 0xFF);
        return bytes;
    };
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\x04xx\xFF\xC0\0\x11\x08\x4e\x20\x4e\x20", 17);
    struct Case {
        std::string bytes;
        const char* error;
    };
    const std::vector<Case> cases = {
        {png(20000, 20000), "20000x20000 is larger than any screen"},
        {png(1536, 2209), "1536x2209 is larger than any screen"},
        {png(1537, 2048), "1537x2048 is larger than any screen"},
        {png(1242, 2208), "does not decode"},
        {png(2208, 1242), "does not decode"},
        {jpeg, "20000x20000 is larger than any screen"},
        {"GIF89a", "no PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_TRUE(qn::platform::image::decode_file(make("picture", c.bytes), -1, error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
