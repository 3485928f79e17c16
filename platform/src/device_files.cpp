/*
 * Maps absolute device paths onto a folder tree on the host and opens files and folders there. The
 * root comes from a ScopedDeviceRoot while one is installed, else from QN_DEVICE_ROOT, else from a
 * folder under HOME; an empty root makes every lookup below fail. Paths are normalised first, so
 * ".." cannot climb above the root, and device_folder, device_file and device_entry then walk
 * below it through files::Folder one component at a time.
 */
#include "qn/platform/device_files.h"

#include "file_descriptor.h"

#include <cstdlib>
#include <iterator>
#include <mutex>
#include <utility>

namespace qn::platform {
namespace {

std::mutex root_mutex;
// Set only by ScopedDeviceRoot, under root_mutex; while it is empty the environment decides.
std::optional<std::filesystem::path> installed_root;

// Reads the environment on every call, so a change to QN_DEVICE_ROOT or HOME takes effect at once;
// an empty path means no root.
std::filesystem::path default_root() {
    if (const char* configured = std::getenv("QN_DEVICE_ROOT"); configured && *configured) return configured;
    // Never a folder every user of the host shares.
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::filesystem::path(home) / ".local/share/qnvarnholt/device";
}

constexpr const char* kNoRoot = "no device root: neither QN_DEVICE_ROOT nor HOME is set";

} // namespace

std::filesystem::path device_root() {
    std::lock_guard lock(root_mutex);
    return installed_root ? *installed_root : default_root();
}

// Only joins paths: nothing is opened or checked on disk. For "/a/../../b" the normal form is
// "/b", giving root/b.
std::optional<std::filesystem::path> host_path(std::string_view device_path) {
    if (device_path.empty() || device_path.front() != '/') return std::nullopt;
    const std::filesystem::path root = device_root();
    if (root.empty()) return std::nullopt;
    // Normalising an absolute path folds every ".." at "/" into "/".
    const std::filesystem::path normal = std::filesystem::path(device_path).lexically_normal();
    return root / normal.relative_path();
}

std::optional<files::Folder> device_folder(std::string_view device_path, files::Folder::Missing missing,
                                           std::string& error) {
    if (device_path.empty() || device_path.front() != '/') {
        error = std::string(device_path) + ": no device path";
        return std::nullopt;
    }
    const std::filesystem::path root = device_root();
    if (root.empty()) {
        error = kNoRoot;
        return std::nullopt;
    }
    const std::filesystem::path normal = std::filesystem::path(device_path).lexically_normal();
    // Folder::open walks the relative part one folder at a time and refuses a symbolic link at any
    // of them.
    return files::Folder::open(root, normal.relative_path(), missing, error);
}

std::optional<DeviceFile> device_file(std::string_view device_path, files::Folder::Missing missing,
                                      std::string& error) {
    const std::filesystem::path normal = std::filesystem::path(device_path).lexically_normal();
    // A trailing slash leaves no file name, so "/a/b/" is refused, as is "/"; a relative path
    // passes here and then fails in device_folder.
    if (!normal.has_filename()) {
        error = std::string(device_path) + ": names no file";
        return std::nullopt;
    }
    auto folder = device_folder(normal.parent_path().string(), missing, error);
    if (!folder) return std::nullopt;
    return DeviceFile{std::move(*folder), normal.filename().string()};
}

files::Folder::Entry device_entry(std::string_view device_path) {
    using Entry = files::Folder::Entry;
    std::string error;
    auto folder = device_folder("/", files::Folder::Missing::fail, error);
    // Any failure, an unset root or a relative path included, reads as missing.
    if (!folder || device_path.empty() || device_path.front() != '/') return Entry::missing;
    const std::filesystem::path below = std::filesystem::path(device_path).lexically_normal().relative_path();
    for (auto component = below.begin(); component != below.end(); ++component) {
        const std::string name = component->string();
        if (name.empty()) continue;
        const Entry entry = folder->entry(name);
        // A link is reported as it is and never followed; for "/a/b", "a" must be a folder and the
        // entry of "b" is returned.
        if (std::next(component) == below.end() || entry == Entry::link) return entry;
        if (entry != Entry::folder) return Entry::missing;
        folder = folder->folder(name, files::Folder::Missing::fail, error);
        if (!folder) return Entry::missing;
    }
    // Reached when the last component is empty, as for "/", or for "/a/" when a is a folder.
    return Entry::folder;
}

std::optional<std::string> read_device_file(std::string_view device_path, std::size_t max_bytes, std::string& error) {
    const auto file = device_file(device_path, files::Folder::Missing::fail, error);
    if (!file) return std::nullopt;
    return file->folder.read_regular(file->name, max_bytes, error);
}

ScopedDeviceRoot::ScopedDeviceRoot(std::filesystem::path root) {
    std::lock_guard lock(root_mutex);
    // Each destructor puts back the root it found, so nested scopes must end in the reverse order
    // they began.
    previous_ = std::exchange(installed_root, std::move(root));
}

ScopedDeviceRoot::~ScopedDeviceRoot() {
    std::lock_guard lock(root_mutex);
    installed_root = std::move(previous_);
}

} // namespace qn::platform
