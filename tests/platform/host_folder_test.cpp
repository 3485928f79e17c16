/*
 * Exercises Folder, which opens a folder below a base path and reads, appends to, stages, replaces
 * and removes single-named entries in it. Each case works inside a TemporaryDeviceRoot that holds
 * a base folder and, beside it, an outside folder with one file. The cases plant symbolic links,
 * FIFOs, look-alike names, full disks or a low open-file limit, then call Folder. Most cases end
 * by reading the outside file back unchanged, which shows that nothing written or removed escaped
 * the base.
 */
#include "qn/platform/host_folder.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/support/file_bytes.h"
#include "tests/support/full_disk.h"
#include "tests/support/killed_writer.h"
#include "tests/support/nested_folders.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qn::platform::files::Folder;
using qn::platform::simulated::TemporaryDeviceRoot;

// A base folder, and beside it an outside folder holding one file.
class HostFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(base);
        fs::create_directories(outside);
        std::ofstream(outside / "file") << "outside";
    }

    // Declared before base and outside so that root exists when their initializers call
    // root.folder(); members are built in declaration order.
    TemporaryDeviceRoot root;
    const fs::path base = root.folder() / "base";
    const fs::path outside = root.folder() / "outside";
};

TEST_F(HostFolderTest, ALinkInAnyComponentBelowTheBaseIsRefused) {
    for (const char* linked : {"a", "a/b", "a/b/c"}) {
        SCOPED_TRACE(linked);
        // Each pass starts from an empty base, so only one link exists at a time: at "a", then at
        // "a/b", then at "a/b/c".
        fs::remove_all(base / "a");
        // Makes only the real folders above the link, so the link is the one component of "a/b/c"
        // that is not a folder.
        fs::create_directories((base / linked).parent_path());
        fs::create_symlink(outside, base / linked);
        // Both modes must refuse: with make, a walk that followed the link would create folders
        // inside outside.
        for (const auto missing : {Folder::Missing::fail, Folder::Missing::make}) {
            std::string error;
            EXPECT_FALSE(Folder::open(base, "a/b/c", missing, error));
            // The error names the linked component as written below the base, which tells which of
            // the three components was refused.
            EXPECT_NE(error.find(std::string(linked) + ": is a symbolic link"), std::string::npos) << error;
        }
    }
    EXPECT_EQ(qn::test::read_all(outside / "file"), "outside");
    // Outside still holds exactly its one file, so make created nothing through the link.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << "nothing made outside";
}

TEST_F(HostFolderTest, TheBaseItselfMayBeALinkAndMissingFoldersAreMade) {
    // Only components below the base are checked: here the base path itself is a link and must
    // still be accepted.
    fs::create_symlink(base, root.folder() / "base-link");
    std::string error;
    const auto folder = Folder::open(root.folder() / "base-link", "x/y", Folder::Missing::make, error);
    ASSERT_TRUE(folder) << error;
    ASSERT_TRUE(folder->write_atomically("file", "inside", error)) << error;
    EXPECT_EQ(qn::test::read_all(base / "x/y/file"), "inside");
    // path() keeps the base as given, link included, rather than the folder the link resolves to.
    EXPECT_EQ(folder->path(), root.folder() / "base-link/x/y");
}

