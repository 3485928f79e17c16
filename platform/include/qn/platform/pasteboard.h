#pragma once

#include <optional>
#include <string>

namespace qn::platform {

// The general pasteboard, shared by every process of the device. Any thread.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Nothing when the pasteboard holds no text.
    virtual std::optional<std::string> text() = 0;
    virtual void set_text(const std::string& text) = 0;
};

} // namespace qn::platform
