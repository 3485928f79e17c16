#pragma once

#include "qn/platform/line_reader.h"
#include "tools/qn-plan/options.h"
#include "tools/qn-plan/report.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qn::plan {

// Plans boards one at a time, each read, planned and reported before the
// next; of those before it keeps only the summary's totals.
class BoardPlanner {
public:
    // Past this many, bad boards are counted, not named: naming each of a
    // file full of them would cost far more than the file.
    static constexpr std::size_t kMaxNamedBadBoards = 100;

    explicit BoardPlanner(const Options& options) : options_(options) {}

    // Argument `number` of the command line, named so in a message.
    void plan_argument(std::string_view text, std::size_t number);
    // Each board of `lines`, in turn, as it is read: a line of letters, or
    // lines of a row each with a blank between the letters, up to a line
    // without letters (the form qn-recognize prints). A # at the start of
    // a line or after a blank starts a comment; a line longer than the
    // reader keeps is a bad board. `source` names the lines in messages:
    // "line 7 of boards.txt", "lines 2 to 6 of standard input". Stops
    // where the reader stops.
    void plan_lines(platform::files::LineReader& lines, std::string_view source);
    // The summary line when asked for and the count of bad boards not
    // named; the exit status.
    int finish();

private:
    // `where` names the board in a message, made only when one is said.
    void plan(std::string_view text, const std::function<std::string()>& where);
    // Counts the current board as bad, and names it while under the cap.
    void refuse(const std::string& error, const std::function<std::string()>& where);

    const Options& options_;
    Totals totals_;
    std::size_t boards_ = 0;
    std::size_t bad_ = 0;
};

} // namespace qn::plan