// A base that cannot be made says why, not that it is missing. (/sys
// refuses new folders even to root, as a folder the user may not write
// refuses them to the user.)
TEST_F(HostFolderTest, ABaseThatCannotBeMadeSaysWhy) {
    std::string error;
    // make must report why creating the folder failed, not the absence that caused it to try.
    EXPECT_FALSE(Folder::open("/sys/qn-folder-test/device", "", Folder::Missing::make, error));
    // rfind at position 0 tests for a prefix; the reason from the system follows it.
    EXPECT_EQ(error.rfind("/sys/qn-folder-test/device: cannot be made: ", 0), 0u) << error;
    EXPECT_EQ(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(Folder::open(root.folder() / "missing", "", Folder::Missing::fail, error));
    // With fail, a missing base gives the path followed by the system's text for ENOENT.
    EXPECT_EQ(error, (root.folder() / "missing").string() + ": No such file or directory");
}

TEST_F(HostFolderTest, NamesAreOneComponent) {
    std::string error;
    const auto folder = Folder::open(base, {}, Folder::Missing::fail, error);
    ASSERT_TRUE(folder) << error;
    // Empty, dot and dot-dot names, and any name holding a separator, are refused;
    // "../outside/file" would otherwise reach beside the base.
    for (const char* name : {"", ".", "..", "../outside/file", "a/b"}) {
        SCOPED_TRACE(name);
        error.clear();
        EXPECT_FALSE(folder->read_regular(name, 64, error));
        EXPECT_NE(error.find("names no file"), std::string::npos) << error;
        EXPECT_FALSE(folder->append(name, "x", error));
        EXPECT_FALSE(folder->remove_all(name, error));
    }
    EXPECT_EQ(qn::test::read_all(outside / "file"), "outside");
}

TEST_F(HostFolderTest, FilesThatAreLinksAreNeitherReadNorAppendedTo) {
    std::string error;
    const auto folder = Folder::open(base, {}, Folder::Missing::fail, error);
    ASSERT_TRUE(folder) << error;
    fs::create_symlink(outside / "file", base / "link");
    fs::create_directory(base / "folder");
    ::mkfifo((base / "pipe").c_str(), 0600);
    struct Case {
        const char* name;
        const char* error;
    };
    for (const Case& c : {Case{"link", "is a symbolic link"}, Case{"folder", "Is a directory"},
                          Case{"pipe", "No such device or address"}}) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(folder->append(c.name, "appended", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Reading refuses the link as well, while entry() reports the link itself without following
    // it.
    EXPECT_FALSE(folder->read_regular("link", 64, error));
    EXPECT_EQ(folder->entry("link"), Folder::Entry::link);
    EXPECT_EQ(qn::test::read_all(outside / "file"), "outside");

    // The first append creates the file; the second adds to its end.
    ASSERT_TRUE(folder->append("log", "one\n", error)) << error;
    ASSERT_TRUE(folder->append("log", "two\n", error)) << error;
    EXPECT_EQ(folder->read_regular("log", 64, error), "one\ntwo\n");
}

TEST_F(HostFolderTest, AnAppendIsWholeOrNothing) {
    std::string error;
    const auto folder = Folder::open(base, {}, Folder::Missing::fail, error);
    ASSERT_TRUE(folder) << error;
    ASSERT_TRUE(folder->append("log", "one\n", error)) << error;
    {
        // Room for part of the line only.
        const qn::test::FullDisk disk(8);
        // The line does not fit, so the append fails as a whole.
        EXPECT_FALSE(folder->append("log", "two, too long\n", error));
        EXPECT_NE(error.find("log: File too large"), std::string::npos) << error;
    }
    // The first line is intact and nothing of "two, too long" remains.
    EXPECT_EQ(qn::test::read_all(base / "log"), "one\n");
    ASSERT_TRUE(folder->append("log", "three\n", error)) << error;
    // A later append starts at the end of "one\n", with no gap or leftover bytes from the failed
    // one.
    EXPECT_EQ(qn::test::read_all(base / "log"), "one\nthree\n");
}

TEST_F(HostFolderTest, StagedFilesLeftBehindAreRemovedOnlyUnderTheExactNamesMadeForTheFile) {
    std::string error;
    const auto folder = Folder::open(base, "a", Folder::Missing::make, error);
    ASSERT_TRUE(folder) << error;
    ASSERT_TRUE(qn::test::leave_staged(*folder, "library.dylib"));
    ASSERT_TRUE(qn::test::leave_staged(*folder, "com.norvel.QNVarnholt.plist"));
    const auto inner = folder->folder("inner", Folder::Missing::make, error);
    ASSERT_TRUE(inner) << error;
    ASSERT_TRUE(qn::test::leave_staged(*inner, "library.dylib"));
    // Names like a staged file's that no writer made for "library.dylib"
    // here: a game's own, a neighbour's, and not quite the form.
    struct Kept {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const auto file = [](const fs::path& path) { std::ofstream(path) << "a game's own"; };
    // Each kept entry differs from the removed form in one way: another file's name, no leading
    // dot, five or seven characters after "staged-" instead of six, an underscore, a folder, or a
    // link.
    const std::vector<Kept> kept = {
        {".level1.staged-Level2", file},
        {"library.dylib.staged-Ab12Cd", file},
        {".library.dylib.staged-Ab12C", file},
        {".library.dylib.staged-Ab12Cd7", file},
        {".library.dylib.staged-Ab_2Cd", file},
        {".library.dylib.staged-Folder", [](const fs::path& path) { fs::create_directory(path); }},
        {".library.dylib.staged-ToLink", [&](const fs::path& path) { fs::create_symlink(outside / "file", path); }},
    };
    // Made after the staged files, so before counts every entry, kept and staged, across base and
    // inner.
    for (const Kept& each : kept) each.make(base / "a" / each.name);
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(base)) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();

    ASSERT_TRUE(folder->remove_staged("library.dylib", error)) << error;
    const std::vector<std::string> after = listing();
    // Exactly one entry goes: the staged file in "a" for "library.dylib".
    ASSERT_EQ(after.size(), before.size() - 1);
    for (const Kept& each : kept) {
        EXPECT_NE(std::find(after.begin(), after.end(), (base / "a" / each.name).string()), after.end()) << each.name;
    }
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const std::string& path) { return path.find("/inner/.library.dylib.staged-") != std::string::npos; }),
              1)
        << "only in this folder";
    ASSERT_TRUE(folder->remove_staged("com.norvel.QNVarnholt.plist", error)) << error;
    // The plist's staged file goes next, and nothing else.
    EXPECT_EQ(listing().size(), before.size() - 2);
    EXPECT_EQ(qn::test::read_all(outside / "file"), "outside");
}

