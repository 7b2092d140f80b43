#pragma once

// Dates as the plant server handles them: date-time numbers split into Julian days and
// milliseconds, date format models (TO_CHAR, TO_DATE, the session's NLS_DATE_FORMAT) and the
// units of TRUNC and ROUND.

#include "oracle_values.h"

class QDate;

namespace db::engine::oracle {

inline constexpr qint64 kEpochJulianDay = 2415019; // 30/12/1899
inline constexpr qint64 kMsPerDay = 86400000;

struct DatePoint {
    qint64 jd = 0; // Julian day number
    qint64 ms = 0; // milliseconds since midnight
};

// Fails with ORA-01841 outside 4713 BC to 9999 AD.
DatePoint splitDate(double v);
// The date-time number (dates before the epoch keep the time as a positive fraction).
double joinDate(qint64 jd, qint64 ms);
QVariant dateResult(const DatePoint& p);
DatePoint addMs(DatePoint p, qint64 ms);
qint64 julianDay(int y, int m, int d);

extern const char* const kMonthNames[12];
extern const char* const kDayNames[7];

// Day of the week counted from Sunday = 1 (the territory's first day of the week).
int weekdayFromSunday(const QDate& date);

// A parsed date format model.
struct DateFormat;
const DateFormat& dateFormat(const QString& text);
QString formatDate(double value, const DateFormat& f);
double parseDate(QStringView s, const DateFormat& f);

// A date argument: numbers are date-time numbers, texts are read with the session's format.
std::optional<double> dateArg(const QVariant& v, const Nls& nls);

enum class DateUnit {
    Century,
    Year,
    IsoYear,
    Quarter,
    Month,
    Week,      // WW: weeks starting on the first day of the year
    IsoWeek,   // IW: weeks starting on Monday
    MonthWeek, // W: weeks starting on the first day of the month
    Day,
    WeekStart, // D, DY, DAY: the territory's first day of the week
    Hour,
    Minute,
};

DateUnit dateUnitOf(const QString& text);
DatePoint truncDate(const DatePoint& p, DateUnit unit);
DatePoint addMonthsTo(const DatePoint& p, qint64 months, bool keepMonthEnd);
DatePoint roundDate(const DatePoint& p, DateUnit unit);

} // namespace db::engine::oracle
