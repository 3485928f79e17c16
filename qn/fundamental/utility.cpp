#include "qn/fundamental/utility.h"

#include "qn/platform/clock.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/thread.h"
#include "qn/platform/utf8.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <sstream>

namespace qn::fundamental {

namespace time {

double machtime2sec(std::uint64_t ticks) {
    static std::once_flag once;
    static double ratio = 1.0;
    std::call_once(once, [] {
        const platform::Timebase base = platform::clock().timebase();
        ratio = static_cast<double>(base.numer) / static_cast<double>(base.denom);
    });
    return static_cast<double>(ticks) * ratio / 1e9;
}

double absolute_time() {
    return machtime2sec(platform::clock().ticks());
}

} // namespace time

namespace string {

const std::string base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string bool2string(bool value) {
    return value ? "true" : "false";
}

bool string_has_key(std::string_view text, std::string_view key) {
    return text.find(key) != std::string_view::npos;
}

bool string_has_ending(std::string_view text, std::string_view ending) {
    return ending.size() < text.size() && text.ends_with(ending);
}

bool string_has_start(std::string_view text, std::string_view start) {
    return start.size() < text.size() && text.starts_with(start);
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string appending_path_component(const std::string& path, const std::string& component) {
    if (string_has_ending(path, "/") || string_has_start(component, "/")) return path + component;
    return path + "/" + component;
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> fields;
    std::istringstream stream(text);
    for (std::string field; std::getline(stream, field, delimiter);) fields.push_back(field);
    return fields;
}

std::string control_bytes_escaped(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    // "\\x" and two hex digits, or "\\u" and four.
    const auto escape = [&shown](char kind, unsigned value) {
        constexpr char kDigits[] = "0123456789abcdef";
        shown += '\\';
        shown += kind;
        for (int shift = kind == 'x' ? 4 : 12; shift >= 0; shift -= 4) shown += kDigits[value >> shift & 0xF];
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t next = at;
        char32_t c = 0;
        if (byte < 0x80 || !platform::utf8::decode_one(text, next, c)) {
            // A single byte: C0 controls and DEL, and C1-range bytes that
            // are no part of a UTF-8 character, which terminals take as C1.
            if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte <= 0x9f)) {
                escape('x', byte);
            } else {
                shown += text[at];
            }
            ++at;
            continue;
        }
        if (c <= 0x9f) {
            escape('u', static_cast<unsigned>(c));
        } else {
            shown.append(text.substr(at, next - at));
        }
        at = next;
    }
    return shown;
}

std::string base64_decode(std::string_view text, bool* well_formed) {
    const auto index_of = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t group = 0;
    std::size_t in_group = 0;
    std::size_t used = 0;
    for (; used < text.size(); ++used) {
        const int index = index_of(text[used]);
        if (index < 0) break;
        group = (group << 6) | static_cast<std::uint32_t>(index);
        if (++in_group == 4) {
            bytes += static_cast<char>(group >> 16);
            bytes += static_cast<char>(group >> 8);
            bytes += static_cast<char>(group);
            group = 0;
            in_group = 0;
        }
    }
    if (in_group > 0) {
        group <<= 6 * (4 - in_group);
        for (std::size_t i = 0; i + 1 < in_group; ++i) bytes += static_cast<char>(group >> (16 - 8 * i));
    }
    if (well_formed) {
        const std::size_t padding = in_group == 0 ? 0 : 4 - in_group;
        const std::string_view rest = text.substr(used);
        *well_formed = in_group != 1 && rest == std::string_view("==").substr(0, padding);
    }
    return bytes;
}

std::string string_from_nsstring(const platform::StringRef& text) {
    return text ? text->utf8() : std::string();
}

platform::StringRef nsstring_from_string(const std::string& text) {
    if (text.empty()) return nullptr;
    auto converted = platform::String::from_utf8(text);
    if (!converted) return nullptr;
    return std::make_shared<const platform::String>(std::move(*converted));
}

} // namespace string

namespace system {
namespace {

// Whole units of `seconds` × `per_second`, or 0 for anything not positive.
std::uint64_t whole_units(double seconds, double per_second) {
    if (!(seconds > 0)) return 0;
    const double units = seconds * per_second;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    return units >= static_cast<double>(max) ? max : static_cast<std::uint64_t>(units);
}

} // namespace

void sleep(double seconds) {
    if (!(std::fabs(seconds) >= FLT_EPSILON)) return;
    const std::uint64_t micros = whole_units(seconds, 1e6);
    if (micros > 0) platform::clock().sleep_for_microseconds(micros);
}

std::uint64_t perform(std::function<void()> work, double delay) {
    return platform::main_queue().post_after(whole_units(delay, 1e9), std::move(work));
}

bool cancel_perform(std::uint64_t id) {
    return platform::main_queue().cancel(id);
}

void sync_on_main_thread(const std::function<void()>& work) {
    platform::main_queue().run_and_wait(work);
}

void set_ignore_sigpipe() {
    platform::ignore_broken_pipe_signal();
}

} // namespace system

} // namespace qn::fundamental
