/*
 * Converts between XML date text and seconds since 2001-01-01 UTC. Both directions count days from
 * 0000-03-01 in 400-year eras of 146,097 days (days_of and civil_of), shift that count by
 * kDaysTo2001 so 2001-01-01 is day zero, and keep the seconds within the day apart. date_of checks
 * shape, digits and field ranges before converting. text_of checks range and whole seconds on the
 * double before any integer conversion.
 */
#include "calendar.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qn::platform::plist::calendar {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
// Days from 0000-03-01 to 2001-01-01.
constexpr std::int64_t kDaysTo2001 = 730'791;

// Days since 0000-03-01 of a civil date, and back: the year counted from
// March, so that the leap day ends it.
constexpr std::int64_t days_of(std::int64_t year, unsigned month, unsigned day) {
    // January and February count as the end of the previous year. For 2001-01-01: year 2000, era
    // 5, day_of_year (153*10+2)/5 + 0 = 306, giving 5*146097 + 306 = 730791, which is kDaysTo2001.
    year -= month <= 2;
    // Floor division, so negative years fall into the era before 0 and not into era 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146'097 + static_cast<std::int64_t>(day_of_era);
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civil_of(std::int64_t days) {
    // Floor division here too, so days before 0000-03-01 land in a negative era with day_of_era
    // from 0 to 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto day_of_era = static_cast<unsigned>(days - era * 146'097);
    // Subtracting the leap days up to this point turns the day of the era into whole 365-day
    // years, corrected at the 4, 100 and 400 year boundaries.
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    // Months 1 and 2 were counted in the year before, so the year is moved back up by one for
    // them.
    return {static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2), month, day};
}

bool leap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned days_in(std::int64_t year, unsigned month) {
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; date_of checks this before calling. 1900 gets 28 days in February and
    // 2000 gets 29.
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// `width` decimal digits at `at`.
bool digits(std::string_view text, std::size_t at, std::size_t width, unsigned& out) {
    // The caller must keep at + width within text; date_of does so because it has already checked
    // the length against kShape.
    out = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

} // namespace

std::optional<Value> date_of(std::string_view text) {
    // Each '0' in kShape stands for a digit, checked afterwards by digits(); every other character
    // must match exactly.
    constexpr std::string_view kShape = "0000-00-00T00:00:00Z";
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
    unsigned year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day) ||
        !digits(text, 11, 2, hour) || !digits(text, 14, 2, minute) || !digits(text, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > days_in(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Negative before 2001: 2000-12-31T00:00:00Z gives -1 day, so -86400 seconds.
    const std::int64_t days = days_of(year, month, day) - kDaysTo2001;
    return Value(Date{static_cast<double>(days * kSecondsPerDay + hour * 3600 + minute * 60 + second)});
}

std::optional<std::string> text_of(const Date& date) {
    const double seconds = date.seconds_since_2001;
    // Years 0000 to 9999, checked in days before any conversion.
    constexpr double kFirst = static_cast<double>((days_of(0, 1, 1) - kDaysTo2001) * kSecondsPerDay);
    constexpr double kEnd = static_cast<double>((days_of(10'000, 1, 1) - kDaysTo2001) * kSecondsPerDay);
    static_assert(days_of(2001, 1, 1) == kDaysTo2001);
    // Written as a negation so that NaN, for which every comparison is false, is refused;
    // infinities fall outside the range and fractions fail the floor test.
    if (!(seconds >= kFirst && seconds < kEnd) || std::floor(seconds) != seconds) return std::nullopt;
    const auto whole = static_cast<std::int64_t>(seconds);
    // Floor division: -1 second gives day -1 and in_day 86399, so 2000-12-31T23:59:59Z.
    const std::int64_t days = (whole >= 0 ? whole : whole - (kSecondsPerDay - 1)) / kSecondsPerDay;
    const std::int64_t in_day = whole - days * kSecondsPerDay;
    const Civil civil = civil_of(days + kDaysTo2001);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(civil.year),
                  civil.month, civil.day, static_cast<long long>(in_day / 3600),
                  static_cast<long long>(in_day / 60 % 60), static_cast<long long>(in_day % 60));
    return text;
}

} // namespace qn::platform::plist::calendar
