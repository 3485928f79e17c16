/*
 * Wraps a device path to a folder and looks up files inside it. identifier reads the bundle
 * identifier from the bundle's Info.plist. path_for_resource returns a path only when it names a
 * regular file that stays inside the bundle on the host.
 */
#include "qn/platform/bundle.h"

#include "qn/platform/device.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_folder.h"
#include "qn/platform/property_list.h"
#include "qn/platform/services.h"

#include <filesystem>

namespace qn::platform {

Bundle Bundle::main() {
    return Bundle(device().main_bundle_path());
}

std::optional<Bundle> Bundle::at(const std::string& device_path) {
    // A missing path or a regular file gives no bundle.
    if (device_entry(device_path) != files::Folder::Entry::folder) return std::nullopt;
    return Bundle(device_path);
}

std::string Bundle::identifier() const {
    const auto info = path_for_resource("Info.plist");
    const auto content = info ? plist::read_file(*info) : std::nullopt;
    const auto* dictionary = content ? content->get_if<plist::Dictionary>() : nullptr;
    // Any missing step, whether no Info.plist, an unreadable file, a non-dictionary or no string
    // under the key, gives an empty string.
    if (!dictionary) return {};
    const auto found = dictionary->find("CFBundleIdentifier");
    const auto* name = found == dictionary->end() ? nullptr : found->second.get_if<std::string>();
    return name ? *name : std::string();
}

std::optional<std::string> Bundle::path_for_resource(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    std::string full = path_;
    // A slash is added only when needed, so "/a" and "/a/" both give "/a/Info.plist".
    if (full.empty() || full.back() != '/') full += '/';
    full += name;
    if (device_entry(full) != files::Folder::Entry::regular) return std::nullopt;
    // A name that climbs out of the bundle is no resource of it.
    const auto host = host_path(full);
    const auto inside = host_path(path_);
    const auto relative = inside ? host->lexically_relative(*inside) : std::filesystem::path();
    // An empty result (no common base) and a leading "..", as for a name like "../other/x", both
    // reject the name.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return full;
}

} // namespace qn::platform
