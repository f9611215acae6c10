// The date arithmetic of the generator: days since 1970, ages, birth ranges.
#include <algorithm>
#include <ctime>

#include <cnp/generator.h>
#include <cnp/tables.h>

namespace cnp {

// Counted in 400-year eras that start on 1 March, so that the leap day
// comes last.
int daysSince1970(const Date& date)
{
    // January and February count as months 11 and 12 of the year before, so the year ends on the
    // leap day.
    const int year = date.year - (date.month <= 2);
    // Floor division for negative years: year -1 gives era -1, not 0.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // Days since 1 March: March gives 0, and January gives (153 * 10 + 2) / 5 = 306.
    const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfEra 369 * 365 + 92 - 3 + 306 = 135080,
    // and 4 * 146097 + 135080 = 719468, so the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

Date dateOfDay(int days)
{
    // Counted from 0000-03-01, undoing the offset above.
    days += 719468;
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = days - era * 146097;
    // The subtractions remove the era's leap days, so the year of the era comes out 0 to 399.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = (5 * dayOfYear + 2) / 153;
    Date date;
    date.day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    // A shifted month of 0 is March; 10 and 11 are January and February.
    date.month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February belong to the calendar year after the shifted one.
    date.year = yearOfEra + era * 400 + (date.month <= 2);
    return date;
}

Date localToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // POSIX localtime_r, so today is taken in the local time zone.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Date latestBirthForAge(const Date& today, int years)
{
    const int year = today.year - years;
    // The day is capped at the month's length in the target year, so 29 February lands on that
    // February's last day when the target year has a shorter one.
    return {year, today.month, std::min(today.day, daysInMonth(today.month, year))};
}

DateRange birthRangeOfAges(const AgeRange& ages, const Date& today)
{
    // Today 2024-05-10 with ages 20 to 30: the first birth is the day after 1993-05-10, that is
    // 1993-05-11, and the last is 2004-05-10.
    return {dateOfDay(daysSince1970(latestBirthForAge(today, ages.oldest + 1)) + 1),
            latestBirthForAge(today, ages.youngest)};
}

DateRange defaultBirthRange(const Date& today)
{
    return {latestBirthForAge(today, defaultBirthYears), today};
}

namespace {

bool exists(const Date& date)
{
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.month, date.year);
}

bool writable(const Date& date)
{
    return exists(date) && date.year >= firstBirthYear && date.year <= lastBirthYear;
}

}  // namespace

bool isWritable(const DateRange& range)
{
    // Both ends must be real dates in the writable years, and the range must not run backwards.
    return writable(range.first) && writable(range.last) &&
           daysSince1970(range.first) <= daysSince1970(range.last);
}

}  // namespace cnp
