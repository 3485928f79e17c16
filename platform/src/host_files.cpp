#include "qn/platform/host_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qn::platform::files {
namespace {

namespace fs = std::filesystem;

std::string reason(const fs::path& path, const std::string& what) {
    return path.string() + ": " + what;
}

std::string system_reason(const fs::path& path) {
    return reason(path, std::strerror(errno));
}

// Closes on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> read_regular(const fs::path& path, std::size_t max_bytes, Links links, std::string& error) {
    // Non-blocking, so that opening a pipe cannot hang before it is refused.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) {
        error = errno == ELOOP && links == Links::Refuse ? reason(path, "is a symbolic link") : system_reason(path);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        error = system_reason(path);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = reason(path, "is no regular file");
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
        error = reason(path, "is larger than " + std::to_string(max_bytes) + " bytes");
        return std::nullopt;
    }
    // Read up to one byte past the cap, in case the file grew since.
    std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > max_bytes) {
                error = reason(path, "is larger than " + std::to_string(max_bytes) + " bytes");
                return std::nullopt;
            }
            bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
        }
        const ssize_t n = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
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

StagedFile::StagedFile(fs::path target, fs::path temporary)
    : target_(std::move(target)), temporary_(std::move(temporary)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})) {}

StagedFile::~StagedFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

std::optional<StagedFile> StagedFile::create(const fs::path& target, std::string_view bytes, std::string& error) {
    if (!target.has_filename()) {
        error = reason(target, "names no file");
        return std::nullopt;
    }
    // mkstemp creates with O_EXCL: an existing name, a link included, fails
    // and the next random name is tried.
    std::string temporary = target.string() + ".XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) {
        error = system_reason(target.parent_path().empty() ? fs::path(".") : target.parent_path());
        return std::nullopt;
    }
    StagedFile staged(target, temporary);
    // Readable by the other processes of the device, as a plain file there is.
    if (::fchmod(file.get(), 0644) != 0 || !write_all(file.get(), bytes) || ::fsync(file.get()) != 0 ||
        !file.close()) {
        error = system_reason(temporary);
        return std::nullopt;
    }
    return staged;
}

bool StagedFile::commit(std::string& error) {
    // A link at the target is replaced, never followed.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = system_reason(target_);
        return false;
    }
    temporary_.clear();
    return true;
}

bool write_atomically(const fs::path& target, std::string_view bytes, std::string& error) {
    auto staged = StagedFile::create(target, bytes, error);
    return staged && staged->commit(error);
}

std::optional<fs::path> put_aside(const fs::path& file, std::string& error) {
    for (int attempt = 1; attempt <= 100; ++attempt) {
        fs::path aside = file;
        aside += attempt == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno != EEXIST) {
            error = system_reason(file);
            return std::nullopt;
        }
    }
    error = reason(file, "no free name to put it aside");
    return std::nullopt;
}

} // namespace qn::platform::files
