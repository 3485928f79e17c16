#include "command-line/arguments.h"

#include "command-line/exit-status.h"

#include <iostream>

namespace qn::command_line {

int refuse_usage(std::string_view program, std::string_view what, std::string_view help_lists) {
    std::cerr << program << ": " << what << "\n(" << program << " --help lists " << help_lists << ")\n";
    return kBadInput;
}

bool is_option(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

std::string option_needs(std::string_view option, std::string_view needs) {
    return std::string(option) + " needs " + std::string(needs);
}

std::optional<std::string> Arguments::value_of(std::string_view option, std::string_view needs,
                                               std::string& refusal) {
    if (done() || words_[next_].empty() || is_option(words_[next_])) {
        refusal = option_needs(option, needs);
        if (!done() && is_option(words_[next_])) refusal += ", not the option " + words_[next_];
        return std::nullopt;
    }
    return next();
}

std::optional<int> help_or_unknown_option(const std::vector<std::string>& arguments, std::string_view usage,
                                          std::string_view program) {
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") {
            std::cout << usage;
            return finish(kDone, program);
        }
    }
    for (const std::string& argument : arguments) {
        if (is_option(argument)) return refuse_usage(program, "unknown option " + argument);
    }
    return std::nullopt;
}

} // namespace qn::command_line
