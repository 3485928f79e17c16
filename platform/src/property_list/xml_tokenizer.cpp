/*
 * Splits XML text into start-tag, end-tag and text tokens in one forward pass, with at_ as the
 * only cursor into xml_. next() looks at the byte at at_: character data goes through
 * character_data() and reference(), a CDATA section is copied raw, and markup() sends comments,
 * processing instructions and the document type to routines that move at_ past them. Those leave
 * the token finished, so next() keeps looping. Every failure goes through refuse(), which keeps
 * only the first reason, and text_ holds only the latest text token.
 */
#include "xml_tokenizer.h"

#include "qn/platform/utf8.h"

#include <algorithm>
#include <charconv>

namespace qn::platform::plist {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Name bytes: ASCII letters, "_", ":" and every byte from 0x80 up, taken without any UTF-8 check
// here.
bool starts_name(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool continues_name(char c) { return starts_name(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// ASCII-only folding: adding 32 maps 'A'..'Z' to 'a'..'z', so "utf-8" matches "UTF-8" and other
// bytes must match exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

} // namespace

XmlTokenizer::XmlTokenizer(std::string_view xml) : xml_(xml) {
    // A UTF-8 byte order mark, three bytes, is stepped over before the first token.
    if (xml_.starts_with("\xEF\xBB\xBF")) at_ = 3;
}

// Always false, so callers can return its result; a later reason never replaces the first one.
bool XmlTokenizer::refuse(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    return false;
}

void XmlTokenizer::skip_space() {
    while (at_ < xml_.size() && is_space(xml_[at_])) ++at_;
}

// On success at_ lands just past `end`; when `end` is missing at_ stays put and the token is
// refused.
bool XmlTokenizer::skip_past(std::string_view end, const char* what) {
    const std::size_t found = xml_.find(end, at_);
    if (found == std::string_view::npos) return refuse(std::string("an unclosed ") + what);
    at_ = found + end.size();
    return true;
}

bool XmlTokenizer::next(Token& token) {
    // Cleared on each call, so text() only means something right after a text token.
    text_.clear();
    while (at_ < xml_.size()) {
        // Whitespace between tags is character data too and comes back as its own text token.
        if (xml_[at_] != '<') {
            if (!character_data()) return false;
            token = {Kind::text, {}, false};
            return true;
        }
        if (xml_.substr(at_).starts_with("<![CDATA[")) {
            at_ += 9;
            const std::size_t begin = at_;
            if (!skip_past("]]>", "CDATA section")) return false;
            // The length leaves out the closing "]]>": for "<![CDATA[ab]]>" begin points at "a",
            // at_ ends 3 past "b", and 2 bytes are copied, with no references decoded.
            text_.assign(xml_.substr(begin, at_ - 3 - begin));
            token = {Kind::text, {}, false};
            return true;
        }
        if (!markup(token)) return false;
        // A passed-over comment, instruction or document type leaves the token finished, so the
        // loop goes on to the next "<" or text.
        if (token.kind != Kind::finished) return true;
    }
    token = {Kind::finished, {}, false};
    return true;
}

// At a "<": a tag becomes the token; what is passed over leaves it finished.
bool XmlTokenizer::markup(Token& token) {
    token = {Kind::finished, {}, false};
    const std::string_view rest = xml_.substr(at_);
    if (rest.starts_with("<!--")) {
        at_ += 4;
        return skip_past("-->", "comment");
    }
    if (rest.starts_with("<?")) return declaration();
    if (rest.starts_with("<!DOCTYPE")) return document_type();
    // CDATA sections were taken in next(), so any other "<!" reaching here is one this reader does
    // not support.
    if (rest.starts_with("<!")) return refuse("a declaration it does not know");
    return tag(token);
}

// A processing instruction, passed over; the XML declaration's encoding
// must be UTF-8.
bool XmlTokenizer::declaration() {
    const std::size_t begin = at_;
    if (!skip_past("?>", "processing instruction")) return false;
    // The body lies between "<?" and "?>": for "<?xml version='1.0'?>" at begin 0, at_ becomes 21
    // and the body is the 17 bytes from offset 2.
    const std::string_view body = xml_.substr(begin + 2, at_ - 2 - begin - 2);
    // Only a target of exactly "xml" is checked; "xml-stylesheet" and other instructions pass
    // untouched.
    if (!body.starts_with("xml") || (body.size() > 3 && !is_space(body[3]))) return true;
    const std::size_t encoding = body.find("encoding");
    if (encoding == std::string_view::npos) return true;
    std::string_view value = body.substr(encoding + 8);
    const std::size_t quote = value.find_first_of("\"'");
    if (quote == std::string_view::npos) return refuse("an XML declaration without its encoding's name");
    value = value.substr(quote + 1);
    // The value runs up to the same quote character that opened it; with no closing quote it runs
    // to the end of the body.
    value = value.substr(0, value.find(body[encoding + 8 + quote]));
    if (!equal_ignoring_case(value, "UTF-8")) return refuse("an encoding other than UTF-8");
    return true;
}

// "<!DOCTYPE name PUBLIC "..." "...">", before the first element; one with
// declarations of its own ("[...]") is refused.
bool XmlTokenizer::document_type() {
    // seen_element_ is set by any tag, start or end.
    if (seen_element_) return refuse("a document type after the first element");
    at_ += 9;
    char quote = 0;
    for (; at_ < xml_.size(); ++at_) {
        const char c = xml_[at_];
        // Inside a quoted identifier "[" and ">" are plain characters, so they neither refuse nor
        // close the document type.
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            return refuse("a document type with declarations of its own");
        } else if (c == '>') {
            ++at_;
            return true;
        }
    }
    return refuse("an unclosed document type");
}

bool XmlTokenizer::name(std::string_view& out) {
    const std::size_t begin = at_;
    if (at_ >= xml_.size() || !starts_name(xml_[at_])) return refuse("a tag without a name");
    while (at_ < xml_.size() && continues_name(xml_[at_])) ++at_;
    out = xml_.substr(begin, at_ - begin);
    return true;
}

bool XmlTokenizer::tag(Token& token) {
    ++at_;
    // An end tag takes no attributes and cannot end itself; both are enforced in the loop below.
    const bool end = at_ < xml_.size() && xml_[at_] == '/';
    if (end) ++at_;
    std::string_view tag_name;
    if (!name(tag_name)) return false;
    seen_element_ = true;
    for (;;) {
        const std::size_t before = at_;
        skip_space();
        if (at_ >= xml_.size()) return refuse("an unclosed tag");
        if (xml_[at_] == '>') {
            ++at_;
            token = {end ? Kind::end : Kind::start, tag_name, false};
            return true;
        }
        if (!end && xml_.substr(at_).starts_with("/>")) {
            at_ += 2;
            token = {Kind::start, tag_name, true};
            return true;
        }
        // An attribute: name = "value", its value passed over.
        std::string_view attribute;
        // at_ == before means no whitespace came before this attribute, as in <a b="1"c="2">,
        // which XML does not allow.
        if (end || at_ == before || !name(attribute)) return refuse("a malformed tag <" + std::string(tag_name) + ">");
        skip_space();
        if (at_ >= xml_.size() || xml_[at_] != '=') return refuse("an attribute without a value");
        ++at_;
        skip_space();
        if (at_ >= xml_.size() || (xml_[at_] != '"' && xml_[at_] != '\'')) return refuse("an attribute without a value");
        // The value ends at the next copy of its opening quote, so the other quote character may
        // appear inside it.
        const std::size_t close = xml_.find(xml_[at_], at_ + 1);
        if (close == std::string_view::npos) return refuse("an unclosed attribute value");
        if (xml_.substr(at_, close - at_).find('<') != std::string_view::npos)
            return refuse("an attribute value holding \"<\"");
        at_ = close + 1;
    }
}

// Up to the next "<", its references decoded; each byte read once.
bool XmlTokenizer::character_data() {
    while (at_ < xml_.size() && xml_[at_] != '<') {
        // find_first_of gives npos when neither "<" nor "&" remains; min turns that into the end
        // of the text.
        const std::size_t stop = std::min(xml_.find_first_of("<&", at_), xml_.size());
        text_.append(xml_.substr(at_, stop - at_));
        at_ = stop;
        if (at_ < xml_.size() && xml_[at_] == '&' && !reference()) return false;
    }
    return true;
}

// At a "&": one of XML's five entities or a character reference.
bool XmlTokenizer::reference() {
    // The longest reference, "&#x10FFFF;", with room for leading zeros.
    constexpr std::size_t kLongest = 16;
    // The ";" must be within 16 bytes of the "&", so a reference body can be at most 14
    // characters.
    const std::size_t semicolon = xml_.substr(at_, kLongest).find(';');
    if (semicolon == std::string_view::npos) return refuse("a \"&\" that starts no reference");
    // The body leaves out "&" and ";": "&amp;" gives "amp", "&#x41;" gives "#x41".
    const std::string_view body = xml_.substr(at_ + 1, semicolon - 1);
    at_ += semicolon + 1;
    constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    // Entity names are case-sensitive: "&AMP;" falls through to the refusal below.
    for (const auto& [entity, character] : kEntities) {
        if (body == entity) {
            text_ += character;
            return true;
        }
    }
    if (!body.starts_with('#')) return refuse("an entity it does not know: &" + std::string(body) + ";");
    // Only a lowercase "x" marks hexadecimal; "&#X41;" is read as decimal and its "X" makes the
    // parse fail.
    const bool hexadecimal = body.size() > 1 && body[1] == 'x';
    const std::string_view digits = body.substr(hexadecimal ? 2 : 1);
    std::uint32_t code = 0;
    const auto [end, failure] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hexadecimal ? 16 : 10);
    // Every digit must be consumed and the number fit 32 bits; NUL, surrogates and values past
    // U+10FFFF are refused. "&#x41;" passes as 0x41 and appends "A".
    if (digits.empty() || failure != std::errc() || end != digits.data() + digits.size() || code == 0 ||
        code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return refuse("a reference to no character: &" + std::string(body) + ";");
    utf8::append(text_, code);
    return true;
}

} // namespace qn::platform::plist
