#pragma once

#include "qn/platform/system_log.h"

#include <functional>
#include <string>
#include <string_view>

namespace qn::emulator {

// The text of a system log line, without the thread and time before it.
std::string_view logged_text(std::string_view line);

// A system log that says each problem reported to it at once, as
// "problem: TEXT", and keeps no other line: for the time before a session
// watches the system (the device finding problems while it installs).
class SaidProblems final : public platform::SystemLog {
public:
    explicit SaidProblems(std::function<void(const std::string&)> say) : say_(std::move(say)) {}
    void write(std::string_view) override {}
    void report(std::string_view line) override { say_("problem: " + std::string(logged_text(line))); }

private:
    std::function<void(const std::string&)> say_;
};

} // namespace qn::emulator
