#pragma once

#include "qn/platform/string.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qn::fundamental {

namespace time {

// Seconds of the monotonic machine clock.
double absolute_time();
// Machine-clock ticks to seconds.
double machtime2sec(std::uint64_t ticks);

} // namespace time

namespace string {

// The RFC 4648 Base64 alphabet.
extern const std::string base64_chars;

std::string bool2string(bool value);
bool string_has_key(std::string_view text, std::string_view key);
// Strict: a text neither ends nor starts with itself.
bool string_has_ending(std::string_view text, std::string_view ending);
bool string_has_start(std::string_view text, std::string_view start);
// The text without the blanks, tabs and line ends around it.
std::string_view trimmed(std::string_view text);
std::string appending_path_component(const std::string& path, const std::string& component);
std::vector<std::string> split(const std::string& text, char delimiter);
// The text with its control characters shown escaped: printed as they
// are, they would act on a person's terminal. Control bytes (below 0x20,
// and 0x7F) and bytes 0x80 to 0x9F that are no part of a UTF-8 character
// become \xNN; the C1 controls U+0080 to U+009F become \uNNNN.
std::string control_bytes_escaped(std::string_view text);

// Decodes up to the first "=" or character outside the alphabet. When
// `well_formed` is given it tells whether the text was clean Base64:
// nothing but alphabet characters, then at most the padding that completes
// the last group of four, and no lone character in the last group.
std::string base64_decode(std::string_view text, bool* well_formed = nullptr);

// Empty for nil or an empty platform string.
std::string string_from_nsstring(const platform::StringRef& text);
// Nil for an empty string or bytes that are not UTF-8.
platform::StringRef nsstring_from_string(const std::string& text);

} // namespace string

namespace system {

// Does nothing for durations below the single-precision epsilon, negative
// durations and not-a-number.
void sleep(double seconds);
// Runs `work` once on the main queue after `delay` seconds; returns at
// once, with the id cancel_perform takes.
std::uint64_t perform(std::function<void()> work, double delay);
// Drops work handed to perform that has not started; false when it has.
bool cancel_perform(std::uint64_t id);
// Runs `work` on the main queue and waits for it (inline on the main thread).
void sync_on_main_thread(const std::function<void()>& work);
void set_ignore_sigpipe();

} // namespace system

} // namespace qn::fundamental
