#pragma once

#include "session.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

struct sqlite3;

namespace db::engine {

// A stored unit of the plant schema, implemented in C++: a function (usable in SQL and in
// blocks) or a procedure (called from blocks). Arguments arrive evaluated; dates are
// date-time numbers. A unit that fails throws DatabaseError with the text the plant's server
// would give.
struct StoredUnit {
    QString name; // fully qualified, e.g. "KORVA.PKG_KORVA.GET_EMPRESA" (any case)
    bool isFunction = true;
    int minArgs = 0;
    int maxArgs = 0;
    std::function<QVariant(Session&, const QVariantList&)> body;
    // What a function returns, as far as the statements that call it care: a number compared
    // with a text converts the text to a number.
    enum class Result { Other, Number };
    Result result = Result::Other;
};

// A package variable (e.g. "KORVA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"): per session,
// assignable in blocks with `:=` and readable in SQL, including inside triggers.
struct PackageVariable {
    QString name;
    QVariant initial;
};

class UnitRegistry {
public:
    void add(StoredUnit unit);
    void addVariable(PackageVariable variable);

    const StoredUnit* findUnit(const QString& name) const;
    const PackageVariable* findVariable(const QString& name) const;
    const QVector<StoredUnit>& units() const { return units_; }
    const QVector<PackageVariable>& variables() const { return variables_; }

private:
    QVector<StoredUnit> units_;
    QVector<PackageVariable> variables_;
};

// The stored units and package variables compiled into this program: those of the plant
// schema (schema/units) when the program links the schema's library, none otherwise (the
// plug-in, whose units run in the database server, or in the program that hands it its
// connection).
const UnitRegistry& compiledUnits();

// The catalogue of the units on a connection, kept in temporary tables of the connection by
// the copy of the engine that installed the dialect there (ORA_UNITS, ORA_PACKAGE_VARIABLES).
// Another copy of the engine in the process (the plug-in's, on the host's connection) reads it
// to know the units' names, arguments and results, and runs them through the SQL functions the
// installing copy registered.
void writeUnitCatalogue(sqlite3* handle, const UnitRegistry& units);
// The units of the catalogue, each body running `SELECT UNIT__...(?, ...)` on the connection
// (a procedure's function returns Null). Empty when the connection has no catalogue.
UnitRegistry readUnitCatalogue(sqlite3* handle);

} // namespace db::engine
