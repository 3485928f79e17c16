/*
 * Answers device questions and loads resources from a bundle that callers may switch. One instance
 * holds the bundle and its path under one mutex. The static queries reach it through instance(),
 * holding the lock only while they use the bundle. URL calls pass the text through the platform
 * string conversion and drop anything that is not a URL.
 */
#include "qn/core/device.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/bundle.h"
#include "qn/platform/device.h"
#include "qn/platform/image.h"
#include "qn/platform/services.h"
#include "qn/platform/url.h"

#include <cstdlib>
#include <mutex>

namespace qn::core {
namespace {

using fundamental::Debug;
namespace string = fundamental::string;

// The system version read as a number: "9.3.2" gives 9.3.
float system_version() {
    // strtof reads only the leading number, and unreadable text gives 0, which fails all the
    // version checks.
    return std::strtof(platform::device().system_version().c_str(), nullptr);
}

// Nothing unless the text makes a URL.
std::string url_from(const std::string& text) {
    const std::string url = string::string_from_nsstring(string::nsstring_from_string(text));
    // Empty when the converted text is not a URL, so callers can test for empty.
    return platform::is_url(url) ? url : std::string();
}

} // namespace

struct Device::PRIVATE {
    std::mutex mutex;
    std::string bundle_path;
    // Guarded by mutex together with bundle_path.
    platform::Bundle bundle = platform::Bundle::main();
};

Device::Device() : d(std::make_unique<PRIVATE>()) {}

Device::~Device() = default;

Device& Device::instance() {
    static Device device;
    return device;
}

void Device::set_bundle_path(const std::string& path) {
    Debug::instance().message(3, "set bundle path %s", path.c_str());
    {
        std::lock_guard lock(d->mutex);
        d->bundle_path = path;
    }
    init_bundle();
}

void Device::init_bundle() {
    std::lock_guard lock(d->mutex);
    // An empty path means the main bundle.
    if (d->bundle_path.empty()) {
        d->bundle = platform::Bundle::main();
        Debug::instance().message(3, "%s", "load bundle : main");
        return;
    }
    if (auto loaded = platform::Bundle::at(d->bundle_path)) {
        d->bundle = std::move(*loaded);
        Debug::instance().message(3, "load bundle : %s", d->bundle_path.c_str());
    } else {
        Debug::instance().message(3, "%s", "fail, load bundle : main");
        // A path that loads no bundle also falls back to the main bundle.
        d->bundle = platform::Bundle::main();
    }
}

bool Device::is_os_9_or_later() {
    return system_version() >= 9.0f;
}

bool Device::is_os_8_or_later() {
    return system_version() >= 8.0f;
}

bool Device::is_os_7_or_later() {
    return system_version() >= 7.0f;
}

std::string Device::platfrom() {
    return string::string_from_nsstring(string::nsstring_from_string(platform::device().model()));
}

bool Device::is_pad() {
    // A substring test on the model identifier, so "iPad2,5" matches.
    return string::string_has_key(platfrom(), "iPad");
}

bool Device::is_phone_4() {
    return string::string_has_key(platfrom(), "iPhone3");
}

cv::Mat Device::load_image_resource(const std::string& name, bool cached) {
    std::optional<std::string> path;
    {
        PRIVATE& p = *instance().d;
        std::lock_guard lock(p.mutex);
        // Only the path lookup holds the lock; the image is read after it is released.
        path = p.bundle.path_for_resource(name);
    }
    if (!path) {
        Debug::instance().message(3, "image load fail %s", name.c_str());
        return {};
    }
    return cached ? platform::image::load_cached(*path) : platform::image::load(*path);
}

std::string Device::resource() {
    PRIVATE& p = *instance().d;
    std::lock_guard lock(p.mutex);
    return p.bundle.resource_path();
}

bool Device::can_open_url(const std::string& url) {
    const std::string checked = url_from(url);
    // Text that is not a URL is refused without asking the platform.
    return !checked.empty() && platform::device().can_open_url(checked);
}

void Device::open_url(const std::string& url) {
    const std::string checked = url_from(url);
    if (!checked.empty()) platform::device().open_url(checked);
}

} // namespace qn::core
