/*
 * Works through an open folder descriptor rather than a path: each Folder owns one descriptor and
 * names entries relative to it with the *at calls, keeping the path only for messages. Folders
 * below a base, and the files in them, are opened with O_NOFOLLOW, so a symbolic link below the
 * base is refused. Writes are staged under a fresh hidden name and renamed into place by
 * StagedFile. remove_all empties a tree by removing what it can and lifting the rest one level up,
 * and lock takes a non-blocking exclusive flock.
 */
#include "qn/platform/host_folder.h"

#include "file_descriptor.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qn::platform::files {
namespace {

namespace fs = std::filesystem;

// O_NOFOLLOW together with O_DIRECTORY makes a link or a non-folder fail to open.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why `name` in `folder` could not be opened as a folder or file.
std::string open_failure(int folder, const fs::path& shown, const std::string& name) {
    // Kept because the fstatat that checks for a link may change errno.
    const int cause = errno;
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
        return reason(shown, "is a symbolic link");
    }
    errno = cause;
    return system_reason(shown);
}

constexpr std::string_view kStagedMark = ".staged-";
constexpr std::size_t kStagedRandom = 6;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string random_letters(std::size_t count) {
    // Seeded once per thread; the modulo is 62, the letters and digits of kLetters without its
    // closing NUL.
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) letters += kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

// The name stage() makes for `name` before the random letters: a hidden
// name that says whose it is, ".<name>.staged-".
std::string staged_prefix(std::string_view name) {
    return "." + std::string(name) + std::string(kStagedMark);
}

// A name no one is likely to have taken, as mkstemp makes them.
std::string fresh_name(std::string_view name) {
    return staged_prefix(name) + random_letters(kStagedRandom);
}

bool is_staged_name_of(std::string_view found, std::string_view name) {
    const std::string prefix = staged_prefix(name);
    // Matches only what fresh_name makes for this name: for "cfg", that is ".cfg.staged-" followed
    // by exactly six of kLetters, 18 characters in all.
    return found.size() == prefix.size() + kStagedRandom && found.starts_with(prefix) &&
           found.substr(prefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

// What a file of this type is, for a message; empty for a regular file
// or a link, which a staged file may replace.
std::string_view irreplaceable(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISFIFO(mode)) return "is a pipe";
    if (S_ISSOCK(mode)) return "is a socket";
    return {};
}

} // namespace

Folder::Folder(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}

Folder::Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

// Closes its own descriptor before taking the other's; the other is left at -1, so its destructor
// closes nothing.
Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<Folder> Folder::open(const fs::path& base, const fs::path& below, Missing missing, std::string& error) {
    std::error_code made;
    if (missing == Missing::make) fs::create_directories(base, made);
    // The base itself is opened without O_NOFOLLOW and may be reached through links; only what
    // lies below it is refused as a link. An empty base opens the current folder.
    const int fd = ::open(base.empty() ? "." : base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A base that could not be made says why (permission denied, say),
        // not that it is missing.
        error = made ? reason(base, "cannot be made: " + made.message()) : system_reason(base);
        return std::nullopt;
    }
    std::optional<Folder> folder(Folder(fd, base));
    for (const fs::path& component : below.relative_path()) {
        // Empty and "." components are skipped, so "a/./b" opens a and then b; a ".." reaches
        // names_one and is refused.
        if (component.empty() || component == ".") continue;
        folder = folder->folder(component.string(), missing, error);
        if (!folder) return std::nullopt;
    }
    return folder;
}

bool Folder::names_one(std::string_view name, std::string& error) const {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
        error = reason(path_ / name, "names no file in " + path_.string());
        return false;
    }
    return true;
}

