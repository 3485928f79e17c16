#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qn::platform {

// A bundle: a folder of the device whose files are its resources. All
// paths are device paths (see device_files.h).
class Bundle {
public:
    // The running program's own bundle; always present.
    static Bundle main();
    // Nothing when no folder is at the path.
    static std::optional<Bundle> at(const std::string& device_path);

    const std::string& path() const { return path_; }
    // "CFBundleIdentifier" of its Info.plist; empty without one.
    std::string identifier() const;
    // The folder that holds the resources: the bundle itself, as bundles
    // of the device are flat.
    const std::string& resource_path() const { return path_; }
    // The full path of a resource named with its extension and any
    // subfolder ("Resource/icon.png"); nothing when the bundle lacks it.
    std::optional<std::string> path_for_resource(std::string_view name) const;

private:
    explicit Bundle(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

} // namespace qn::platform
