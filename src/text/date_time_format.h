// Date-time texts in the pictures of four styles, for time stamps of stored
// rows and for the times of service answers.
//
// The hour is on the 24-hour clock when the user's locale uses one, else on
// the 12-hour clock without an AM/PM marker. On Linux the locale is the one
// the environment names for LC_TIME (LC_ALL, LC_TIME, LANG), and its time
// format (nl_langinfo T_FMT) decides: a format whose first hour conversion is
// %H, %k, %R or %T is 24-hour, %I, %l or %r is 12-hour; a format without an
// hour, or a locale that cannot be loaded, counts as 24-hour.
#pragma once

#include <string>

#include "text/date_time.h"

// Returns the GBK text of `when`: the date picture's text, one blank, the
// time picture's text. `style` 0 to 3 picks 年月日, "-", "/" or no
// separators (others act as 0); `parts` 0 to 5 picks full date and time,
// date only (trimmed), month-day, time only, hour-minute or minute-second
// (others act as 0); a left-out picture gives the empty text, the blank
// between them stays. The hour is on the 24-hour clock with `hour24`, else
// on the 12-hour one. Empty when `when` is not a real calendar date and
// time (years 1 to 9999).
std::string formatDateTime(const DateTime& when, int style, int parts, bool hour24);

// Returns whether the user's locale uses the 24-hour clock, read on the
// first call; the locale does not change while the program runs.
bool systemUses24HourClock();

// Returns the machine's local time now.
DateTime systemLocalNow();

// Returns whether the time format `timeFormat` (strftime conversions, as
// nl_langinfo T_FMT gives it) uses the 24-hour clock.
bool timeFormatIs24Hour(const char* timeFormat);
