/*
 * Reads an XML property list. XmlTokenizer yields text, start, end and finished tokens; XmlReader
 * checks where each element may stand and where the optional plist wrapper may go, collects a leaf
 * element's text, converts it when the element ends, and hands keys, leaves and containers to
 * ValueBuilder, which enforces order and bounds. Leaf elements cannot nest, so one leaf state is
 * enough, while dictionaries and arrays live on the builder's stack. The error reported is the
 * reader's own, else the tokenizer's, else the builder's.
 */
#include "xml_reader.h"

#include "base64.h"
#include "calendar.h"
#include "qn/platform/utf8.h"
#include "xml_tokenizer.h"

#include <charconv>
#include <cmath>

namespace qn::platform::plist {
namespace {

enum class Leaf { none, key, string, integer, real, date, data, yes, no };

// plist, dict and array are not listed; start() handles them before asking here.
Leaf leaf_named(std::string_view name) {
    constexpr std::pair<std::string_view, Leaf> kLeaves[] = {
        {"key", Leaf::key},   {"string", Leaf::string}, {"integer", Leaf::integer}, {"real", Leaf::real},
        {"date", Leaf::date}, {"data", Leaf::data},     {"true", Leaf::yes},        {"false", Leaf::no},
    };
    for (const auto& [leaf_name, leaf] : kLeaves)
        if (name == leaf_name) return leaf;
    return Leaf::none;
}

// Only space, tab, CR and LF count; empty text is blank too.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // For example "  12 \n" gives "12".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Decimal or "0x" hexadecimal, from -2^63 to 2^64 - 1.
std::optional<Value> integer_of(std::string_view text) {
    text = trimmed(text);
    // The sign comes before the optional 0x, so "-0x10" reads as -16. from_chars into an unsigned
    // takes no sign, so "+-5" is refused.
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t magnitude = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text must be read: "12a" is refused, and from_chars reports values past 2^64 - 1
    // as out of range.
    if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!negative) return Value(magnitude);
    constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
    // "-9223372036854775808" is accepted and one more is refused. The minimum is built directly
    // because negating 2^63 as int64 would overflow.
    if (magnitude > kMostNegative) return std::nullopt;
    return Value(magnitude == kMostNegative ? std::numeric_limits<std::int64_t>::min()
                                            : -static_cast<std::int64_t>(magnitude));
}

// A decimal number, or nan, inf or infinity with either sign.
std::optional<Value> real_of(std::string_view text) {
    text = trimmed(text);
    const bool negative = text.starts_with('-');
    // from_chars takes a leading '-' but not '+', so '+' is stripped here; the '-' stays for
    // from_chars, and negative is kept for NaN.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    double number = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars reads "nan" without its sign.
    if (std::isnan(number)) number = negative ? -std::abs(number) : std::abs(number);
    return Value(number);
}

class XmlReader {
public:
    XmlReader(std::string_view xml, const Bounds& bounds) : tokens_(xml), builder_(bounds) {}

    std::optional<Value> read(std::string& error) {
        if (!read_all()) {
            error = !problem_.empty() ? problem_ : !tokens_.problem().empty() ? tokens_.problem() : builder_.problem();
            return std::nullopt;
        }
        return builder_.take();
    }

private:
    bool refuse(std::string why) {
        if (problem_.empty()) problem_ = std::move(why);
        return false;
    }

    bool read_all() {
        XmlTokenizer::Token token;
        for (;;) {
            if (!tokens_.next(token)) return false;
            switch (token.kind) {
            case XmlTokenizer::Kind::finished:
                // Running out of input with a leaf, container or plist still open is refused, as
                // is input with no value at all.
                if (leaf_ != Leaf::none || builder_.depth() > 0 || in_plist_) return refuse("it ends inside an element");
                if (!builder_.done()) return refuse("it holds no value");
                return true;
            case XmlTokenizer::Kind::text:
                if (!text(tokens_.text())) return false;
                break;
            case XmlTokenizer::Kind::start:
                if (!start(token.name, token.empty)) return false;
                break;
            case XmlTokenizer::Kind::end:
                if (!end(token.name)) return false;
                break;
            }
        }
    }

    bool text(const std::string& characters) {
        if (leaf_ != Leaf::none) {
            text_ += characters;
            return true;
        }
        // Only whitespace may come between elements.
        return blank(characters) || refuse("text outside a value");
    }

