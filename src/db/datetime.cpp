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
    // whole day count, as the original number format does (-1.25 is 29/12/1899 06:00).
    if (days < 0)
        return days - ms / kMsPerDay;
    return days + ms / kMsPerDay;
}

QDateTime fromDateTimeNumber(double value) {
    // Far beyond any calendar the plant uses (the server's years end at 9999): no date.
    if (!std::isfinite(value) || std::fabs(value) > 1e8)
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
