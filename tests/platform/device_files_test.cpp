#include "qn/platform/device_files.h"
#include "qn/platform/host_folder.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qn::platform::host_path;
using qn::platform::ScopedDeviceRoot;
using Entry = qn::platform::files::Folder::Entry;

TEST(DeviceFiles, DevicePathsMapUnderTheRoot) {
    const ScopedDeviceRoot root("/tmp/device");
    struct Case {
        const char* device;
        const char* host;
    };
    for (const Case& c : {
             Case{"/Library/Application Support/QNVarnholt.bundle", "/tmp/device/Library/Application Support/QNVarnholt.bundle"},
             Case{"/var/mobile/./Library//Preferences", "/tmp/device/var/mobile/Library/Preferences"},
             Case{"/var/mobile/../../../etc/passwd", "/tmp/device/etc/passwd"},
             Case{"/", "/tmp/device/"},
         }) {
        EXPECT_EQ(host_path(c.device), std::filesystem::path(c.host)) << c.device;
    }
    EXPECT_FALSE(host_path("var/mobile"));
    EXPECT_FALSE(host_path(""));
}

TEST(DeviceFiles, ScopedRootsNest) {
    const auto before = qn::platform::device_root();
    {
        const ScopedDeviceRoot outer("/outer");
        {
            const ScopedDeviceRoot inner("/inner");
            EXPECT_EQ(qn::platform::device_root(), "/inner");
        }
        EXPECT_EQ(qn::platform::device_root(), "/outer");
    }
    EXPECT_EQ(qn::platform::device_root(), before);
}

constexpr const char* kArchive = "/Library/Application Support/QNVarnholt.bundle/Resource/tos.json";

TEST(DeviceFiles, FilesAreReachedWithoutALinkAnywhereOnTheWay) {
    for (const char* linked : {"/Library", "/Library/Application Support", "/Library/Application Support/QNVarnholt.bundle",
                               "/Library/Application Support/QNVarnholt.bundle/Resource", kArchive}) {
        SCOPED_TRACE(linked);
        const qn::platform::simulated::TemporaryDeviceRoot root;
        // Where the link leads, the same file with other content.
        const fs::path outside = root.folder() / "outside";
        const bool file = fs::path(kArchive) == linked;
        const fs::path beyond = file ? outside / "tos.json" : outside / fs::path(kArchive).lexically_relative(linked);
        fs::create_directories(beyond.parent_path());
        std::ofstream(beyond) << "outside";
        fs::create_directories(root.host(linked).parent_path());
        fs::create_symlink(file ? beyond : outside, root.host(linked));

        EXPECT_EQ(qn::platform::device_entry(kArchive), Entry::link);
        std::string error;
        EXPECT_FALSE(qn::platform::read_device_file(kArchive, 1024, error));
        EXPECT_EQ(error, root.host(linked).string() + ": is a symbolic link");
        error.clear();
        EXPECT_FALSE(qn::platform::walked_host_path(kArchive, error));
        EXPECT_EQ(error, root.host(linked).string() + ": is a symbolic link");
    }
}

TEST(DeviceFiles, WhatIsAtADevicePath) {
    const qn::platform::simulated::TemporaryDeviceRoot root;
    fs::create_directories(root.host(kArchive).parent_path());
    std::ofstream(root.host(kArchive)) << "{}";
    struct Case {
        std::string device_path;
        Entry entry;
    };
    for (const Case& c : {Case{kArchive, Entry::regular}, Case{"/Library/Application Support", Entry::folder},
                          Case{"/", Entry::folder}, Case{"/Library/missing/tos.json", Entry::missing},
                          Case{std::string(kArchive) + "/below", Entry::missing}, Case{"Library", Entry::missing}}) {
        EXPECT_EQ(qn::platform::device_entry(c.device_path), c.entry) << c.device_path;
    }
    std::string error;
    EXPECT_EQ(qn::platform::read_device_file(kArchive, 1024, error), "{}") << error;
    EXPECT_EQ(qn::platform::walked_host_path(kArchive, error), root.host(kArchive)) << error;
    EXPECT_FALSE(qn::platform::walked_host_path("/Library", error));
    EXPECT_NE(error.find("Library: is no regular file"), std::string::npos) << error;
}

} // namespace
