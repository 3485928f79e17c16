#include "qn/platform/device_files.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace qn::platform {
namespace {

std::mutex root_mutex;
std::optional<std::filesystem::path> installed_root;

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
    return files::Folder::open(root, normal.relative_path(), missing, error);
}

std::optional<DeviceFile> device_file(std::string_view device_path, files::Folder::Missing missing,
                                      std::string& error) {
    const std::filesystem::path normal = std::filesystem::path(device_path).lexically_normal();
    if (!normal.has_filename()) {
        error = std::string(device_path) + ": names no file";
        return std::nullopt;
    }
    auto folder = device_folder(normal.parent_path().string(), missing, error);
    if (!folder) return std::nullopt;
    return DeviceFile{std::move(*folder), normal.filename().string()};
}

ScopedDeviceRoot::ScopedDeviceRoot(std::filesystem::path root) {
    std::lock_guard lock(root_mutex);
    previous_ = std::exchange(installed_root, std::move(root));
}

ScopedDeviceRoot::~ScopedDeviceRoot() {
    std::lock_guard lock(root_mutex);
    installed_root = std::move(previous_);
}

} // namespace qn::platform
