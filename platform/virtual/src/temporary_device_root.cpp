/*
 * Makes a fresh host folder with mkdtemp, installs it as the device root for the life of a
 * TemporaryDeviceRoot, and removes it with everything inside on destruction. Device paths map onto
 * the folder through host().
 */
#include "qn/platform/virtual/temporary_device_root.h"

#include "qn/platform/host_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qn::platform::simulated {
namespace {

// Turns a failure into a throw, so the constructor fails before installed_ is built.
std::filesystem::path made_folder() {
    std::string error;
    auto made = make_temporary_folder(error);
    if (!made) throw std::runtime_error(error);
    return *made;
}

} // namespace

std::optional<std::filesystem::path> make_temporary_folder(std::string& error) {
    const char* configured = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one.
    const std::filesystem::path parent = configured && *configured ? configured : "/tmp";
    std::string pattern = (parent / "qn-device-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place inside the string's buffer, so `pattern` holds the
    // created path afterwards.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary device root in " + parent.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return pattern;
}

bool remove_temporary_folder(const std::filesystem::path& folder, std::string& error) {
    // The folder's parent must exist. Removal goes through that parent's remove_all, by the
    // folder's last name.
    const auto parent = files::Folder::open(folder.parent_path(), {}, files::Folder::Missing::fail, error);
    return parent && parent->remove_all(folder.filename().string(), error);
}

TemporaryDeviceRoot::TemporaryDeviceRoot() : folder_(made_folder()), installed_(folder_) {}

TemporaryDeviceRoot::~TemporaryDeviceRoot() {
    // Errors are dropped because destructors are noexcept.
    std::string ignored;
    remove_temporary_folder(folder_, ignored);
}

std::filesystem::path TemporaryDeviceRoot::host(std::string_view device_path) const {
    // relative_path() drops the leading root. Without it, "/var/mobile" would replace folder_
    // under operator/ rather than land inside it.
    return folder_ / std::filesystem::path(device_path).relative_path();
}

} // namespace qn::platform::simulated
