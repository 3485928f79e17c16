#pragma once

#include <exception>
#include <memory>
#include <string>

namespace qn::platform {
class Exception;
}

namespace qn::fundamental {

// The levelled logger: one formatted line per message to the system log,
// only while enabled and for levels at or above the minimum.
// Levels: 1 function entry, 3 information, 5 errors and caught exceptions.
class Debug {
public:
    static Debug& instance();
    virtual ~Debug();

    void set_enable(bool enable);
    void set_level(int level);
    bool enabled() const;

    // printf-style; does nothing, not even formatting, when the line is gated off.
    void message(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A problem the person must see, such as a corrupt or unusable file:
    // always formatted and reported to the system log, enabled or not.
    void report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void exception(const std::exception& error);
    void exception(const platform::Exception* error);

    // One line per captured frame (at most 128), each ending in "\n".
    std::string callstack(unsigned frames);

    // Logs uncaught exceptions and fatal signals with a call stack before
    // the process dies.
    void install_crash_reporter();
    void uninstall_crash_reporter();

    Debug(const Debug&) = delete;
    Debug& operator=(const Debug&) = delete;

private:
    Debug();
    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn::fundamental
