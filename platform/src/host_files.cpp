/*
 * Provides the host's file helpers: error text of the form "path: what", reading a regular file
 * whole within a byte cap, writing every byte, and replacing a file atomically. A replacement is
 * staged by Folder::stage as a hidden file in the target's folder; StagedFile then renames it over
 * the target on commit, or unlinks it when dropped uncommitted. put_aside moves a file out of the
 * way through Folder::put_aside.
 */
#include "qn/platform/host_files.h"

#include "file_descriptor.h"
#include "qn/platform/host_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qn::platform::files {

namespace fs = std::filesystem;

std::string reason(const fs::path& path, const std::string& what) {
    return path.string() + ": " + what;
}

std::string system_reason(const fs::path& path) {
    return reason(path, std::strerror(errno));
}

std::string too_large(std::size_t max_bytes) {
    return "is larger than " + std::to_string(max_bytes) + " bytes";
}

// Checks the open file itself, so a folder, device or pipe is refused whatever path it was opened
// by; with max_bytes 10, an 11-byte file fails.
std::optional<std::size_t> regular_file_size(int fd, const fs::path& path, std::size_t max_bytes, std::string& error) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = system_reason(path);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = reason(path, "is no regular file");
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
        error = reason(path, too_large(max_bytes));
        return std::nullopt;
    }
    return static_cast<std::size_t>(status.st_size);
}

std::optional<std::string> read_open_file(int fd, const fs::path& path, std::size_t max_bytes, std::string& error) {
    const auto size = regular_file_size(fd, path, max_bytes, error);
    if (!size) return std::nullopt;
    // Read up to one byte past the cap, in case the file grew since.
    std::string bytes(*size + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        // The extra byte lets an unchanged file end in one pass: 5 bytes read, then a read of 0. A
        // full buffer means the file grew; the buffer doubles up to max_bytes+1, and filling that
        // too refuses the file. With max_bytes 100 and size 40, the buffer goes 41, 82, 101.
        if (filled == bytes.size()) {
            if (bytes.size() > max_bytes) {
                error = reason(path, too_large(max_bytes));
                return std::nullopt;
            }
            bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = system_reason(path);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets ENOSPC, so the caller's errno text still says why.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Descriptor open_to_read(const fs::path& path, Links links, std::string& error) {
    // Non-blocking, so that opening a pipe cannot hang before it is refused.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0)
        error = errno == ELOOP && links == Links::Refuse ? reason(path, "is a symbolic link") : system_reason(path);
    return file;
}

std::optional<std::string> read_regular(const fs::path& path, std::size_t max_bytes, Links links, std::string& error) {
    const Descriptor file = open_to_read(path, links, error);
    if (file.get() < 0) return std::nullopt;
    return read_open_file(file.get(), path, max_bytes, error);
}

StagedFile::StagedFile(int folder, fs::path shown, std::string target, std::string temporary)
    : folder_(folder), shown_(std::move(shown)), target_(std::move(target)), temporary_(std::move(temporary)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)), shown_(std::move(other.shown_)), target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})) {}

// A moved-from file has folder -1 and no temporary, so it does nothing here; an uncommitted one
// removes its temporary.
StagedFile::~StagedFile() {
    if (!temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
    if (folder_ >= 0) ::close(folder_);
}

std::optional<StagedFile> StagedFile::create(const fs::path& target, std::string_view bytes, std::string& error) {
    if (!target.has_filename()) {
        error = reason(target, "names no file");
        return std::nullopt;
    }
    // A bare file name has an empty parent, which Folder::open takes as the current folder.
    const auto folder = Folder::open(target.parent_path(), {}, Folder::Missing::fail, error);
    if (!folder) return std::nullopt;
    return folder->stage(target.filename().string(), bytes, error);
}

bool StagedFile::commit(std::string& error) {
    // A link at the target is replaced, never followed.
    if (::renameat(folder_, temporary_.c_str(), folder_, target_.c_str()) != 0) {
        error = system_reason(shown_);
        return false;
    }
    // Cleared so the destructor does not unlink the name now at the target; after a failed rename
    // the temporary stays set and is removed on destruction.
    temporary_.clear();
    return true;
}

bool write_atomically(const fs::path& target, std::string_view bytes, std::string& error) {
    // The staged file is destroyed on return, so a failed commit leaves no temporary behind.
    auto staged = StagedFile::create(target, bytes, error);
    return staged && staged->commit(error);
}

std::optional<fs::path> put_aside(const fs::path& file, std::string& error) {
    const auto folder = Folder::open(file.parent_path(), {}, Folder::Missing::fail, error);
    if (!folder) return std::nullopt;
    const auto aside = folder->put_aside(file.filename().string(), error);
    if (!aside) return std::nullopt;
    return file.parent_path() / *aside;
}

} // namespace qn::platform::files
