#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qn::command_line {

// Bad usage, refused as by every program: what is wrong on one line, then
// where to look; the usage itself is not repeated. The exit status.
int refuse_usage(std::string_view program, std::string_view what, std::string_view help_lists = "the options");

// Whether `word` looks like an option: "-x" or "--name". A lone "-" names
// no option; the programs that read files take it for standard input.
bool is_option(std::string_view word);

// A command line's words, read in turn. A "--" where an option could be
// ends the options: every word after it is an operand, a file named
// "-x.png" say.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

    // Whether every word is read; passes over the "--" that ends the options.
    bool done();
    // The next word; only after done() said no.
    const std::string& next();
    // Whether the word next() gave is an option word, read before any "--".
    bool option() const { return option_; }
    // The value of `option`, the word just read: the word after it.
    // Nothing when there is none, or it is empty or an option word, so
    // that no option is ever taken for a value; `refusal` then says
    // "OPTION needs NEEDS", adding ", not the option WORD".
    std::optional<std::string> value_of(std::string_view option, std::string_view needs, std::string& refusal);

private:
    std::vector<std::string> words_;
    std::size_t next_ = 0;
    bool options_ended_ = false;
    bool option_ = false;
};

// For the programs whose arguments are only files (and a command word):
// the exit status when they asked for the usage (-h or --help: on
// standard output, done) or hold another option word (refused: no program
// takes an option for a file name); nothing when the program's own work
// should go on, `arguments` then holding the operands alone.
std::optional<int> help_or_unknown_option(std::vector<std::string>& arguments, std::string_view usage,
                                          std::string_view program);

} // namespace qn::command_line
