#pragma once

#include "tokenizer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace db::engine {

class UnitRegistry;

enum class ColumnKind { Number, Date, Other };

// A column as its table declares it.
struct ColumnInfo {
    QString name; // upper case
    ColumnKind kind = ColumnKind::Other;
    int length = 0;    // VARCHAR2(n), CHAR(n): the most characters it holds; 0: no limit
    int precision = 0; // NUMBER(p[,s]): the most significant digits; 0: none declared
    int scale = 0;     // NUMBER(p,s): digits kept after the point (negative: before it)

    // The column of a declared type as the engine keeps it ("VARCHAR2(40)", "NUMBER(12,3)").
    static ColumnInfo declared(const QString& name, ColumnKind kind, const QString& type);
};

// What the translator knows of the database it translates for.
struct SchemaInfo {
    QSet<QString> tables;      // stored names, upper case (KORVA_PCP__LOTE_ENTRADA)
    QSet<QString> dateColumns; // column names (upper case) declared DATE in every table having them
    QSet<QString>
        numberColumns; // column names (upper case) declared NUMBER in every table having them
    // Columns of each table in order.
    QHash<QString, QVector<ColumnInfo>> columns;
    QSet<QString> columnNames; // every column name, exactly as stored

    // Adds a column of `table` as declared (`storedName`: its name exactly as stored); once
    // every column is in, deriveColumnKinds() fills dateColumns and numberColumns.
    void addColumn(const QString& table, const ColumnInfo& column, const QString& storedName);
    void deriveColumnKinds();
};

// A statement of the plant dialect translated for the embedded engine.
struct Translation {
    enum Kind {
        Query,          // rows: sql
        Dml,            // rows affected: sql
        Ddl,            // sql; schema caches are refreshed afterwards
        Block,          // steps, with the plant server's meaning (see session.cpp)
        CreateSequence, // sequence, start, increment
        DropSequence,   // sequence
        SetRole,        // role, password
        Transaction,    // sql: COMMIT / ROLLBACK
    };

    struct Step {
        enum Kind { Call, Assign, Sql };
        Kind kind = Sql;
        QString name;       // Call: unit name; Assign: variable name (upper case, dotted)
        QString sql;        // Call: "SELECT arg1, arg2, ..." (empty when no argument);
                            // Assign: "SELECT expr"; Sql: the statement
        bool query = false; // Sql step that returns rows (ignored)
    };

    Kind kind = Query;
    QString sql;
    QStringList params;        // parameter names (upper case); ?1 is params[0]
    QVector<bool> dateColumns; // Query: per result column, known to hold a date
    QVector<Step> steps;
    bool hasHandler = false;     // EXCEPTION WHEN OTHERS THEN handlerSteps
    QVector<Step> handlerSteps;  // run on the block's work when a statement fails
    bool handlerReraises = true; // the handler ends with RAISE
    QString sequence;
    qint64 start = 1;
    qint64 increment = 1;
    QString role;
    QString password;
    // Written for a PostgreSQL server: the server's spelling of each name the translation
    // changed, and the statement's (result columns take the statement's headings back).
    QHash<QString, QString> headings;
};

// Translates the plant's Oracle dialect into the embedded engine's SQL. A statement it cannot
// translate faithfully is refused with a DatabaseError naming what is not supported; it never
// guesses.
class Translator {
public:
    // The server the translation is written for: the embedded engine, or a PostgreSQL server
    // with the dialect's support schema (postgres_text.h).
    enum class Target { Embedded, Postgres };

    Translator(const UnitRegistry& units, SchemaInfo schema, Target target = Target::Embedded);

    Translation translate(const QString& statement) const;

    const SchemaInfo& schema() const { return schema_; }
    void setSchema(SchemaInfo schema) { schema_ = std::move(schema); }

    // The six schemas, upper case.
    static const QStringList& schemas();
    // korva_pcp.lote_entrada -> KORVA_PCP__LOTE_ENTRADA
    static QString storedName(const QString& schema, const QString& object);
    // Name under which a stored unit is registered as an engine function.
    static QString unitFunctionName(const QString& unitName);

private:
    const UnitRegistry& units_;
    SchemaInfo schema_;
    Target target_;
};

} // namespace db::engine
