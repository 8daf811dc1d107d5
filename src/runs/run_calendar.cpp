// run_calendar.cpp -- days from 1970-01-01 in the proleptic Gregorian calendar, and the run's
// start read back from its two written forms
#include "runs/run_calendar.h"

#include "runs/run.h"

// Converts between seconds since 1970 and UTC dates by counting days in whole 400-year eras, and
// reads a run's start from text with the same arithmetic. The two readers fill a RunDate field by
// field with ReadRunDigits, pass it through ValidDate, and only then turn it into seconds.
enum {
    kWhenBytes = 20,  // "YYYY-MM-DDTHH:MM:SSZ"
};

// Years are counted from March, so January and February belong to the year before and a leap day
// falls last. For 1970-01-01, y is 1969, era 4, yearOfEra 369 and dayOfYear 306, which makes
// dayOfEra 135080; 4 * 146097 + 135080 - 719468 is 0.
static std::int64_t DaysOfDate(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

RunDate DateOfSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a time before 1970 borrows a day: -1 becomes day -1 with
    // 86399 seconds left, 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The month counted from March, 0..11; 10 and 11 are January and February of the next calendar
    // year.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    RunDate date;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    date.hour = static_cast<int>(rest / 3600);
    date.minute = static_cast<int>(rest / 60 % 60);
    date.second = static_cast<int>(rest % 60);
    return date;
}

std::int64_t SecondsOfDate(const RunDate& d) {
    return DaysOfDate(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

// A field that ReadRunDigits refused arrives as -1 and fails here, so the readers don't test each
// one. The upper limits of hour, minute and second are kept by the readers.
static bool ValidDate(const RunDate& d) {
    if (d.year < 1970 || d.month < 1 || d.day < 1 || d.hour < 0 || d.minute < 0 || d.second < 0) return false;
    const RunDate back = DateOfSeconds(SecondsOfDate(d));  // 31 February comes back as March
    return back.month == d.month && back.day == d.day;
}

// "YYYYMMDD-HHMMSS" at text: the seconds since 1970, or -1.
std::int64_t ReadRunStamp(const char* text) {
    RunDate d;
    d.year = ReadRunDigits(text, 4, 1970, 9999);
    d.month = ReadRunDigits(text + 4, 2, 1, 12);
    d.day = ReadRunDigits(text + 6, 2, 1, 31);
    d.hour = text[8] == '-' ? ReadRunDigits(text + 9, 2, 0, 23) : -1;
    d.minute = ReadRunDigits(text + 11, 2, 0, 59);
    d.second = ReadRunDigits(text + 13, 2, 0, 59);
    return ValidDate(d) ? SecondsOfDate(d) : -1;
}

// "YYYY-MM-DDTHH:MM:SSZ" of exactly kWhenBytes at text: the seconds since 1970, or -1.
std::int64_t ReadRunWhen(const char* text, int length) {
    // The length is tested first, so no index here reaches past the text.
    if (length != kWhenBytes || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return -1;
    }
    RunDate d;
    d.year = ReadRunDigits(text, 4, 1970, 9999);
    d.month = ReadRunDigits(text + 5, 2, 1, 12);
    d.day = ReadRunDigits(text + 8, 2, 1, 31);
    d.hour = ReadRunDigits(text + 11, 2, 0, 23);
    d.minute = ReadRunDigits(text + 14, 2, 0, 59);
    d.second = ReadRunDigits(text + 17, 2, 0, 59);
    return ValidDate(d) ? SecondsOfDate(d) : -1;
}
