#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qn::platform {

// The platform's own string: immutable UTF-16 text, passed around by
// reference where a null reference ("nil") is a valid value.
class String {
public:
    explicit String(std::u16string text) : text_(std::move(text)) {}

    // Nothing when `utf8` is not valid UTF-8.
    static std::optional<String> from_utf8(std::string_view utf8);
    std::string utf8() const;

    const std::u16string& text() const { return text_; }
    std::size_t length() const { return text_.size(); }

private:
    std::u16string text_;
};

using StringRef = std::shared_ptr<const String>;

} // namespace qn::platform
