#include "qn/platform/host_folder.h"

#include "file_descriptor.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qn::platform::files {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why `name` in `folder` could not be opened as a folder or file.
std::string open_failure(int folder, const fs::path& shown, const std::string& name) {
    const int cause = errno;
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
        return reason(shown, "is a symbolic link");
    }
    errno = cause;
    return system_reason(shown);
}

// A name no one is likely to have taken, as mkstemp makes them.
std::string fresh_name(std::string_view name) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string fresh(name);
    fresh += '.';
    for (int i = 0; i < 6; ++i) fresh += kLetters[random() % (sizeof kLetters - 1)];
    return fresh;
}

} // namespace

Folder::Folder(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}

Folder::Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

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
    if (missing == Missing::make) {
        std::error_code made;
        fs::create_directories(base, made);
    }
    const int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = system_reason(base);
        return std::nullopt;
    }
    std::optional<Folder> folder(Folder(fd, base));
    for (const fs::path& component : below.relative_path()) {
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
    if (::fstatat(fd_, std::string(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return Entry::missing;
    if (S_ISLNK(status.st_mode)) return Entry::link;
    return S_ISREG(status.st_mode) ? Entry::regular : Entry::other;
}

std::optional<Folder> Folder::folder(std::string_view name, Missing missing, std::string& error) const {
    if (!names_one(name, error)) return std::nullopt;
    const std::string component(name);
    const fs::path shown = path_ / component;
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
    if (!names_one(name, error)) return std::nullopt;
    const std::string component(name);
    // Non-blocking, so that opening a pipe cannot hang before it is refused.
    const Descriptor file(::openat(fd_, component.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (file.get() < 0) {
        error = open_failure(fd_, path_ / component, component);
        return std::nullopt;
    }
    return read_open_file(file.get(), path_ / component, max_bytes, error);
}

std::optional<StagedFile> Folder::stage(std::string_view name, std::string_view bytes, std::string& error) const {
    if (!names_one(name, error)) return std::nullopt;
    // Made exclusively: an existing name, a link included, is never opened,
    // and the next fresh name is tried.
    Descriptor file;
    std::string temporary;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        temporary = fresh_name(name);
        file = Descriptor(::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0 && errno != EEXIST) break;
    }
    if (file.get() < 0) {
        error = system_reason(path_);
        return std::nullopt;
    }
    const int folder = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) {
        error = system_reason(path_);
        ::unlinkat(fd_, temporary.c_str(), 0);
        return std::nullopt;
    }
    StagedFile staged(folder, path_ / name, std::string(name), temporary);
    // Readable by the other processes of the device, as a plain file there is.
    if (::fchmod(file.get(), 0644) != 0 || !write_all(file.get(), bytes) || ::fsync(file.get()) != 0 ||
        !file.close()) {
        error = system_reason(path_ / temporary);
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
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = reason(shown, "is no regular file");
        return false;
    }
    if (!write_all(file.get(), bytes)) {
        error = system_reason(shown);
        return false;
    }
    return true;
}

bool Folder::remove_all(std::string_view name, std::string& error) const {
    if (!names_one(name, error)) return false;
    const std::string component(name);
    struct stat status {};
    if (::fstatat(fd_, component.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return true;
        error = system_reason(path_ / component);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        const auto inside = folder(component, Missing::fail, error);
        if (!inside) return false;
        std::vector<std::string> names;
        {
            DIR* listing = ::fdopendir(::fcntl(inside->fd_, F_DUPFD_CLOEXEC, 0));
            if (!listing) {
                error = system_reason(inside->path_);
                return false;
            }
            // The copy shares its position with the original: start from the top.
            ::rewinddir(listing);
            while (const dirent* each = ::readdir(listing)) {
                const std::string_view entry_name = each->d_name;
                if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
            }
            ::closedir(listing);
        }
        for (const std::string& each : names) {
            if (!inside->remove_all(each, error)) return false;
        }
    }
    if (::unlinkat(fd_, component.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) {
        error = system_reason(path_ / component);
        return false;
    }
    return true;
}

std::optional<std::string> Folder::put_aside(std::string_view name, std::string& error) const {
    if (!names_one(name, error)) return std::nullopt;
    const std::string component(name);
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

} // namespace qn::platform::files
