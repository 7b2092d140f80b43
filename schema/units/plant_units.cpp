// The stored units of the plant schema, as the plug-in calls them. Their behaviour is
// documented in schema/README.md.

#include "unit_support.h"

#include "db/engine/oracle_functions.h"

#include <cmath>

namespace db::engine {

// Each schema's units go into the one registry that the plug-in's calls are resolved against.
void registerPlantUnits(UnitRegistry& r) {
    units::registerKorvaUnits(r);
    units::registerFiscalUnits(r);
    units::registerProductionUnits(r);
    units::registerSalesUnits(r);
}

namespace units {

// Numeric and Bool variants convert directly, so true gives 1. Text is trimmed and parsed as is,
// then again with commas turned into points, so "12,5" gives 12.5. Text like "1.234,5" or a
// non-finite value throws ORA-01722.
std::optional<double> number(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toDouble();
    default:
        break;
    }
    QString s = value.toString().trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok) {
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        d = s.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        throw DatabaseError(QStringLiteral("ORA-01722: invalid number"));
    return d;
}

QVariant numberResult(double value) {
    // Whole values below 9e15 in magnitude become qint64, so 42.0 gives 42. Fractions such as 2.5
    // stay double.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return QVariant(qint64(value));
    return QVariant(value);
}

QString text(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles are formatted by oracleNumberText. Null and invalid variants give an empty
        // string.
        return oracleNumberText(value.toDouble());
    default:
        return value.toString();
    }
}

double roundHalfAway(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // the decimal the double stands for, to 15 significant digits, then rounded
    const double shifted = QString::number(value * scale, 'g', 15).toDouble();
    return std::round(shifted) / scale;
}

void raiseApplicationError(int code, const QString& message) {
    // For example, code 20001 produces "ORA-20001: …", the shape that userErrorWording extracts as
    // the user's wording.
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code).arg(message));
}

} // namespace units
} // namespace db::engine
