#include "qn/fundamental/debug.h"

#include "qn/platform/clock.h"
#include "qn/platform/exception.h"
#include "qn/platform/services.h"
#include "qn/platform/system_log.h"
#include "qn/platform/thread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace qn::fundamental {
namespace {

constexpr std::size_t kBufferSize = 8224;
constexpr std::size_t kFormatLimit = kBufferSize - 1; // so a text is cut at 8222 characters
constexpr unsigned kMaxFrames = 128;
constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::string line_prefix() {
    const platform::WallTime now = platform::clock().wall_time();
    const std::time_t seconds = static_cast<std::time_t>(now.seconds);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char clock_text[16] = {};
    std::strftime(clock_text, sizeof clock_text, "%H:%M:%S", &local);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%u @ %s.%06d: ",
                  static_cast<unsigned>(static_cast<std::uint32_t>(platform::current_thread_handle())), clock_text,
                  static_cast<int>(now.microseconds));
    return prefix;
}

std::string format_line(const char* format, va_list arguments) {
    std::array<char, kBufferSize> text{};
    std::vsnprintf(text.data(), kFormatLimit, format, arguments);
    return line_prefix() + text.data();
}

void on_terminate() {
    Debug& debug = Debug::instance();
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            debug.exception(error);
        } catch (...) {
            debug.message(5, "%s", "uncaught exception of unknown type");
        }
    }
    debug.message(5, "%s", debug.callstack(kMaxFrames).c_str());
    std::abort();
}

void on_fatal_signal(int signal_number) {
    Debug& debug = Debug::instance();
    debug.message(5, "signal %d", signal_number);
    debug.message(5, "%s", debug.callstack(kMaxFrames).c_str());
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

} // namespace

struct Debug::PRIVATE {
    std::atomic<bool> enable{false};
    std::atomic<int> level{0};
    std::terminate_handler previous_terminate = nullptr;
    std::array<void (*)(int), kFatalSignals.size()> previous_signals{};
    bool reporter_installed = false;
};

Debug::Debug() : d(std::make_unique<PRIVATE>()) {}
Debug::~Debug() = default;

Debug& Debug::instance() {
    static Debug debug;
    return debug;
}

void Debug::set_enable(bool enable) { d->enable.store(enable, std::memory_order_relaxed); }
void Debug::set_level(int level) { d->level.store(level, std::memory_order_relaxed); }
bool Debug::enabled() const { return d->enable.load(std::memory_order_relaxed); }

void Debug::message(int level, const char* format, ...) {
    if (!d->enable.load(std::memory_order_relaxed) || level < d->level.load(std::memory_order_relaxed)) return;
    va_list arguments;
    va_start(arguments, format);
    const std::string line = format_line(format, arguments);
    va_end(arguments);
    platform::system_log().write(line);
}

void Debug::report(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string line = format_line(format, arguments);
    va_end(arguments);
    platform::system_log().report(line);
}

void Debug::exception(const std::exception& error) {
    message(5, "%s", error.what());
}

void Debug::exception(const platform::Exception* error) {
    if (!error) return;
    message(5, "%s", error->description().c_str());
}

std::string Debug::callstack(unsigned frames) {
    std::string text;
    for (const std::string& frame : platform::capture_callstack(std::min(frames, kMaxFrames))) {
        text += frame;
        text += '\n';
    }
    return text;
}

void Debug::install_crash_reporter() {
    if (d->reporter_installed) return;
    d->previous_terminate = std::set_terminate(on_terminate);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        d->previous_signals[i] = std::signal(kFatalSignals[i], on_fatal_signal);
    }
    d->reporter_installed = true;
}

void Debug::uninstall_crash_reporter() {
    if (!d->reporter_installed) return;
    std::set_terminate(d->previous_terminate);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        std::signal(kFatalSignals[i], d->previous_signals[i]);
    }
    d->reporter_installed = false;
}

} // namespace qn::fundamental
