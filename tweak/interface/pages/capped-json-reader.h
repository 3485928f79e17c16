#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Builds the document of a JSON text as the parser reads it, storing no
// more of it than a page can show: at most kKeptElements elements of an
// array, kKeptMembers members of an object, kKeptLevels levels and
// kKeptValues values in all. What lies past those is read over and never
// stored, so a text of any size costs its scan and little memory.
class CappedJsonReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    // One more element than a page lists, so that it sees there were more.
    static constexpr std::size_t kKeptElements = 21;
    static constexpr std::size_t kKeptMembers = 256;
    static constexpr std::size_t kKeptLevels = 16;
    static constexpr std::size_t kKeptValues = 100000;

    // The document of `text`; nothing, with the parser's description in
    // `error`, when it is no JSON. With `partial`, the text is the leading
    // part of a longer one: what was read before it ends is the document.
    // `cut` tells whether anything was left out beyond what a reader sees
    // for itself in a full array: a partial text, members past the cap,
    // levels too deep, too many values in all.
    static std::optional<nlohmann::json> read(std::string_view text, bool partial, bool& cut, std::string& error);

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& value) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& error) override;

private:
    // Where the next value goes; null when it is read over.
    nlohmann::json* place(bool container);
    bool add(nlohmann::json value);
    bool open(nlohmann::json container);

    // The open containers, innermost last; null for one read over.
    struct Level {
        nlohmann::json* node = nullptr;
        std::size_t count = 0;
    };
    std::vector<Level> levels_;
    nlohmann::json root_;
    bool rooted_ = false;
    std::string key_;
    bool key_kept_ = false;
    std::size_t values_ = 0;
    bool left_out_ = false;
    std::string error_;
};
