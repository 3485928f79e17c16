/*
 * Formats one planned board either as a multi-line text report or as one JSON object on a single
 * line, and folds boards one by one into Totals for the summary. Search times are kept as the
 * solution's algorithm_time multiplied by 1000 and shown as milliseconds. The summary line reports
 * means over the boards, plus the median and the nearest-rank 95th percentile of a sorted copy of
 * the times.
 */
#include "tools/qn-plan/report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace qn::plan {

namespace {

double milliseconds(const Solution& solution) {
    // For example, an algorithm_time of 0.0123 gives 12.3 ms.
    return solution.algorithm_time * 1000.0;
}

std::string two_decimals(double value) {
    char text[64];
    // "%.2f" rounds to two places, so 3.14159 prints as "3.14".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Nearest rank of an ascending list; 0 for an empty one.
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0.0;
    // The rank is ceil(share * size), clamped to at least 1 so that index size minus one never
    // goes below zero. With ten times and share 0.95, the rank is ceil(9.5) = 10, which picks the
    // largest time; with a single time, the rank is 1.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double median(const std::vector<double>& sorted) {
    if (sorted.empty()) return 0.0;
    const std::size_t half = sorted.size() / 2;
    // With three values this is sorted[1]; with four, it is the mean of sorted[1] and sorted[2].
    return sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2.0;
}

} // namespace

std::string text_report(const PlannedBoard& board) {
    const Solution& s = board.solution;
    std::ostringstream text;
    text << "board: " << board.line << "\n";
    // The unary plus prints the uint8_t fields as numbers rather than characters.
    text << "start: (" << +s.begin_cursor.col << ", " << +s.begin_cursor.row << ")\n";
    text << "moves:";
    for (const DirectionType direction : s.dirs) text << " " << dir_to_string(direction);
    text << "\n" << s.combo_message();
    text << "score: " << two_decimals(s.weight) << "  layers: " << +s.combo_times << "  steps: " << s.dirs.size()
         << "  time: " << two_decimals(milliseconds(s)) << " ms\n";
    return text.str();
}

std::string json_report(const PlannedBoard& board) {
    const Solution& s = board.solution;
    nlohmann::ordered_json moves = nlohmann::ordered_json::array();
    for (const DirectionType direction : s.dirs) moves.push_back(static_cast<int>(direction));
    nlohmann::ordered_json matches = nlohmann::ordered_json::array();
    for (const Match& match : s.matches) {
        // Each match becomes an array of three numbers: index, type and count.
        matches.push_back({static_cast<int>(match.index), static_cast<int>(match.type), static_cast<int>(match.count)});
    }
    // ordered_json keeps the keys in the order written here, so the output's field order stays the
    // same for every board.
    const nlohmann::ordered_json object = {
        {"board", board.line},
        {"cols", board.cols},
        {"rows", board.rows},
        {"start", {s.begin_cursor.col, s.begin_cursor.row}},
        {"moves", moves},
        {"combos", s.combo()},
        {"matches", matches},
        {"layers", s.combo_times},
        {"score", s.weight},
        {"estimate", board.estimate},
        {"ms", milliseconds(s)},
    };
    return object.dump();
}

void Totals::add(const PlannedBoard& board) {
    const Solution& s = board.solution;
    ++boards;
    // A route that beats the estimate also counts as reaching it.
    if (s.combo() >= board.estimate) ++reached;
    combos += static_cast<double>(s.combo());
    estimates += board.estimate;
    steps += static_cast<double>(s.dirs.size());
    times.push_back(milliseconds(s));
}

std::string summary_line(const Totals& totals) {
    // The sort works on a copy, so the times in Totals stay in the order the boards were added.
    std::vector<double> times = totals.times;
    std::sort(times.begin(), times.end());
    // With no boards the divisor is 1, so every mean prints as 0.00 instead of dividing by zero.
    const double count = totals.boards == 0 ? 1.0 : static_cast<double>(totals.boards);
    std::ostringstream line;
    line << "boards=" << totals.boards << " reached=" << totals.reached
         << " mean_combos=" << two_decimals(totals.combos / count)
         << " mean_estimate=" << two_decimals(totals.estimates / count)
         << " mean_steps=" << two_decimals(totals.steps / count) << " median_ms=" << two_decimals(median(times))
         << " p95_ms=" << two_decimals(percentile(times, 0.95));
    return line.str();
}

} // namespace qn::plan
