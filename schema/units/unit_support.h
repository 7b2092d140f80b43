#pragma once

// Small helpers shared by the stored units of the plant schema.

#include "db/database_error.h"
#include "db/engine/stored_units.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace db::engine {

// Fills the registry with every stored unit and package variable of the plant schema. The
// engine of a program that links the schema finds it (compiledUnits()).
void registerPlantUnits(UnitRegistry& registry);

} // namespace db::engine

namespace db::engine::units {

// The argument at `index`, Null when it was not passed.
inline QVariant arg(const QVariantList& args, int index) {
    return index < args.size() ? args.at(index) : QVariant();
}

// A number as the plant server converts it: numbers as they are, texts read with a point or
// a comma as the decimal separator. Null (or the empty text) gives no value; any other text
// fails with ORA-01722.
std::optional<double> number(const QVariant& value);

// A number result: integral values as integers, the rest as doubles.
QVariant numberResult(double value);

// Text of a value (numbers in their shortest form); Null gives the empty text.
QString text(const QVariant& value);

// Rounds half away from zero to `decimals` places.
double roundHalfAway(double value, int decimals);

// Raises a user-defined error of the plant server (ORA-20000 to ORA-20999).
[[noreturn]] void raiseApplicationError(int code, const QString& message);

// Registration of each package's units.
void registerKorvaUnits(UnitRegistry& r);
void registerFiscalUnits(UnitRegistry& r);
void registerProductionUnits(UnitRegistry& r);
void registerSalesUnits(UnitRegistry& r);

// Pure parts of some units (used by the units and checked directly by the tests).
QString userErrorWording(const QString& engineMessage, const QString& registeredWording);
QStringList errorWordingKeys(const QString& engineMessage);
QString lotLabelText(double lotDate, const QString& productCode, qint64 lotSequence,
                     const QString& format);

} // namespace db::engine::units
