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

QDateTime fromDateTimeNumber(double value) {
    // Beyond any date of the plant's server (years -4712 to 9999) there is no date to give.
    constexpr double kFarthestDay = 1e7;
    if (!std::isfinite(value) || std::fabs(value) > kFarthestDay)
        return {};
    const double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (ms >= 86400000) { // rounding reached the next day
        ms -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double nowDateTimeNumber() {
    return toDateTimeNumber(QDateTime::currentDateTime());
}

} // namespace db
