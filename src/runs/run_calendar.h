// run_calendar.h -- the calendar of the kept runs: seconds since 1970 as UTC dates and back,
// and the two ways a run's start is written (its journal's name, the index)
#pragma once

#include <cstdint>

// The calendar: seconds since 1970 as UTC date and time, and back.
struct RunDate {
    int year, month, day, hour, minute, second;
};
RunDate DateOfSeconds(std::int64_t seconds);
std::int64_t SecondsOfDate(const RunDate& date);

// "YYYYMMDD-HHMMSS" at text (a journal's name): the seconds since 1970, or -1.
std::int64_t ReadRunStamp(const char* text);
// "YYYY-MM-DDTHH:MM:SSZ" of exactly `length` bytes at text (the index): the seconds, or -1.
std::int64_t ReadRunWhen(const char* text, int length);
