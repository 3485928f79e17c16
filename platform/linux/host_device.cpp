/*
 * Describes the host machine as the device. The system version and model come from uname, the
 * bundle path from the program's short name, and the preferred languages from the locale
 * environment variables, mapped to the device's language codes.
 */
#include "host_device.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <sys/utsname.h>

namespace qn::platform::linux_host {
namespace {

utsname host_name() {
    utsname name{};
    // On failure every field is an empty string, so system_version() and model() return empty.
    if (::uname(&name) != 0) return utsname{};
    return name;
}

// "zh_TW.UTF-8" and the like name languages the way the device does: the
// language alone, Chinese by its script.
std::string device_language(std::string_view locale) {
    // Trace "zh_HK.UTF-8": the codeset goes, leaving "zh_HK", so the language is "zh" and the
    // region "_HK", giving "zh-Hant". A plain "zh" has an empty region and gets "zh-Hans".
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::string_view language = locale.substr(0, locale.find('_'));
    if (language != "zh") return std::string(language);
    const std::string_view region = locale.substr(language.size());
    return region == "_TW" || region == "_HK" || region == "_MO" ? "zh-Hant" : "zh-Hans";
}

} // namespace

std::string HostDevice::system_version() {
    return host_name().release;
}

std::string HostDevice::model() {
    return host_name().machine;
}

std::string HostDevice::main_bundle_path() {
    return std::string("/Applications/") + program_invocation_short_name + ".app";
}

// The gettext order: the LANGUAGE list, else the one locale of messages.
std::vector<std::string> HostDevice::preferred_languages() {
    std::vector<std::string> languages;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        for (std::string_view rest = value ? value : ""; !rest.empty();) {
            const std::string_view locale = rest.substr(0, rest.find(':'));
            // Drops the colon as well; on the last entry, min keeps the removal within the view.
            rest.remove_prefix(std::min(rest.size(), locale.size() + 1));
            if (!locale.empty() && locale != "C" && locale != "POSIX") languages.push_back(device_language(locale));
        }
        // The first variable that yields a usable locale wins; C and POSIX count as none.
        if (!languages.empty()) return languages;
    }
    return {"en"};
}

} // namespace qn::platform::linux_host