TEST_F(HostFolderTest, AFolderDeeperThanTheOpenFilesAllowedIsRemoved) {
    // A chain of 1000 nested folders; the file and link below are placed in its first and second
    // levels.
    ASSERT_TRUE(qn::test::make_nested_folders(base / "deep", 1000));
    std::ofstream(base / "deep/d/file") << "inside";
    fs::create_symlink(outside, base / "deep/d/d/to-outside");
    std::string error;
    const auto folder = Folder::open(base, {}, Folder::Missing::fail, error);
    ASSERT_TRUE(folder) << error;
    bool removed = false;
    {
        // Far fewer open files than levels: a walk that holds a folder
        // open per level cannot get to the bottom.
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        // Saved so the limit can be restored whether or not the removal succeeds.
        const rlimit before = limit;
        // 64 open files against 1000 levels; only the soft limit is lowered, so setting it back
        // needs no privilege.
        limit.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        removed = folder->remove_all("deep", error);
        ::setrlimit(RLIMIT_NOFILE, &before);
    }

    EXPECT_TRUE(removed) << error;
    // symlink_status checks that the path itself is gone, without following any link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(base / "deep")));
    // The link inside the chain was removed, not followed, so outside is untouched.
    EXPECT_EQ(qn::test::read_all(outside / "file"), "outside");
}

TEST_F(HostFolderTest, RemovingAFolderRemovesLinksInsideNotWhatTheyPointAt) {
    fs::create_directories(base / "bundle/inner");
    std::ofstream(base / "bundle/inner/own") << "own";
    fs::create_symlink(outside, base / "bundle/inner/to-outside");
    fs::create_symlink(outside, base / "linked-bundle");
    std::string error;
    const auto folder = Folder::open(base, {}, Folder::Missing::fail, error);
    ASSERT_TRUE(folder) << error;

    ASSERT_TRUE(folder->remove_all("bundle", error)) << error;
    // Removing a name that is a link removes the link only, even though it points at a folder.
    ASSERT_TRUE(folder->remove_all("linked-bundle", error)) << error;
    // A name that does not exist counts as removed: the call succeeds.
    ASSERT_TRUE(folder->remove_all("missing", error)) << error;

    EXPECT_FALSE(fs::exists(fs::symlink_status(base / "bundle")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(base / "linked-bundle")));
    EXPECT_EQ(qn::test::read_all(outside / "file"), "outside");
}

TEST_F(HostFolderTest, AStagedFileReplacesALinkAtItsNameAndNeverWritesThroughIt) {
    fs::create_symlink(outside / "file", base / "library.dylib");
    std::string error;
    const auto folder = Folder::open(base, {}, Folder::Missing::fail, error);
    ASSERT_TRUE(folder) << error;
    auto staged = folder->stage("library.dylib", "fresh", error);
    ASSERT_TRUE(staged) << error;
    // commit puts a regular file in place of the link instead of writing into the file the link
    // points at.
    ASSERT_TRUE(staged->commit(error)) << error;

    EXPECT_EQ(folder->entry("library.dylib"), Folder::Entry::regular);
    EXPECT_EQ(qn::test::read_all(base / "library.dylib"), "fresh");
    // The link's target keeps its text, so "fresh" never went through the link.
    EXPECT_EQ(qn::test::read_all(outside / "file"), "outside");
}

} // namespace
