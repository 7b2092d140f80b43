#pragma once

#include <QDate>
#include <QDateTime>

namespace db {

// The system's date-time numbers: days since 30 December 1899, the fraction being the time of
// day (local time, no time zone).
double toDateTimeNumber(const QDateTime& value);
double toDateTimeNumber(const QDate& value);
QDateTime fromDateTimeNumber(double value);
// The day and the time of day of a date-time number, without building a local date-time (which
// asks the time-zone database): for work on many rows. An invalid date for numbers beyond any
// date of the plant's server.
QDate dateOfDateTimeNumber(double value);
int msecsOfDateTimeNumber(double value);

// Date-time number of the local clock now, to the millisecond.
double nowDateTimeNumber();

} // namespace db
