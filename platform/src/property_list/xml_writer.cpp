/*
 * Serializes a Value as an XML property list into a caller's string, stopping once the output
 * would pass max_bytes. write_xml puts the fixed header in place, then walk is handed an XmlWriter
 * whose open, close, key and leaf append tab-indented elements, depth_ counting the containers
 * still open. Each append is followed by fits(), and a false result stops the walk, with stopped_
 * telling whether the text grew too large or the value had no XML form, its reason then in why.
 */
#include "base64.h"
#include "calendar.h"
#include "qn/platform/utf8.h"
#include "value_walk.h"
#include "writers.h"

#include <charconv>
#include <cmath>

namespace qn::platform::plist {
namespace {

constexpr std::string_view kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                      "<plist version=\"1.0\">\n";
// Base64 characters per line inside a data element.
constexpr std::size_t kBase64Line = 60;

class XmlWriter {
public:
    XmlWriter(std::size_t max_bytes, std::string& out, std::string& why) : max_bytes_(max_bytes), out_(out), why_(why) {}

    bool open(const Value& value) {
        const bool empty = is_empty(value);
        indent();
        // An empty container is written as one self-closing tag and raises no depth, so close()
        // must skip it by the same is_empty() test.
        out_ += value.is<Dictionary>() ? (empty ? "<dict/>\n" : "<dict>\n") : (empty ? "<array/>\n" : "<array>\n");
        if (!empty) ++depth_;
        return fits();
    }

    bool close(const Value& value) {
        if (is_empty(value)) return true;
        --depth_;
        indent();
        out_ += value.is<Dictionary>() ? "</dict>\n" : "</array>\n";
        return fits();
    }

    bool key(const std::string& name) { return element("key", name); }

    bool leaf(const Value& value) {
        if (const auto* text = value.get_if<std::string>()) return element("string", *text);
        if (const auto* integer = value.get_if<std::int64_t>()) return simple("integer", std::to_string(*integer));
        // Both signed and unsigned 64-bit values become integer elements, so a value above
        // INT64_MAX keeps its full magnitude in decimal.
        if (const auto* large = value.get_if<std::uint64_t>()) return simple("integer", std::to_string(*large));
        if (const auto* real = value.get_if<double>()) return simple("real", real_text(*real));
        if (const auto* flag = value.get_if<bool>()) {
            indent();
            out_ += *flag ? "<true/>\n" : "<false/>\n";
            return fits();
        }
        if (const auto* date = value.get_if<Date>()) {
            const auto text = calendar::text_of(*date);
            if (!text) return no_form("a date XML cannot write (" + std::to_string(date->seconds_since_2001) +
                                      " s from 2001)");
            return simple("date", *text);
        }
        // A UID has no XML form here; it stops the whole write with no_form.
        if (value.is<Uid>()) return no_form("a UID");
        const auto* bytes = value.get_if<Data>();
        return !bytes || data(*bytes);
    }

    // Whether the text so far, and `more` bytes after it, stay within the bound.
    bool fits(std::size_t more = 0) {
        // Written so nothing can wrap around: with max 100, size 90 and more 20, 20 <= 10 fails
        // where size + more could overflow for a huge `more`.
        if (out_.size() <= max_bytes_ && more <= max_bytes_ - out_.size()) return true;
        stopped_ = Written::too_large;
        return false;
    }

    Written stopped() const { return stopped_; }

private:
    bool no_form(std::string why) {
        why_ = std::move(why);
        stopped_ = Written::no_form;
        return false;
    }

    static bool is_empty(const Value& container) {
        if (const auto* dictionary = container.get_if<Dictionary>()) return dictionary->empty();
        const auto* array = container.get_if<Array>();
        return !array || array->empty();
    }

    void indent() { out_.append(static_cast<std::size_t>(depth_), '\t'); }

    bool simple(std::string_view tag, std::string_view text) {
        indent();
        out_.append("<").append(tag).append(">").append(text).append("</").append(tag).append(">\n");
        return fits();
    }

    // Whether XML 1.0 carries every character of `text`: no control
    // character but tab, line feed and carriage return (NUL neither), no
    // U+FFFE or U+FFFF, no lone surrogate.
    static bool xml_can_carry(std::string_view text) {
        char32_t c;
        for (std::size_t at = 0; at < text.size();) {
            if (!utf8::decode_one(text, at, c)) return false;
            // decode_one rejects bytes that are not valid UTF-8 before this check.
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) return false;
        }
        return true;
    }

    // Escaped: "&", "<", ">", and carriage returns, which an XML reader
    // would otherwise turn into line feeds.
    bool element(std::string_view tag, const std::string& text) {
        if (!xml_can_carry(text))
            return no_form("a string XML cannot carry (a control character, U+FFFE, U+FFFF or a lone surrogate)");
        std::size_t escaped = text.size();
        // Extra bytes each escape adds: "&amp;" and "&#13;" are 4 more than one byte, "&lt;" and
        // "&gt;" 3 more; with this checked first, a long string fails before it is copied.
        for (const char c : text) escaped += c == '&' ? 4 : c == '<' || c == '>' ? 3 : c == '\r' ? 4 : 0;
        if (!fits(escaped)) return false;
        indent();
        out_.append("<").append(tag).append(">");
        for (const char c : text) {
            switch (c) {
            case '&': out_ += "&amp;"; break;
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            case '\r': out_ += "&#13;"; break;
            default: out_ += c;
            }
        }
        out_.append("</").append(tag).append(">\n");
        return fits();
    }

    bool data(const Data& bytes) {
        // The size of the Base64 text before line breaks and indents: 10 bytes give (12 / 3) * 4 =
        // 16 characters.
        if (!fits((bytes.size() + 2) / 3 * 4)) return false;
        indent();
        out_ += "<data>\n";
        // Each Base64 line is indented to the current depth, matching the data element's tags.
        base64::encode(bytes, kBase64Line, std::string(static_cast<std::size_t>(depth_), '\t'), out_);
        indent();
        out_ += "</data>\n";
        return fits();
    }

    static std::string real_text(double number) {
        // Spelled out, since to_chars has no form the reader would take for these values.
        if (std::isnan(number)) return "nan";
        if (std::isinf(number)) return number > 0 ? "+infinity" : "-infinity";
        char text[32];
        // to_chars without a format gives the shortest text that reads back as the same double.
        const auto end = std::to_chars(text, text + sizeof text, number).ptr;
        return std::string(text, end);
    }

    std::size_t max_bytes_;
    std::string& out_;
    std::string& why_;
    int depth_ = 0;
    Written stopped_ = Written::whole;
};

} // namespace

Written write_xml(const Value& value, std::size_t max_bytes, std::string& out, std::string& why) {
    // Any earlier contents of `out` are replaced.
    out.assign(kXmlHead);
    XmlWriter writer(max_bytes, out, why);
    if (!walk(value, writer)) return writer.stopped();
    out += "</plist>\n";
    // The closing tag is added after the walk, so the bound is checked once more.
    return writer.fits() ? Written::whole : Written::too_large;
}

} // namespace qn::platform::plist
