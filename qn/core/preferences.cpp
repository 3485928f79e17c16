/*
 * Keeps one property-list file's dictionary in memory behind typed getters and setters. The file
 * is read once when the object is built, setters change only the memory copy, and synchronize
 * writes the whole dictionary back. create shares one live object per path. Keys, and string
 * values when stored, pass through the platform string conversion, and one that comes out empty is
 * ignored.
 */
#include "qn/core/preferences.h"

#include "qn/core/value-conversion.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/property_list.h"

#include <map>

namespace qn::core {
namespace {

namespace plist = platform::plist;
namespace string = fundamental::string;

// Keys and texts cross as platform strings: "" is none.
std::string platform_text(const std::string& text) {
    return string::string_from_nsstring(string::nsstring_from_string(text));
}

} // namespace

struct Preferences::PRIVATE {
    std::string path;
    plist::Dictionary content;

    const plist::Value* find(const std::string& key) const {
        const std::string checked = platform_text(key);
        // An empty key finds nothing, so every getter returns its default for it.
        if (checked.empty()) return nullptr;
        const auto found = content.find(checked);
        return found == content.end() ? nullptr : &found->second;
    }

    void store(const std::string& key, plist::Value value) {
        const std::string checked = platform_text(key);
        // An empty key stores nothing.
        if (!checked.empty()) content.insert_or_assign(checked, std::move(value));
    }
};

Preferences::Preferences(const std::string& path) : d(std::make_unique<PRIVATE>()) {
    d->path = path;
    if (auto read = plist::read_file(path)) {
        // A missing file or a root that is not a dictionary leaves the store empty.
        if (auto* dictionary = read->get_if<plist::Dictionary>()) d->content = std::move(*dictionary);
    }
}

Preferences::~Preferences() = default;

std::shared_ptr<Preferences> Preferences::create(const std::string& path) {
    // Allocated once and never freed; it maps each path to a weak pointer.
    static auto* stores = new std::map<std::string, std::weak_ptr<Preferences>>;
    // While any holder keeps the store for this path alive, the same object is returned, so all
    // holders see one another's changes.
    if (auto live = (*stores)[path].lock()) return live;
    auto store = std::make_shared<Preferences>(path);
    (*stores)[path] = store;
    return store;
}

bool Preferences::get_bool(const std::string& key) const {
    const plist::Value* value = d->find(key);
    // A missing key reads as false, and the numeric getters below read it as 0.
    return value && conversion::to_bool(*value);
}

std::int32_t Preferences::get_int32(const std::string& key) const {
    const plist::Value* value = d->find(key);
    return value ? conversion::to_int32(*value) : 0;
}

std::uint32_t Preferences::get_uint32(const std::string& key) const {
    const plist::Value* value = d->find(key);
    return value ? conversion::to_uint32(*value) : 0;
}

double Preferences::get_double(const std::string& key) const {
    const plist::Value* value = d->find(key);
    return value ? conversion::to_double(*value) : 0.0;
}

std::string Preferences::get_string(const std::string& key) const {
    const plist::Value* value = d->find(key);
    // Only a stored string is returned; a number under the key reads as empty, not converted.
    const std::string* text = value ? value->get_if<std::string>() : nullptr;
    return text ? *text : std::string();
}

void Preferences::set_bool(const std::string& key, bool value) {
    d->store(key, value);
}

void Preferences::set_int32_t(const std::string& key, std::int32_t value) {
    d->store(key, value);
}

void Preferences::set_uint32(const std::string& key, std::uint32_t value) {
    d->store(key, value);
}

void Preferences::set_double(const std::string& key, double value) {
    d->store(key, value);
}

void Preferences::set_string(const std::string& key, const std::string& value) {
    const std::string checked = platform_text(value);
    // An empty value stores nothing, so the key keeps whatever it held before.
    if (!checked.empty()) d->store(key, checked);
}

bool Preferences::exist(const std::string& key) const {
    return d->find(key) != nullptr;
}

void Preferences::synchronize() {
    // Writes the whole in-memory dictionary; changes made since the last call are lost without it.
    plist::write_file(d->path, d->content);
}

} // namespace qn::core
