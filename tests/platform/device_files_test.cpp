/*
 * Checks how device paths map to host paths under a settable root, and how files and libraries are
 * reached by walking from that root one component at a time. Roots come from ScopedDeviceRoot or
 * from a fresh TemporaryDeviceRoot per case, and the tests lay out files under the root's host
 * folder. A symbolic link at any component makes device_entry, read_device_file and
 * open_device_library refuse the path. ScopedLibraryLoadSeam runs a swap between the walk and the
 * load, so the last test can check that the library loaded is the one the walk opened.
 */
#include "qn/platform/device_files.h"
#include "qn/platform/device_library.h"
#include "qn/platform/host_folder.h"
#include "qn/platform/library_load_seam.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qn::platform::host_path;
using qn::platform::ScopedDeviceRoot;
using Entry = qn::platform::files::Folder::Entry;

// Each device path is normalised before it is joined to the root: "." and doubled slashes drop
// out, and ".." stops at the root. For example, "/var/mobile/../../../etc/passwd" climbs only two
// levels and lands at /tmp/device/etc/passwd. Relative and empty paths have no host path at all.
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

// Each ScopedDeviceRoot puts back the root that was set when it was made, so nested scopes unwind
// in reverse order to whatever root the test started with.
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

// Each component on the way to kArchive, and then the file itself, is replaced in turn by a link
// to a copy holding other content. A check made only at the last component would miss the links at
// the folders.
TEST(DeviceFiles, FilesAreReachedWithoutALinkAnywhereOnTheWay) {
    for (const char* linked : {"/Library", "/Library/Application Support", "/Library/Application Support/QNVarnholt.bundle",
                               "/Library/Application Support/QNVarnholt.bundle/Resource", kArchive}) {
        SCOPED_TRACE(linked);
        const qn::platform::simulated::TemporaryDeviceRoot root;
        // Where the link leads, the same file with other content.
        const fs::path outside = root.folder() / "outside";
        // The link replaces either the file itself, pointing straight at outside/tos.json, or a
        // folder, pointing at outside. In the folder case the rest of the path continues below
        // outside: for "/Library" the copy is outside/Application
        // Support/QNVarnholt.bundle/Resource/tos.json.
        const bool file = fs::path(kArchive) == linked;
        const fs::path beyond = file ? outside / "tos.json" : outside / fs::path(kArchive).lexically_relative(linked);
        fs::create_directories(beyond.parent_path());
        std::ofstream(beyond) << "outside";
        // Only the parents of the linked component are created, since the component itself has to
        // be the link.
        fs::create_directories(root.host(linked).parent_path());
        fs::create_symlink(file ? beyond : outside, root.host(linked));

        EXPECT_EQ(qn::platform::device_entry(kArchive), Entry::link);
        std::string error;
        EXPECT_FALSE(qn::platform::read_device_file(kArchive, 1024, error));
        // The error names the host path of the link that was met, not the path that was asked for.
        EXPECT_EQ(error, root.host(linked).string() + ": is a symbolic link");
        error.clear();
        EXPECT_EQ(qn::platform::open_device_library(kArchive, RTLD_NOW, error), nullptr);
        EXPECT_EQ(error, root.host(linked).string() + ": is a symbolic link");
    }
}

// A path below a regular file and a relative path both count as missing rather than as errors.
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
    // The library loader refuses a folder with the same "is no regular file" wording the readers
    // use.
    EXPECT_EQ(qn::platform::open_device_library("/Library", RTLD_NOW, error), nullptr);
    EXPECT_NE(error.find("Library: is no regular file"), std::string::npos) << error;
}

// Which of the two test libraries a handle is.
std::string which(void* library) {
    // Looks up the which_library symbol that each test library exports, and returns an empty
    // string when the handle has no such symbol.
    const auto answer = reinterpret_cast<const char* (*)()>(::dlsym(library, "which_library"));
    return answer ? answer() : "";
}

// RTLD_NOLOAD only probes whether the library is already mapped. It returns null before the first
// load and the same handle after it. That second handle takes its own reference, so both dlclose
// calls are needed before the last probe finds the library unmapped.
TEST(DeviceFiles, ALibraryLoadsThroughTheWalkAndOnlyThrough) {
    const qn::platform::simulated::TemporaryDeviceRoot root;
    constexpr const char* kLibrary = "/Library/MobileSubstrate/DynamicLibraries/test.dylib";
    fs::create_directories(root.host(kLibrary).parent_path());
    fs::copy_file(QN_INSIDE_LIBRARY, root.host(kLibrary));
    std::string error;
    EXPECT_EQ(qn::platform::open_device_library(kLibrary, RTLD_NOW | RTLD_NOLOAD, error), nullptr) << "not mapped yet";
    void* library = qn::platform::open_device_library(kLibrary, RTLD_NOW | RTLD_LOCAL, error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(which(library), "inside");
    void* again = qn::platform::open_device_library(kLibrary, RTLD_NOW | RTLD_NOLOAD, error);
    EXPECT_EQ(again, library) << "the same file, the same library";
    ::dlclose(again);
    ::dlclose(library);
    EXPECT_EQ(qn::platform::open_device_library(kLibrary, RTLD_NOW | RTLD_NOLOAD, error), nullptr) << "unmapped";
    EXPECT_EQ(qn::platform::open_device_library("/Library/missing.dylib", RTLD_NOW, error), nullptr);
    EXPECT_NE(error.find("missing.dylib"), std::string::npos) << error;
}

// A folder on the way swapped for a link to a folder outside the device
// after the walk, before the load: what is loaded is what the walk opened,
// never the library outside.
TEST(DeviceFiles, ALibrarySwappedInAfterTheWalkIsNeverLoaded) {
    // Both an inside and an outside tree hold DynamicLibraries/test.dylib, built from different
    // libraries. Only the inside tree is moved into the device as Library/MobileSubstrate, and a
    // link to the outside tree waits beside it.
    const qn::platform::simulated::TemporaryDeviceRoot root;
    constexpr const char* kLibrary = "/Library/MobileSubstrate/DynamicLibraries/test.dylib";
    const fs::path folder = root.host("/Library/MobileSubstrate");
    const fs::path inside = root.folder() / "inside", outside = root.folder() / "outside";
    for (const fs::path& place : {inside, outside}) fs::create_directories(place / "DynamicLibraries");
    fs::copy_file(QN_INSIDE_LIBRARY, inside / "DynamicLibraries/test.dylib");
    fs::copy_file(QN_OUTSIDE_LIBRARY, outside / "DynamicLibraries/test.dylib");
    fs::create_directories(folder.parent_path());
    fs::rename(inside, folder);
    const fs::path link = root.folder() / "link";
    fs::create_directory_symlink(outside, link);

    // The seam runs between the walk and the load. It moves the real folder aside and renames the
    // link into its place, so a load that resolved the path again by name would get the outside
    // library.
    const qn::platform::ScopedLibraryLoadSeam swap([&] {
        fs::rename(folder, root.folder() / "aside");
        fs::rename(link, folder);
    });
    std::string error;
    void* library = qn::platform::open_device_library(kLibrary, RTLD_NOW | RTLD_LOCAL, error);
    // This confirms the swap really happened before the load, so the "inside" answer below is not
    // just a swap that never took place.
    ASSERT_TRUE(fs::is_symlink(folder)) << "swapped before the load";
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(which(library), "inside");
    ::dlclose(library);
}

} // namespace
