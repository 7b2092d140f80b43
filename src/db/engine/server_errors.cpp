// The engine's own error messages in the plant server's form, naming objects as the
// statements name them.

#include "server_errors.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <sqlite3.h>

namespace db::engine {

namespace {

// A NULL column value gives a null QString instead of failing.
QString text(sqlite3_stmt* stmt, int column) {
    const unsigned char* value = sqlite3_column_text(stmt, column);
    return value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
}

// Rows of a query of the engine's catalogue with one text parameter.
QVector<QStringList> catalogue(sqlite3* handle, const char* sql, const QString& argument) {
    QVector<QStringList> rows;
    sqlite3_stmt* stmt = nullptr;
    // A catalogue query that cannot be prepared yields no rows, not an error, so callers fall back
    // to their defaults.
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rows;
    }
    const QByteArray utf8 = argument.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the local buffer may go away after binding.
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row.append(text(stmt, c));
        rows.append(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

QString schemaOf(const QString& storedTable) {
    // The schema is the text before the first "__": "KORVA_PCP__LOTE" gives "KORVA_PCP". A name
    // without "__" gives an empty schema.
    const qsizetype separator = storedTable.indexOf(QLatin1String("__"));
    return separator < 0 ? QString() : storedTable.left(separator);
}

// Column names of a constraint or index as written in a definition ("A", "B").
QStringList columnList(const QString& text) {
    QStringList columns;
    // Each item is trimmed, unquoted, cut at its first space and upper-cased: "a" DESC, "B" gives
    // A, B, which is comparable with the failure's column list.
    for (QString column : text.split(QLatin1Char(','))) {
        column = column.trimmed();
        column.remove(QLatin1Char('"'));
        const qsizetype space = column.indexOf(QLatin1Char(' '));
        if (space > 0)
            column = column.left(space); // "A" DESC
        columns.append(column.toUpper());
    }
    return columns;
}

// The name of the unique constraint or index of `storedTable` over `columns`.
QString uniqueConstraint(sqlite3* handle, const QString& storedTable, const QStringList& columns) {
    const QString schema = schemaOf(storedTable);
    const QString prefix = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    const QVector<QStringList> indexes = catalogue(
        handle, "SELECT name, origin FROM pragma_index_list(?1) WHERE \"unique\" = 1", storedTable);
    for (const QStringList& index : indexes) {
        QStringList indexColumns;
        for (const QStringList& c : catalogue(
                 handle, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno", index.at(0)))
            indexColumns.append(c.at(0).toUpper());
        // The column order must match exactly: an index on (B, A) does not stand for a failure on
        // A, B.
        if (indexColumns != columns)
            continue;
        // An index created by its own statement is reported under its own name, with the internal
        // schema separator made public.
        if (index.at(1) == QLatin1String("c"))
            return publicNames(index.at(0));
        // A key or unique constraint of the table: named in its definition when it was given
        // a name.
        const QVector<QStringList> definition =
            catalogue(handle, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1",
                      storedTable);
        // Captures the name and column list of every named PRIMARY KEY or UNIQUE clause in the
        // table's CREATE text.
        static const QRegularExpression named(
            QStringLiteral(
                "CONSTRAINT\\s+\"([^\"]+)\"\\s+(?:PRIMARY\\s+KEY|UNIQUE)\\s*\\(([^)]*)\\)"),
            QRegularExpression::CaseInsensitiveOption);
        if (!definition.isEmpty()) {
            auto it = named.globalMatch(definition.first().at(0));
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                if (columnList(m.captured(2)) == columns)
                    return prefix + m.captured(1).toUpper();
            }
        }
        // Only the first index with matching columns is considered. If its clause carries no name,
        // the search stops and the generated name below is used.
        break;
    }
    // A constraint the definition gave no name: the server names it after itself.
    return prefix + QStringLiteral("SYS_C_") +
           storedTable.mid(schema.isEmpty() ? 0 : schema.size() + 2) + QLatin1Char('_') +
           columns.join(QLatin1Char('_'));
}

// "A"."B" for a name of parts separated by '.', internal names made public.
QString quotedParts(const QString& name) {
    // Internal names are made public before splitting on dots: "KORVA_PCP__X.ID" gives
    // "KORVA_PCP"."X"."ID".
    QStringList parts;
    for (const QString& part : publicNames(name).split(QLatin1Char('.')))
        parts.append(QLatin1Char('"') + part + QLatin1Char('"'));
    return parts.join(QLatin1Char('.'));
}

QString valuesError(qint64 expected, qint64 supplied) {
    // Fewer supplied than expected gives ORA-00947; anything else gives ORA-00913.
    return supplied < expected ? QStringLiteral("ORA-00947: not enough values")
                               : QStringLiteral("ORA-00913: too many values");
}

struct Rule {
    // Tested against the whole engine message.
    QRegularExpression pattern;
    // Builds the server message from the match; the handle is there for rewrites that must look up
    // the catalogue.
    std::function<QString(const QRegularExpressionMatch&, sqlite3*)> rewrite;
};

Rule fixed(const char* pattern, const char* message) {
    // The message is converted once and captured by value; the match and handle are ignored.
    const QString text = QString::fromLatin1(message);
    return {QRegularExpression(QString::fromLatin1(pattern)),
            [text](const QRegularExpressionMatch&, sqlite3*) { return text; }};
}

const QVector<Rule>& rules() {
    // serverMessage applies the first rule whose pattern matches, so the order of this list
    // decides overlapping cases.
    static const QVector<Rule> list = {
        fixed("^no such (table|view): ", "ORA-00942: table or view does not exist"),
        {QRegularExpression(QStringLiteral("^no such column: (.+)$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             return QStringLiteral("ORA-00904: %1: invalid identifier")
                 .arg(quotedParts(m.captured(1)));
         }},
        {QRegularExpression(QStringLiteral("^no such function: (.+)$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             return QStringLiteral("ORA-00904: %1: invalid identifier")
                 .arg(quotedParts(m.captured(1)));
         }},
        fixed("^no such index: ", "ORA-01418: specified index does not exist"),
        {QRegularExpression(QStringLiteral("^no such trigger: (.+)$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             return QStringLiteral("ORA-04080: trigger '%1' does not exist")
                 .arg(publicNames(m.captured(1)));
         }},
        fixed("^(table|index|trigger|view) \\S+ already exists$|^there is already an? \\w+ named ",
              "ORA-00955: name is already used by an existing object"),
        {QRegularExpression(QStringLiteral("^table \\S+ has no column named (.+)$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             return QStringLiteral("ORA-00904: %1: invalid identifier")
                 .arg(quotedParts(m.captured(1)));
         }},
        fixed("^duplicate column name: ", "ORA-00957: duplicate column name"),
        fixed("^table \\S+ has more than one primary key$",
              "ORA-02260: table can have only one primary key"),
        fixed("^cannot modify \\S+ because it is a view$",
              "ORA-01732: data manipulation operation not legal on this view"),
        fixed("^views may not be indexed$", "ORA-01702: a view is not appropriate here"),
        fixed("^cannot create (BEFORE|AFTER) trigger on view",
              "ORA-25001: cannot create this trigger type on views"),
        {QRegularExpression(QStringLiteral("^UNIQUE constraint failed: (.+)$")),
         [](const QRegularExpressionMatch& m, sqlite3* handle) {
             // The engine lists failed columns as table.column pairs joined by ", ". Each is split
             // at its last dot, and the table is taken from the last pair: "KORVA_PCP__LOTE.ID,
             // KORVA_PCP__LOTE.COD" gives table KORVA_PCP__LOTE and columns ID, COD.
             QString table;
             QStringList columns;
             for (const QString& item : m.captured(1).split(QStringLiteral(", "))) {
                 const qsizetype dot = item.lastIndexOf(QLatin1Char('.'));
                 table = item.left(dot);
                 columns.append(item.mid(dot + 1).toUpper());
             }
             return QStringLiteral("ORA-00001: unique constraint (%1) violated")
                 .arg(uniqueConstraint(handle, table, columns));
         }},
        {QRegularExpression(QStringLiteral("^NOT NULL constraint failed: ([^.]+)\\.(.+)$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             // The pattern splits table from column at the first dot.
             return QStringLiteral("ORA-01400: cannot insert NULL into (%1)")
                 .arg(quotedColumnName(m.captured(1), m.captured(2)));
         }},
        {QRegularExpression(QStringLiteral("^CHECK constraint failed: (.+)$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             return QStringLiteral("ORA-02290: check constraint (%1) violated")
                 .arg(publicNames(m.captured(1)));
         }},
        fixed("^ambiguous column name: ", "ORA-00918: column ambiguously defined"),
        fixed("^misuse of (aliased )?aggregate|^aggregate functions are not allowed",
              "ORA-00934: group function is not allowed here"),
        fixed("^misuse of (aliased )?window function|^cannot use window functions",
              "ORA-30483: window functions are not allowed here"),
        fixed("^SELECTs to the left and right of .* do not have the same number of result "
              "columns$",
              "ORA-01789: query block has incorrect number of result columns"),
        {QRegularExpression(QStringLiteral("^table \\S+ has (\\d+) columns but (\\d+) values were "
                                           "supplied$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             // "table T has 3 columns but 2 values were supplied" passes expected 3 and supplied
             // 2, giving ORA-00947.
             return valuesError(m.captured(1).toLongLong(), m.captured(2).toLongLong());
         }},
        {QRegularExpression(QStringLiteral("^(\\d+) values for (\\d+) columns$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             // This message names the values first, so the captures are swapped: "4 values for 3
             // columns" gives ORA-00913.
             return valuesError(m.captured(2).toLongLong(), m.captured(1).toLongLong());
         }},
        {QRegularExpression(
             QStringLiteral("^sub-select returns (\\d+) columns - expected (\\d+)$")),
         [](const QRegularExpressionMatch& m, sqlite3*) {
             // Here the count found comes first and the count expected second, so the captures are
             // swapped as above.
             return valuesError(m.captured(2).toLongLong(), m.captured(1).toLongLong());
         }},
        fixed("^row value misused$", "ORA-00920: invalid relational operator"),
        fixed("^wrong number of arguments to function |^DISTINCT aggregates must have exactly one",
              "ORA-00909: invalid number of arguments"),
        fixed("^too many arguments on function ", "ORA-00939: too many arguments for function"),
        fixed("ORDER BY term out of range|ORDER BY term does not match any column",
              "ORA-01785: ORDER BY item must be the number of a SELECT-list expression"),
        fixed("^HAVING clause on a non-aggregate query$|GROUP BY term out of range",
              "ORA-00979: not a GROUP BY expression"),
        fixed("^integer overflow$", "ORA-01426: numeric overflow"),
        fixed("^cannot join using column |^ON clause references tables to its right",
              "ORA-00904: invalid identifier"),
        fixed("^default value of column \\S+ is not constant$",
              "ORA-00984: column not allowed here"),
        fixed("^subqueries prohibited in ", "ORA-02251: subquery not allowed here"),
        fixed("^non-deterministic functions prohibited in ",
              "ORA-01743: only pure functions can be indexed"),
        fixed("^parameters are not allowed in views$|^parameters prohibited in ",
              "ORA-01027: bind variables not allowed for data definition operations"),
        fixed("^object name reserved for internal use: ", "ORA-00903: invalid table name"),
        fixed("^parser stack overflow$|^Expression tree is too large",
              "Statement nested too deeply for the embedded plant database"),
    };
    return list;
}

} // namespace

QString publicNames(const QString& text) {
    // `unit` finds a whole word starting with UNIT__. `stored` finds one of the listed schema
    // names, in any case, followed by "__" and one more name character.
    static const QRegularExpression unit(QStringLiteral("\\bUNIT__([A-Za-z0-9_$#]+)"));
    static const QRegularExpression stored(
        QStringLiteral("\\b(KORVA(?:_FIS|_MAT|_PCP|_PEC|_VEN)?)__([A-Za-z0-9_$#])"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    // The contains checks skip the regex scans for the many messages that hold no internal names.
    if (out.contains(QLatin1String("UNIT__"))) {
        QString replaced;
        qsizetype last = 0;
        auto it = unit.globalMatch(out);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            replaced += QStringView(out).mid(last, m.capturedStart() - last);
            // Every "__" in the unit becomes a dot: "UNIT__KORVA__PKG_KORVA__GET_EMPRESA" gives
            // "KORVA.PKG_KORVA.GET_EMPRESA".
            replaced += m.captured(1).replace(QLatin1String("__"), QLatin1String("."));
            last = m.capturedEnd();
        }
        replaced += QStringView(out).mid(last);
        out = replaced;
    }
    if (out.contains(QLatin1String("__")))
        out.replace(stored, QStringLiteral("\\1.\\2"));
    return out;
}

QString quotedColumnName(const QString& storedTable, const QString& column) {
    // Joining the table and column first sends both through quotedParts: "KORVA_PCP__LOTE", "ID"
    // gives "KORVA_PCP"."LOTE"."ID".
    return quotedParts(storedTable + QLatin1Char('.') + column);
}

QString serverMessage(sqlite3* handle, const QString& engineMessage) {
    // Messages already in the server's form are returned unchanged.
    if (engineMessage.startsWith(QLatin1String("ORA-")) ||
        engineMessage.startsWith(QLatin1String("PLS-")))
        return engineMessage;
    for (const Rule& rule : rules()) {
        const QRegularExpressionMatch m = rule.pattern.match(engineMessage);
        if (m.hasMatch())
            return rule.rewrite(m, handle);
    }
    // A message no rule recognises keeps the engine's wording, with only its internal names made
    // public.
    return publicNames(engineMessage);
}

} // namespace db::engine
