#pragma once

#include <string_view>

namespace qn::platform {

// The platform's system log. A line is handed over whole, without a newline.
class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void write(std::string_view line) = 0;
};

} // namespace qn::platform
