#pragma once

#include <string>
#include <string_view>

namespace qn::platform::plist {

// The XML of a property list, one token at a time, in one pass over the
// text: start and end tags, and the character data between them with its
// entity and character references decoded and CDATA sections taken as
// they stand. Comments, processing instructions and the document type are
// read here and passed over, so that nothing inside them is ever taken for
// a tag. Refuses what it does not know: a document type with declarations
// of its own (entities among them), an entity other than XML's five, a
// character reference to no character, an encoding other than UTF-8.
class XmlTokenizer {
public:
    enum class Kind { start, end, text, finished };
    struct Token {
        Kind kind = Kind::finished;
        std::string_view name; // of a tag
        bool empty = false;    // a start tag that ends itself, "<true/>"
    };

    explicit XmlTokenizer(std::string_view xml);

    // The next token; false, with the reason in problem(), for XML it
    // refuses. The text of a text token is text().
    bool next(Token& token);
    const std::string& text() const { return text_; }
    const std::string& problem() const { return problem_; }

private:
    bool refuse(std::string why);
    bool skip_past(std::string_view end, const char* what);
    bool markup(Token& token);
    bool declaration();
    bool document_type();
    bool tag(Token& token);
    bool name(std::string_view& out);
    bool character_data();
    bool reference();
    void skip_space();

    std::string_view xml_;
    std::size_t at_ = 0;
    bool seen_element_ = false;
    std::string text_;
    std::string problem_;
};

} // namespace qn::platform::plist
