#include "datetime.h"

#include <cmath>

namespace db {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double toDateTimeNumber(const QDate& value) {
    return static_cast<double>(kEpoch.daysTo(value));
}

double toDateTimeNumber(const QDateTime& value) {
    const double days = toDateTimeNumber(value.date());
    const double ms = value.time().msecsSinceStartOfDay();
    // Dates before the epoch keep the time of day as a positive fraction of a negative
    // whole day count (-1.25 is 29/12/1899 06:00): the date-time numbers stored by the plant.
    if (days < 0)
        return days - ms / kMsPerDay;
    return days + ms / kMsPerDay;
}

namespace {
// The whole days since the epoch and the milliseconds of the day of a date-time number; false
// beyond any date of the plant's server (years -4712 to 9999).
bool splitDateTimeNumber(double value, qint64& days, qint64& ms) {
    constexpr double kFarthestDay = 1e7;
    if (!std::isfinite(value) || std::fabs(value) > kFarthestDay)
        return false;
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    ms = std::llround(fraction * kMsPerDay);
    days = static_cast<qint64>(whole);
    if (ms >= 86400000) { // rounding reached the next day
        ms -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    return true;
}
} // namespace

QDateTime fromDateTimeNumber(double value) {
    qint64 days = 0, ms = 0;
    if (!splitDateTimeNumber(value, days, ms))
        return {};
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDate dateOfDateTimeNumber(double value) {
    qint64 days = 0, ms = 0;
    return splitDateTimeNumber(value, days, ms) ? kEpoch.addDays(days) : QDate();
}

int msecsOfDateTimeNumber(double value) {
    qint64 days = 0, ms = 0;
    return splitDateTimeNumber(value, days, ms) ? int(ms) : 0;
}

double nowDateTimeNumber() {
    return toDateTimeNumber(QDateTime::currentDateTime());
}

} // namespace db
