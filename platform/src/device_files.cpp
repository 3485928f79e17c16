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
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local/share/qnvarnholt/device";
}

} // namespace

std::filesystem::path device_root() {
    std::lock_guard lock(root_mutex);
    return installed_root ? *installed_root : default_root();
}

std::optional<std::filesystem::path> host_path(std::string_view device_path) {
    if (device_path.empty() || device_path.front() != '/') return std::nullopt;
    // Normalising an absolute path folds every ".." at "/" into "/".
    const std::filesystem::path normal = std::filesystem::path(device_path).lexically_normal();
    return device_root() / normal.relative_path();
}

std::optional<files::Folder> device_folder(std::string_view device_path, files::Folder::Missing missing,
                                           std::string& error) {
    if (device_path.empty() || device_path.front() != '/') {
        error = std::string(device_path) + ": no device path";
        return std::nullopt;
    }
    const std::filesystem::path normal = std::filesystem::path(device_path).lexically_normal();
    return files::Folder::open(device_root(), normal.relative_path(), missing, error);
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
