#pragma once

#include "qn/platform/host_folder.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qn::platform {

// The device's file system lives under one host folder, the device root:
// the system keeps its own absolute paths ("/var/mobile/...",
// "/Library/...") and every file access maps them here, so nothing reads
// or writes outside the root.
//
// The root is $QN_DEVICE_ROOT when set, else ~/.local/share/qnvarnholt/device,
// until a ScopedDeviceRoot replaces it. Empty when neither QN_DEVICE_ROOT
// nor HOME is set: no folder is assumed then, and nothing maps.
std::filesystem::path device_root();

// The host path of an absolute device path; nothing for a path that is not
// absolute, or without a device root. ".." never climbs above the root, as
// on the device it never climbs above "/". The path may pass links: for
// messages, and for what is opened by a walk below.
std::optional<std::filesystem::path> host_path(std::string_view device_path);

// The folder at an absolute device path, reached from the device root
// without following a link on the way (see files::Folder): for the
// device's own folders, which nothing may redirect elsewhere.
std::optional<files::Folder> device_folder(std::string_view device_path, files::Folder::Missing missing,
                                           std::string& error);

// The folder of the file at an absolute device path, reached as
// device_folder reaches it, and the file's name in it.
struct DeviceFile {
    files::Folder folder;
    std::string name;
};
std::optional<DeviceFile> device_file(std::string_view device_path, files::Folder::Missing missing,
                                      std::string& error);

// What is at an absolute device path, reached as device_file reaches it:
// a link too when a folder on the way is one; missing when the way is not
// there, the path is not absolute or there is no device root.
files::Folder::Entry device_entry(std::string_view device_path);

// The whole content of the regular file at an absolute device path, of at
// most `max_bytes`, reached as device_file reaches it: a link anywhere on
// the way, the file included, is refused and nothing is read through it.
std::optional<std::string> read_device_file(std::string_view device_path, std::size_t max_bytes, std::string& error);

// Uses another device root while it lives (a test's temporary folder, an
// emulated device's folder). Installs must nest.
class ScopedDeviceRoot {
public:
    explicit ScopedDeviceRoot(std::filesystem::path root);
    ~ScopedDeviceRoot();
    ScopedDeviceRoot(const ScopedDeviceRoot&) = delete;
    ScopedDeviceRoot& operator=(const ScopedDeviceRoot&) = delete;

private:
    std::optional<std::filesystem::path> previous_;
};

} // namespace qn::platform
