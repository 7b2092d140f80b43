/*
 * Keeps the stored units and package variables compiled into the program, and carries their
 * catalogue through temporary tables of a connection so that another engine copy can call units it
 * did not register. writeUnitCatalogue creates ORA_UNITS and ORA_PACKAGE_VARIABLES when missing,
 * empties them and inserts one row per unit and per variable. readUnitCatalogue turns those rows
 * into a new registry whose unit bodies call the unit's SQL function through a prepared SELECT.
 * Statement ties each prepared statement to a scope, so it is finalized even when a step throws.
 */
#include "stored_units.h"

#include "internal.h"
#include "translator.h"

#include <sqlite3.h>

namespace db::engine {

// Defined by the plant schema's units (schema/units) in the programs that link them. The
// reference is weak, so that a program without them links and simply has no compiled units.
__attribute__((weak, visibility("hidden"))) void registerPlantUnits(UnitRegistry& registry);

// No check for an existing name: a duplicate is appended, and findUnit returns the earlier one.
void UnitRegistry::add(StoredUnit unit) {
    units_.append(std::move(unit));
}

void UnitRegistry::addVariable(PackageVariable variable) {
    variables_.append(std::move(variable));
}

// Linear scan with a case-insensitive comparison, so "pkg.f" finds a unit added as "PKG.F".
const StoredUnit* UnitRegistry::findUnit(const QString& name) const {
    for (const StoredUnit& unit : units_) {
        if (unit.name.compare(name, Qt::CaseInsensitive) == 0)
            return &unit;
    }
    return nullptr;
}

const PackageVariable* UnitRegistry::findVariable(const QString& name) const {
    for (const PackageVariable& variable : variables_) {
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
            return &variable;
    }
    return nullptr;
}

// Built once, on the first call, as a function-local static. When the weak symbol is not linked
// its address is null, and the registry stays empty.
const UnitRegistry& compiledUnits() {
    static const UnitRegistry registry = [] {
        UnitRegistry r;
        if (registerPlantUnits)
            registerPlantUnits(r);
        return r;
    }();
    return registry;
}

namespace {

// Owns one prepared statement for the length of a scope; copying is deleted so that only one owner
// ever finalizes it.
class Statement {
public:
    Statement(sqlite3* handle, const QString& sql) : handle_(handle) {
        // A length of -1 reads the UTF-8 text up to its terminating NUL. When preparing fails the
        // constructor throws, so the destructor does not run.
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
            throwEngineError(handle);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // Steps once: true on a row, false when done; a failure throws the statement's error.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throwEngineError(handle_);
        return false;
    }

private:
    sqlite3* handle_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Written to RESULT_KIND for Number results and compared on reading; any other text reads back as
// Other.
const QString kNumberResult = QStringLiteral("NUMBER");

bool hasCatalogue(sqlite3* handle) {
    Statement exists(handle, QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master "
                                            "WHERE type = 'table' AND name = 'ORA_UNITS'"));
    // COUNT(*) always yields one row, so the catalogue counts as present only when the count is
    // above zero.
    return exists.step() && sqlite3_column_int(exists.get(), 0) > 0;
}

// Runs a unit through the SQL function registered for it on the connection.
QVariant runUnitFunction(sqlite3* handle, const QString& function, const QVariantList& args) {
    // One numbered placeholder per argument: three arguments give "SELECT F(?1, ?2, ?3)", and none
    // gives "SELECT F()".
    QStringList parameters;
    for (qsizetype i = 1; i <= args.size(); ++i)
        parameters.append(QLatin1Char('?') + QString::number(i));
    Statement call(
        handle,
        QStringLiteral("SELECT %1(%2)").arg(function, parameters.join(QStringLiteral(", "))));
    for (int i = 0; i < int(args.size()); ++i)
        bindValue(call.get(), i + 1, args.at(i));
    // Null when the SELECT yields no row; otherwise the function's result, read from the first
    // column.
    return call.step() ? columnValue(call.get(), 0) : QVariant();
}

} // namespace

void writeUnitCatalogue(sqlite3* handle, const UnitRegistry& units) {
    // The tables live in the temp schema of this connection only. The DELETEs drop rows from an
    // earlier write, so the catalogue then holds exactly the rows of `units`.
    execOrThrow(handle, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ORA_UNITS (NAME TEXT "
                                       "PRIMARY KEY, IS_FUNCTION INTEGER NOT NULL, MIN_ARGS "
                                       "INTEGER NOT NULL, MAX_ARGS INTEGER NOT NULL, RESULT_KIND "
                                       "TEXT NOT NULL);"
                                       "CREATE TEMP TABLE IF NOT EXISTS ORA_PACKAGE_VARIABLES "
                                       "(NAME TEXT PRIMARY KEY, INITIAL_VALUE);"
                                       "DELETE FROM temp.ORA_UNITS;"
                                       "DELETE FROM temp.ORA_PACKAGE_VARIABLES"));
    for (const StoredUnit& unit : units.units()) {
        Statement insert(handle, QStringLiteral("INSERT INTO temp.ORA_UNITS (NAME, IS_FUNCTION, "
                                                "MIN_ARGS, MAX_ARGS, RESULT_KIND) "
                                                "VALUES (?1, ?2, ?3, ?4, ?5)"));
        // NAME is the primary key, so two units whose names differ only in case make the second
        // insert's step throw.
        bindValue(insert.get(), 1, unit.name.toUpper());
        bindValue(insert.get(), 2, unit.isFunction ? 1 : 0);
        bindValue(insert.get(), 3, unit.minArgs);
        bindValue(insert.get(), 4, unit.maxArgs);
        bindValue(insert.get(), 5,
                  unit.result == StoredUnit::Result::Number ? kNumberResult
                                                            : QStringLiteral("OTHER"));
        // Throws the connection's error if the insert fails, which leaves the rows inserted so far
        // in the table.
        insert.step();
    }
    for (const PackageVariable& variable : units.variables()) {
        Statement insert(handle, QStringLiteral("INSERT INTO temp.ORA_PACKAGE_VARIABLES (NAME, "
                                                "INITIAL_VALUE) VALUES (?1, ?2)"));
        bindValue(insert.get(), 1, variable.name.toUpper());
        bindValue(insert.get(), 2, variable.initial);
        insert.step();
    }
}

UnitRegistry readUnitCatalogue(sqlite3* handle) {
    UnitRegistry registry;
    // A connection whose dialect was installed without a catalogue yields an empty registry, not
    // an error.
    if (!hasCatalogue(handle))
        return registry;
    Statement units(handle, QStringLiteral("SELECT NAME, IS_FUNCTION, MIN_ARGS, MAX_ARGS, "
                                           "RESULT_KIND FROM temp.ORA_UNITS ORDER BY NAME"));
    while (units.step()) {
        StoredUnit unit;
        unit.name = columnValue(units.get(), 0).toString();
        unit.isFunction = columnValue(units.get(), 1).toInt() != 0;
        unit.minArgs = columnValue(units.get(), 2).toInt();
        unit.maxArgs = columnValue(units.get(), 3).toInt();
        unit.result = columnValue(units.get(), 4).toString() == kNumberResult
                          ? StoredUnit::Result::Number
                          : StoredUnit::Result::Other;
        // The body captures only the function name, not the handle, so it runs on the connection
        // of whichever session calls it.
        unit.body = [function = Translator::unitFunctionName(unit.name)](Session& session,
                                                                         const QVariantList& args) {
            return runUnitFunction(session.handle(), function, args);
        };
        registry.add(std::move(unit));
    }
    Statement variables(handle, QStringLiteral("SELECT NAME, INITIAL_VALUE FROM "
                                               "temp.ORA_PACKAGE_VARIABLES ORDER BY NAME"));
    // Each row becomes a variable, with the stored initial value read back through columnValue.
    while (variables.step())
        registry.addVariable(
            {columnValue(variables.get(), 0).toString(), columnValue(variables.get(), 1)});
    return registry;
}

} // namespace db::engine
