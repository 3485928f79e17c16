/*
 * Parses command-line words. Arguments walks them in order and tracks whether the options have
 * ended, and help_or_unknown_option uses it to split operands from options for programs that take
 * only files.
 */
#include "command-line/arguments.h"

#include "command-line/exit-status.h"
#include "command-line/wording.h"

#include <iostream>

namespace qn::command_line {

int refuse_usage(std::string_view program, std::string_view what, std::string_view help_lists) {
    complain(program, what);
    std::cerr << "(" << program << " --help lists " << help_lists << ")\n";
    return kBadInput;
}

bool is_option(std::string_view word) {
    // An empty word and a lone "-" are not options; "--" would be, but done() consumes the first
    // one.
    return word.size() > 1 && word.front() == '-';
}

bool Arguments::done() {
    // Only the first "--" ends the options; a later one is an operand.
    if (!options_ended_ && next_ < words_.size() && words_[next_] == "--") {
        options_ended_ = true;
        ++next_;
    }
    return next_ == words_.size();
}

const std::string& Arguments::next() {
    const std::string& word = words_[next_++];
    option_ = !options_ended_ && is_option(word);
    return word;
}

std::optional<std::string> Arguments::value_of(std::string_view option, std::string_view needs,
                                               std::string& refusal) {
    // For example, "-o -v" is refused with ", not the option -v" added, while a lone "-" is
    // accepted as a value.
    const bool none = next_ == words_.size() || words_[next_].empty();
    if (none || is_option(words_[next_])) {
        refusal = option_needs(option, needs);
        if (!none) refusal += ", not the option " + words_[next_];
        return std::nullopt;
    }
    return next();
}

std::optional<int> help_or_unknown_option(std::vector<std::string>& arguments, std::string_view usage,
                                          std::string_view program) {
    // Arguments gets a copy, so arguments changes only on success, when the operands replace it
    // with the "--" dropped.
    Arguments words(arguments);
    std::vector<std::string> operands;
    std::optional<std::string> unknown;
    while (!words.done()) {
        const std::string& word = words.next();
        if (!words.option()) {
            operands.push_back(word);
        } else if (word == "-h" || word == "--help") {
            std::cout << usage;
            // Help wins even after an unknown option has been seen.
            return finish(kDone, program);
        } else if (!unknown) {
            unknown = word;
        }
    }
    if (unknown) return refuse_usage(program, "unknown option " + *unknown);
    arguments = std::move(operands);
    return std::nullopt;
}

} // namespace qn::command_line
