/*
 * Converts a stored or compared value into the number or date-time number the server would see,
 * failing with the server's error codes. columnNumber runs implicitNumber first, then rounds to
 * the scale and checks the digits before the point. implicitDate reads text with the session date
 * format from dateFormat().
 */
#include "conversions.h"

#include "date_format.h"
#include "oracle_values.h"

#include <cmath>

namespace db::engine {

using namespace oracle;

QVariant implicitNumber(const QVariant& value, const Nls& nls) {
    switch (kindOf(value)) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return value;
    case Kind::Real: {
        const double d = realOf(value);
        if (!std::isfinite(d) || std::fabs(d) >= kNumberLimit)
            fail(kOverflow);
        return value;
    }
    case Kind::Text: {
        const Number n = *numberArg(value, nls);
        // Integers skip the range check; only a non-integral reading is compared with
        // kNumberLimit.
        if (!n.isInt && std::fabs(n.d) >= kNumberLimit)
            fail(kOverflow);
        return toVariant(n);
    }
    case Kind::Blob:
        fail(kBlobAsNumber);
    }
    return {};
}

QVariant implicitDate(const QVariant& value, const Nls& nls) {
    switch (kindOf(value)) {
    case Kind::Null:
        return {};
    case Kind::Integer:
    case Kind::Real:
        splitDate(realOf(value)); // the server's years only
        return value;
    case Kind::Text:
        return toVariant(
            numberOf(parseDate(textOf(value, Kind::Text, nls), dateFormat(nls.dateFormat))));
    case Kind::Blob:
        fail(kBlobAsDate);
    }
    return {};
}

QString numberTooLarge() {
    return QStringLiteral(
        "ORA-01438: value larger than specified precision allowed for this column");
}

QVariant columnNumber(const QVariant& value, int precision, int scale, const Nls& nls) {
    const QVariant number = implicitNumber(value, nls);
    if (number.isNull())
        return {};
    // Integers use the qint64 overload of decimalOf instead of being read as a double.
    Decimal d = kindOf(number) == Kind::Integer ? decimalOf(qint64(number.toLongLong()))
                                                : decimalOf(realOf(number));
    roundDecimal(d, scale);
    // With NUMBER(5,2), three digits may precede the point: 999.994 rounds to 999.99 and passes,
    // 999.995 rounds to 1000.00 and fails. Zero always passes.
    if (!d.isZero() && d.point > precision - scale)
        fail(numberTooLarge());
    return toVariant(numberOf(d));
}

QString valueTooLarge(const QString& column, qint64 actual, qint64 maximum) {
    return QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
        .arg(column)
        .arg(actual)
        .arg(maximum);
}

} // namespace db::engine
