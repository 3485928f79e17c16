#pragma once

#include <string_view>

namespace qn::platform {

// The platform's system log. A line is handed over whole, without a newline.
class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void write(std::string_view line) = 0;
    // A problem the person must see (a corrupt or unusable file). The log
    // keeps it as a line; a log that also shows lines to the person shows it.
    virtual void report(std::string_view line) { write(line); }
};

} // namespace qn::platform