Folder::Entry Folder::entry(std::string_view name) const {
    struct stat status {};
    // Does not follow links; any fstatat failure, not only a missing name, reads as missing.
    if (::fstatat(fd_, std::string(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return Entry::missing;
    if (S_ISLNK(status.st_mode)) return Entry::link;
    if (S_ISDIR(status.st_mode)) return Entry::folder;
    return S_ISREG(status.st_mode) ? Entry::regular : Entry::other;
}

std::optional<Folder> Folder::folder(std::string_view name, Missing missing, std::string& error) const {
    if (!names_one(name, error)) return std::nullopt;
    const std::string component(name);
    const fs::path shown = path_ / component;
    // An existing entry of that name is accepted here; the open below refuses it unless it is a
    // real folder.
    if (missing == Missing::make && ::mkdirat(fd_, component.c_str(), 0755) != 0 && errno != EEXIST) {
        error = system_reason(shown);
        return std::nullopt;
    }
    const int fd = ::openat(fd_, component.c_str(), kFolderFlags);
    if (fd < 0) {
        error = open_failure(fd_, shown, component);
        return std::nullopt;
    }
    return Folder(fd, shown);
}

std::optional<std::string> Folder::read_regular(std::string_view name, std::size_t max_bytes,
                                                std::string& error) const {
    const Descriptor file = open_no_link(name, error);
    if (file.get() < 0) return std::nullopt;
    return read_open_file(file.get(), path_ / std::string(name), max_bytes, error);
}

Descriptor Folder::open_regular(std::string_view name, std::string& error) const {
    Descriptor file = open_no_link(name, error);
    if (file.get() < 0) return file;
    // The cap is the largest size_t, so only the regular-file test can fail.
    if (!regular_file_size(file.get(), path_ / std::string(name), std::numeric_limits<std::size_t>::max(), error))
        return Descriptor();
    return file;
}

Descriptor Folder::open_no_link(std::string_view name, std::string& error) const {
    if (!names_one(name, error)) return Descriptor();
    const std::string component(name);
    // Non-blocking, so that opening a pipe cannot hang before it is refused.
    Descriptor file(::openat(fd_, component.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (file.get() < 0) error = open_failure(fd_, path_ / component, component);
    return file;
}

std::optional<StagedFile> Folder::stage(std::string_view name, std::string_view bytes, std::string& error) const {
    if (!names_one(name, error)) return std::nullopt;
    const std::string target(name);
    const fs::path shown = path_ / target;
    struct stat status {};
    // A missing target is allowed; a regular file or link there is replaced by commit's rename.
    if (::fstatat(fd_, target.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const std::string_view kind = irreplaceable(status.st_mode); !kind.empty()) {
            error = reason(shown, std::string(kind));
            return std::nullopt;
        }
    }
    // Made exclusively: an existing name, a link included, is never opened,
    // and the next fresh name is tried.
    Descriptor file;
    std::string temporary;
    // Only a name that is already taken is retried, at most 100 times; any other error ends the
    // loop.
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        temporary = fresh_name(name);
        file = Descriptor(::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0 && errno != EEXIST) break;
    }
    // Said of the target: whichever temporary failed, the problem is the same.
    if (file.get() < 0) {
        error = system_reason(shown);
        return std::nullopt;
    }
    // The StagedFile gets its own copy of the folder descriptor, so it outlives this Folder; until
    // it exists, the temporary has to be unlinked here.
    const int folder = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) {
        error = system_reason(shown);
        ::unlinkat(fd_, temporary.c_str(), 0);
        return std::nullopt;
    }
    StagedFile staged(folder, shown, target, temporary);
    // Readable by the other processes of the device, as a plain file there is.
    if (::fchmod(file.get(), 0644) != 0 || !write_all(file.get(), bytes) || ::fsync(file.get()) != 0 ||
        !file.close()) {
        // Any failure of the mode change, write, fsync or close ends here, and staged's destructor
        // removes the temporary. The fsync runs before commit's rename, so the new name never
        // points at unwritten content.
        error = system_reason(shown);
        return std::nullopt;
    }
    return staged;
}

bool Folder::write_atomically(std::string_view name, std::string_view bytes, std::string& error) const {
    auto staged = stage(name, bytes, error);
    return staged && staged->commit(error);
}

bool Folder::append(std::string_view name, std::string_view bytes, std::string& error) const {
    if (!names_one(name, error)) return false;
    const std::string component(name);
    const fs::path shown = path_ / component;
    // Non-blocking: a pipe put in its place must not hang the writer.
    const Descriptor file(
        ::openat(fd_, component.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644));
    if (file.get() < 0) {
        error = open_failure(fd_, shown, component);
        return false;
    }
    struct stat status {};
    // Checked on the opened file: O_NOFOLLOW refuses a link, and this refuses a folder, device or
    // pipe. The size taken here is what a failed write is cut back to.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = reason(shown, "is no regular file");
        return false;
    }
    // One write in the usual case; a part written before the disk filled
    // is cut off again, so no reader meets half a record.
    if (!write_all(file.get(), bytes)) {
        error = system_reason(shown);
        // ftruncate is retried only while it is interrupted; its own failure is not reported.
        while (::ftruncate(file.get(), status.st_size) != 0 && errno == EINTR) {}
        return false;
    }
    return true;
}

bool Folder::remove_all(std::string_view name, std::string& error) const {
    if (!names_one(name, error)) return false;
    const std::string component(name);
    struct stat status {};
    if (::fstatat(fd_, component.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // A name that is already missing counts as removed.
        if (errno == ENOENT) return true;
        error = system_reason(path_ / component);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        const auto inside = folder(component, Missing::fail, error);
        // The folder must be emptied before AT_REMOVEDIR can remove it.
        if (!inside || !inside->empty_out(error)) return false;
    }
    if (::unlinkat(fd_, component.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) {
        error = system_reason(path_ / component);
        return false;
    }
    return true;
}

bool Folder::empty_out(std::string& error) const {
    // Each pass removes what it can and lifts the rest one level: a tree
    // of depth d is gone after at most d passes.
    for (bool found = true; found;) {
        found = false;
        // After the first failure, removed stops any further removals, but the listing still runs
        // to its end.
        bool removed = true;
        const bool listed = each_name(
            [&](const std::string& name) {
                found = true;
                if (removed) removed = remove_or_lift(name, error);
            },
            error);
        // For a folder holding a, which holds only a file f: the first pass lifts f up beside a
        // under a ".removing-" name, a later pass removes both, and the loop ends on a pass that
        // finds nothing.
        if (!listed || !removed) return false;
    }
    return true;
}

bool Folder::remove_or_lift(const std::string& name, std::string& error) const {
    struct stat status {};
    if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return true;
        error = system_reason(path_ / name);
        return false;
    }
    const int flags = S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0;
    if (::unlinkat(fd_, name.c_str(), flags) == 0 || errno == ENOENT) return true;
    // Only a folder that is not empty gets lifted; systems report that case with ENOTEMPTY or
    // EEXIST.
    if (flags == 0 || (errno != ENOTEMPTY && errno != EEXIST)) {
        error = system_reason(path_ / name);
        return false;
    }
    const auto inside = folder(name, Missing::fail, error);
    if (!inside) return false;
    bool lifted = true;
    const bool listed = inside->each_name(
        [&](const std::string& each) {
            if (!lifted) return;
            // Under a fresh name: it may be taken here.
            for (int attempt = 0; attempt < 100; ++attempt) {
                const std::string up = ".removing-" + random_letters(kStagedRandom);
                // RENAME_NOREPLACE fails with EEXIST rather than replace an entry here; a child
                // that is already gone counts as moved.
                if (::renameat2(inside->fd_, each.c_str(), fd_, up.c_str(), RENAME_NOREPLACE) == 0 || errno == ENOENT)
                    return;
                if (errno != EEXIST) break;
            }
            error = system_reason(inside->path_ / each);
            lifted = false;
        },
        error);
    // True once the children have moved up; the folder itself stays, for the caller's next pass to
    // remove.
    return listed && lifted;
}

bool Folder::each_name(const std::function<void(const std::string&)>& each, std::string& error) const {
    // A listing of its own, so that no other listing of this folder moves
    // its position.
    const int listed = ::openat(fd_, ".", kFolderFlags);
    // fdopendir takes over the new descriptor, so closedir closes it and fd_ stays open; it is
    // closed here only when fdopendir fails.
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        error = system_reason(path_);
        if (listed >= 0) ::close(listed);
        return false;
    }
    int failure = 0;
    for (;;) {
        // Cleared first so that a null from readdir can tell the end of the folder from an error.
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            failure = errno;
            break;
        }
        const std::string name = entry->d_name;
        // The callback may add or remove entries during the listing; whether the listing sees them
        // is up to readdir.
        if (name != "." && name != "..") each(name);
    }
    ::closedir(listing);
    if (failure != 0) {
        errno = failure;
        error = system_reason(path_);
        return false;
    }
    return true;
}

std::optional<std::string> Folder::put_aside(std::string_view name, std::string& error) const {
    if (!names_one(name, error)) return std::nullopt;
    const std::string component(name);
    // Tries "name.corrupt", then "name.corrupt-2" up to "name.corrupt-100"; an earlier set-aside
    // file is never replaced.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside =
            component + (attempt == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(attempt));
        if (::renameat2(fd_, component.c_str(), fd_, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno != EEXIST) {
            error = system_reason(path_ / component);
            return std::nullopt;
        }
    }
    error = reason(path_ / component, "no free name to put it aside");
    return std::nullopt;
}

bool Folder::remove_staged(std::string_view name, std::string& error) const {
    if (!names_one(name, error)) return false;
    bool removed = true;
    const bool listed = each_name(
        [&](const std::string& found) {
            // Only regular files are removed, so a folder or link that matches the pattern is left
            // in place.
            if (!is_staged_name_of(found, name) || entry(found) != Entry::regular) return;
            // The listing goes on after a failure, and the error kept is the last one.
            if (::unlinkat(fd_, found.c_str(), 0) != 0 && errno != ENOENT) {
                error = system_reason(path_ / found);
                removed = false;
            }
        },
        error);
    return listed && removed;
}

bool Folder::lock() const {
    // False when another open file holds the lock, or on any error; the lock lasts while this
    // Folder's descriptor stays open.
    return ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

} // namespace qn::platform::files
