#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qn::command_line {

// What every program says of a problem, in one wording for each kind.

// A problem said on standard error: "PROGRAM: MESSAGE". The names and
// values in it come from outside: their control bytes, which would act on
// the person's terminal, are shown escaped.
void complain(std::string_view program, std::string_view message);

// An option's value missing: "OPTION needs NEEDS".
std::string option_needs(std::string_view option, std::string_view needs);
// An option's value it does not take: "OPTION needs NEEDS, not "VALUE"".
std::string bad_value(std::string_view option, std::string_view value, std::string_view needs);
// The names a value may be, in their order: "A, B or C".
std::string one_of(const std::vector<std::string>& names);
// What an option of a range needs: "a number from LOW to HIGH".
std::string number_from(long low, long high);
// Two options that cannot go together: "FIRST and SECOND exclude each other".
std::string exclude_each_other(std::string_view first, std::string_view second);
// A file that cannot be read: "cannot read FILE: WHY", from what the file
// readers say, "FILE: WHY".
std::string cannot_read(std::string_view file_and_why);

} // namespace qn::command_line
