#pragma once

// The plant server's implicit conversions of a value stored into a column or compared with a
// number or a date, and its checks of declared lengths and precisions.

#include "oracle_functions.h"

#include <QString>
#include <QVariant>

namespace db::engine {

// A value taken as a NUMBER: a text is read with the session's decimal character (ORA-01722
// when it is no number); a number beyond the server's range is a numeric overflow
// (ORA-01426). Null stays Null; numbers are kept.
QVariant implicitNumber(const QVariant& value, const Nls& nls);

// A value taken as a DATE: a text is read with the session's date format, exactly as
// TO_DATE(text, NLS_DATE_FORMAT) reads it (a time after a date without one in the format is
// ORA-01830); a date-time number outside the server's years (-4713 to 9999) is ORA-01841.
// Null stays Null.
QVariant implicitDate(const QVariant& value, const Nls& nls);

// A value stored into a NUMBER(precision, scale) column: converted as implicitNumber() does,
// rounded to the scale (half away from zero), and refused with ORA-01438 when it then has
// more digits before the point than precision - scale.
QVariant columnNumber(const QVariant& value, int precision, int scale, const Nls& nls);

// ORA-01438, the error of a number too large for its column.
QString numberTooLarge();

// ORA-12899 for `column` written as "SCHEMA"."TABLE"."COLUMN".
QString valueTooLarge(const QString& column, qint64 actual, qint64 maximum);

} // namespace db::engine