    bool start(std::string_view name, bool empty) {
        if (leaf_ != Leaf::none) return refuse("an element inside <" + std::string(leaf_name_) + ">");
        if (name == "plist") {
            // The wrapper is optional, but when present it must come once, before any value, and
            // not as <plist/>.
            if (in_plist_ || plist_closed_ || builder_.depth() > 0 || builder_.done() || empty)
                return refuse("a <plist> where none belongs");
            in_plist_ = true;
            return true;
        }
        // After </plist> nothing else may start.
        if (plist_closed_) return refuse("more than one value at its top");
        if (name == "dict" || name == "array") {
            if (!(name == "dict" ? builder_.open_dictionary() : builder_.open_array())) return false;
            // An empty <dict/> or <array/> opens and closes at once.
            return !empty || builder_.close();
        }
        const Leaf leaf = leaf_named(name);
        if (leaf == Leaf::none) return refuse("an element it does not know: <" + std::string(name) + ">");
        // Where the builder wants a key only <key> may come, and a <key> is refused anywhere else:
        // <dict><string> is refused.
        if (leaf == Leaf::key ? !builder_.wants_key() : builder_.wants_key())
            return refuse(leaf == Leaf::key ? "a <key> outside a dictionary's keys" : "a dictionary value without its key");
        leaf_ = leaf;
        leaf_name_ = name;
        text_.clear();
        // An empty leaf such as <string/> finishes at once with empty text.
        return !empty || finish_leaf();
    }

    bool end(std::string_view name) {
        if (leaf_ != Leaf::none) {
            if (name != leaf_name_) return refuse("</" + std::string(name) + "> closes <" + std::string(leaf_name_) + ">");
            return finish_leaf();
        }
        if (name == "plist") {
            // </plist> only after exactly one complete value, with no container still open.
            if (!in_plist_ || builder_.depth() > 0 || !builder_.done()) return refuse("a </plist> where none belongs");
            in_plist_ = false;
            plist_closed_ = true;
            return true;
        }
        const bool open_is_dictionary = builder_.in_dictionary();
        // The end tag must name the kind of the innermost open container.
        if (builder_.depth() == 0 || (name == "dict") != open_is_dictionary || (name != "dict" && name != "array"))
            return refuse("a </" + std::string(name) + "> where none belongs");
        return builder_.close();
    }

    bool finish_leaf() {
        const Leaf leaf = leaf_;
        // Reset before building, so that after a refusal no leaf is left open.
        leaf_ = Leaf::none;
        switch (leaf) {
        case Leaf::key:
        case Leaf::string:
            // Key and string text is kept untrimmed, so surrounding whitespace stays part of the
            // value.
            if (!utf8::valid(text_) || text_.find('\0') != std::string::npos)
                return refuse("a string that is not UTF-8 or holds NUL");
            return leaf == Leaf::key ? builder_.key(std::move(text_)) : builder_.leaf(std::move(text_));
        case Leaf::yes:
        case Leaf::no:
            if (!blank(text_)) return refuse("text inside <" + std::string(leaf_name_) + "/>");
            return builder_.leaf(leaf == Leaf::yes);
        case Leaf::data: {
            auto bytes = base64::decode(text_);
            if (!bytes) return refuse("<data> that is no Base64");
            return builder_.leaf(std::move(*bytes));
        }
        default:
            break;
        }
        // Integers and reals trim inside integer_of and real_of; a date is trimmed here before
        // date_of checks its exact shape.
        std::optional<Value> value = leaf == Leaf::integer ? integer_of(text_)
                                     : leaf == Leaf::real  ? real_of(text_)
                                                           : calendar::date_of(trimmed(text_));
        // The message quotes at most the first 40 bytes of the trimmed text.
        if (!value) return refuse("<" + std::string(leaf_name_) + "> that holds no " + std::string(leaf_name_) + ": \"" +
                                  std::string(trimmed(text_).substr(0, 40)) + "\"");
        return builder_.leaf(std::move(*value));
    }

    XmlTokenizer tokens_;
    ValueBuilder builder_;
    std::string problem_;
    bool in_plist_ = false;
    bool plist_closed_ = false;
    // The element of a value that is no dictionary or array, while open, and its text.
    Leaf leaf_ = Leaf::none;
    std::string_view leaf_name_;
    std::string text_;
};

} // namespace

// A new reader for each call, so no state carries over from one document to the next.
std::optional<Value> read_xml(std::string_view xml, const Bounds& bounds, std::string& error) {
    return XmlReader(xml, bounds).read(error);
}

} // namespace qn::platform::plist
