// Translation of CREATE and DROP statements, one routine per kind of object.

#include "parser.h"

#include "../database_error.h"

namespace db::engine::dialect {

// Dispatches on the word after CREATE. OR REPLACE is read first for every kind of object, refused
// for TABLE, and handed on only to views and triggers; any other object word after CREATE is
// refused under its own spelling.
Translation Parser::create() {
    expectWord("CREATE");
    bool orReplace = false;
    if (acceptWord("OR")) {
        expectWord("REPLACE");
        orReplace = true;
    }
    if (acceptWord("SEQUENCE"))
        return createSequence();
    if (acceptWord("TABLE")) {
        if (orReplace)
            failExpected(QStringLiteral("VIEW or TRIGGER"));
        return createTable();
    }
    // UNIQUE and INDEX are only looked at here, not consumed, because createIndex reads them
    // itself.
    if (cur().word("UNIQUE") || cur().word("INDEX"))
        return createIndex();
    if (acceptWord("VIEW"))
        return createView(orReplace);
    if (acceptWord("TRIGGER"))
        return createTrigger(orReplace);
    unsupported(QStringLiteral("CREATE %1").arg(cur().raw));
}

// CREATE SEQUENCE name [START WITH n] [INCREMENT BY n] [MINVALUE n] ...
Translation Parser::createSequence() {
    // Options are read in a loop, in any order, and may repeat, with the last one winning. The
    // loop ends at the first token that is no option, and that token is left for the caller.
    Translation tr;
    tr.kind = Translation::CreateSequence;
    tr.sequence = objectName(dottedName());
    bool startGiven = false;
    qint64 minValue = 1;
    for (;;) {
        // Reads an integer with an optional leading minus. A Number token whose text does not
        // convert to a 64-bit integer, such as 1.5, is refused as not an integer.
        auto number = [&]() -> qint64 {
            bool negative = acceptSym("-");
            if (cur().type != Token::Number)
                failExpected(QStringLiteral("a number"));
            bool ok = false;
            const qint64 v = cur().text.toLongLong(&ok);
            if (!ok)
                failExpected(QStringLiteral("an integer"));
            advance();
            return negative ? -v : v;
        };
        if (acceptWord("START")) {
            expectWord("WITH");
            tr.start = number();
            startGiven = true;
        } else if (acceptWord("INCREMENT")) {
            expectWord("BY");
            tr.increment = number();
            // A zero step is refused at once with the server's error.
            if (tr.increment == 0)
                fail(QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer"));
        } else if (acceptWord("MINVALUE")) {
            // MINVALUE matters only as the default start. MAXVALUE and CACHE are read and their
            // numbers dropped.
            minValue = number();
        } else if (acceptWord("MAXVALUE")) {
            number();
        } else if (acceptWord("CACHE")) {
            number();
        } else if (acceptWord("NOCACHE") || acceptWord("NOCYCLE") || acceptWord("NOORDER") ||
                   acceptWord("ORDER") || acceptWord("NOMINVALUE") || acceptWord("NOMAXVALUE")) {
        } else if (cur().word("CYCLE")) {
            // CYCLE is checked without consuming it, and is refused.
            unsupported(QStringLiteral("cycling sequences"));
        } else {
            break;
        }
    }
    // Without START WITH, an ascending sequence starts at MINVALUE (1 unless given) and a
    // descending one at -1. For example, MINVALUE 5 INCREMENT BY 2 starts at 5, and INCREMENT BY
    // -3 starts at -1.
    if (!startGiven)
        tr.start = tr.increment > 0 ? minValue : -1;
    return tr;
}

namespace {

// The sizes of a column's type, as the server accepts them.
void checkSizes(const QString& type, const QStringList& args) {
    // A * as the first size stands for 38, as in NUMBER(*,2), and leaves ok true. A size that is
    // not an integer leaves ok false and fails below.
    bool ok = true;
    const int first = args.at(0) == QLatin1String("*") ? 38 : args.at(0).toInt(&ok);
    // NUMBER takes a precision of 1 to 38 and an optional scale of -84 to 127. A third size is
    // reported with the scale's error.
    if (type == QLatin1String("NUMBER")) {
        if (!ok || first < 1 || first > 38)
            throw DatabaseError(
                QStringLiteral("ORA-01727: numeric precision specifier is out of range (1 to 38)"));
        const int scale = args.size() > 1 ? args.at(1).toInt(&ok) : 0;
        if (!ok || scale < -84 || scale > 127 || args.size() > 2)
            throw DatabaseError(
                QStringLiteral("ORA-01728: numeric scale specifier is out of range (-84 to 127)"));
    } else if (type.contains(QLatin1String("CHAR")) || type == QLatin1String("FLOAT")) {
        // Zero is tested before the range, so CHAR(0) gets the zero-length error and not the
        // too-long one.
        if (ok && args.size() == 1 && first == 0)
            throw DatabaseError(QStringLiteral("ORA-01723: zero-length columns are not allowed"));
        // The upper bounds are 4000 for VARCHAR, VARCHAR2 and NVARCHAR2, 2000 for CHAR and NCHAR,
        // and 126 bits for FLOAT. Each of these types takes exactly one size.
        const int longest = type.contains(QLatin1String("VARCHAR")) ? 4000
                            : type.contains(QLatin1String("CHAR"))  ? 2000
                                                                    : 126; // FLOAT, in bits
        if (!ok || args.size() > 1 || first < 1 || first > longest)
            throw DatabaseError(
                QStringLiteral("ORA-00910: specified length too long for its datatype"));
    }
}

// A declared type as the PostgreSQL server's: numbers are its decimal numbers, dates its
// timestamps to the second, texts keep their length in characters.
QString postgresType(const QString& declared) {
    // Splits the declared text at its first parenthesis. For VARCHAR2(40), base is VARCHAR2 and
    // args is (40), kept with its parentheses.
    const qsizetype open = declared.indexOf(QLatin1Char('('));
    const QString base = declared.left(open < 0 ? declared.size() : open);
    const QString args = open < 0 ? QString() : declared.mid(open);
    // NUMBER(*,2) becomes NUMERIC(38,2), while NUMBER(*) and a bare NUMBER become plain NUMERIC.
    // Other sizes pass through, so NUMBER(12,3) becomes NUMERIC(12,3).
    if (base == QLatin1String("NUMBER"))
        return args.isEmpty() || args.startsWith(QLatin1String("(*"))
                   ? QStringLiteral("NUMERIC") +
                         QString(args)
                             .replace(QLatin1String("(*,"), QLatin1String("(38,"))
                             .remove(QLatin1String("(*)"))
                   : QStringLiteral("NUMERIC") + args;
    // FLOAT drops its size in bits and becomes an unbounded NUMERIC.
    if (base == QLatin1String("FLOAT"))
        return QStringLiteral("NUMERIC");
    if (base == QLatin1String("INTEGER"))
        return QStringLiteral("NUMERIC(38)");
    // VARCHAR2, NVARCHAR2 and VARCHAR all become VARCHAR with the same length.
    if (base.contains(QLatin1String("VARCHAR")))
        return QStringLiteral("VARCHAR") + args;
    if (base == QLatin1String("CHAR") || base == QLatin1String("NCHAR"))
        return QStringLiteral("CHAR") + args;
    if (base == QLatin1String("DATE"))
        return QStringLiteral("TIMESTAMP(0)");
    if (base == QLatin1String("BLOB"))
        return QStringLiteral("BYTEA");
    return QStringLiteral("TEXT"); // CLOB, NCLOB
}

} // namespace

// CREATE TABLE name (columns and constraints)
Translation Parser::createTable() {
    // Builds CREATE TABLE with the column definitions and table constraints as items, in the order
    // written. Columns named by a table-level PRIMARY KEY get NOT NULL only after every item is
    // read, since the key may come before or after their definitions.
    Translation tr;
    tr.kind = Translation::Ddl;
    const QString table = objectName(dottedName());
    QString sql = QStringLiteral("CREATE TABLE ") + quoteIdent(table) + QStringLiteral(" (");
    expectSym("(");
    QStringList items;
    QStringList keyColumns;          // of a table-level primary key
    QHash<QString, int> definitions; // column -> its item
    do {
        // A constraint keeps its name, so that an error names it as the server does.
        QString named;
        if (acceptWord("CONSTRAINT")) {
            if (!atNameStart())
                failExpected(QStringLiteral("a constraint name"));
            // A quoted constraint name keeps its spelling; any other name is upper-cased.
            QString name = cur().type == Token::Quoted ? cur().text : cur().text.toUpper();
            advance();
            // A check constraint's error names it without its table: it carries its schema.
            const qsizetype schemaEnd = table.indexOf(QLatin1String("__"));
            if (cur().word("CHECK") && schemaEnd > 0)
                name = table.left(schemaEnd) + QLatin1Char('.') + name;
            named = QStringLiteral("CONSTRAINT ") + quoteIdent(name) + QLatin1Char(' ');
        }
        if (acceptWord("PRIMARY")) {
            expectWord("KEY");
            expectSym("(");
            // Each key column is the last part of a possibly dotted name, upper-cased and quoted.
            // That is the form the column definitions take, so the key pass after the loop can
            // match them.
            QStringList cols;
            do
                cols.append(quoteIdent(dottedName().last().text.toUpper()));
            while (acceptSym(","));
            expectSym(")");
            items.append(named + QStringLiteral("PRIMARY KEY (") + cols.join(QStringLiteral(", ")) +
                         QLatin1Char(')'));
            keyColumns += cols;
            continue;
        }
        if (acceptWord("UNIQUE")) {
            expectSym("(");
            QStringList cols;
            do
                cols.append(quoteIdent(dottedName().last().text.toUpper()));
            while (acceptSym(","));
            expectSym(")");
            items.append(named + QStringLiteral("UNIQUE (") + cols.join(QStringLiteral(", ")) +
                         QLatin1Char(')'));
            continue;
        }
        if (acceptWord("CHECK")) {
            expectSym("(");
            // The check's condition is translated like any expression, so its functions and
            // conversions are those of queries.
            items.append(named + QStringLiteral("CHECK (") + finish(expr()).sql + QLatin1Char(')'));
            expectSym(")");
            continue;
        }
        if (cur().word("FOREIGN"))
            unsupported(QStringLiteral("foreign keys"));
        // Column definition.
        if (!atNameStart())
            failExpected(QStringLiteral("a column name"));
        // The column name is upper-cased even when it was written quoted.
        const QString column = quoteIdent(cur().text.toUpper());
        advance();
        if (cur().type != Token::Word)
            failExpected(QStringLiteral("a data type"));
        QString type = cur().text;
        advance();
        // LONG RAW and RAW become BLOB, LONG becomes CLOB, and TIMESTAMP becomes DATE. These
        // renamings happen before the set of known types is consulted.
        if (type == QLatin1String("LONG") && acceptWord("RAW"))
            type = QStringLiteral("BLOB");
        else if (type == QLatin1String("RAW") || type == QLatin1String("LONG"))
            type = type == QLatin1String("RAW") ? QStringLiteral("BLOB") : QStringLiteral("CLOB");
        else if (type == QLatin1String("TIMESTAMP"))
            type = QStringLiteral("DATE");
        static const QSet<QString> known = {
            QStringLiteral("NUMBER"),   QStringLiteral("INTEGER"), QStringLiteral("FLOAT"),
            QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR2"),
            QStringLiteral("CHAR"),     QStringLiteral("NCHAR"),   QStringLiteral("DATE"),
            QStringLiteral("BLOB"),     QStringLiteral("CLOB"),    QStringLiteral("NCLOB"),
        };
        // Any other type name is refused by name.
        if (!known.contains(type))
            unsupported(QStringLiteral("data type %1").arg(type));
        if (acceptSym("(")) {
            QStringList args;
            do {
                // A minus is taken only before the second size, which is the NUMBER scale, so
                // NUMBER(10,-2) gives args 10 and -2. A * is taken only as the first size.
                const bool negative = args.size() == 1 && acceptSym("-"); // a scale
                if (cur().type != Token::Number && !(cur().sym("*") && args.isEmpty()))
                    failExpected(QStringLiteral("a size"));
                args.append((negative ? QStringLiteral("-") : QString()) + cur().text);
                advance();
                // A BYTE or CHAR length qualifier is read and dropped, so VARCHAR2(40 CHAR) is
                // kept as VARCHAR2(40).
                acceptWord("BYTE") || acceptWord("CHAR");
            } while (acceptSym(","));
            expectSym(")");
            // Sizes are checked before they are written into the type, so a bad size fails with
            // the server's error.
            checkSizes(type, args);
            type += QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // Only the PostgreSQL target rewrites the type. The embedded engine gets the declared
        // text, such as NUMBER(12,3).
        if (pg_)
            type = postgresType(type);
        QString def = column + QLatin1Char(' ') + type;
        for (;;) {
            // Column options are read in any order until a token that is none of them. A default
            // is parsed at the additive level, so no comparison or AND/OR is read into it, and it
            // is written in parentheses.
            if (acceptWord("DEFAULT")) {
                const Expr e = finish(additive());
                def += QStringLiteral(" DEFAULT (") + e.sql + QLatin1Char(')');
            } else if (cur().word("NOT") && peek().word("NULL")) {
                // NOT is consumed here only when NULL follows it.
                advance();
                advance();
                def += QStringLiteral(" NOT NULL");
            } else if (acceptWord("NULL")) {
            } else if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                // A key column holds no NULL.
                def += QStringLiteral(" NOT NULL PRIMARY KEY");
            } else if (acceptWord("UNIQUE")) {
                def += QStringLiteral(" UNIQUE");
            } else if (acceptWord("CONSTRAINT")) {
                // An inline constraint's name is skipped and not kept, unlike the name of a
                // table-level constraint.
                advance();
            } else if (acceptWord("CHECK")) {
                expectSym("(");
                def += QStringLiteral(" CHECK (") + finish(expr()).sql + QLatin1Char(')');
                expectSym(")");
            } else if (cur().word("REFERENCES")) {
                unsupported(QStringLiteral("foreign keys"));
            } else {
                break;
            }
        }
        items.append(def);
        // Remembers the item of each quoted column name for the key pass below.
        definitions.insert(column, items.size() - 1);
    } while (acceptSym(","));
    expectSym(")");
    // For example, (ID NUMBER, PRIMARY KEY (ID)) yields the items "ID" NUMBER and PRIMARY KEY
    // ("ID"); here the first becomes "ID" NUMBER NOT NULL. Key columns not defined in this table
    // give -1 and are passed over.
    for (const QString& key : std::as_const(keyColumns)) {
        const int index = definitions.value(key, -1);
        // The test keeps a column already declared NOT NULL, or declared inline as PRIMARY KEY,
        // from getting NOT NULL twice.
        if (index >= 0 && !items.at(index).contains(QLatin1String(" NOT NULL")))
            items[index] += QStringLiteral(" NOT NULL");
    }
    tr.sql = sql + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    return tr;
}

// CREATE [UNIQUE] INDEX name ON table (expressions)
Translation Parser::createIndex() {
    // UNIQUE is consumed here when create() saw it, and INDEX is then required.
    Translation tr;
    tr.kind = Translation::Ddl;
    const bool unique = acceptWord("UNIQUE");
    expectWord("INDEX");
    // For the PostgreSQL target, the stored name loses its schema part up to the first __, so
    // KORVA_PCP__IX_LOTE becomes IX_LOTE.
    QString stored = objectName(dottedName());
    if (pg_) // the server makes an index in its table's schema, named without it
        stored = stored.mid(stored.indexOf(QLatin1String("__")) + 2);
    const QString name = quoteIdent(stored);
    expectWord("ON");
    const QString table = tableName();
    expectSym("(");
    QStringList cols;
    do {
        // Each key is a full translated expression. DESC is kept and ASC is dropped.
        QString c = finish(expr()).sql;
        if (acceptWord("DESC"))
            c += QStringLiteral(" DESC");
        else
            acceptWord("ASC");
        cols.append(c);
    } while (acceptSym(","));
    expectSym(")");
    tr.sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, table,
                      cols.join(QStringLiteral(", ")));
    return tr;
}

// CREATE [OR REPLACE] VIEW name AS query
Translation Parser::createView(bool orReplace) {
    Translation tr;
    tr.kind = Translation::Ddl;
    const QString name = quoteIdent(objectName(dottedName()));
    expectWord("AS");
    const QString body = queryText(false, nullptr);
    // OR REPLACE is written as DROP VIEW IF EXISTS followed by the CREATE VIEW in the same text,
    // separated by a semicolon.
    tr.sql = (orReplace ? QStringLiteral("DROP VIEW IF EXISTS %1; ").arg(name) : QString()) +
             QStringLiteral("CREATE VIEW %1 AS %2").arg(name, body);
    return tr;
}

// CREATE [OR REPLACE] TRIGGER name BEFORE|AFTER event ON table FOR EACH ROW [WHEN (...)] body
Translation Parser::createTrigger(bool orReplace) {
    // Reads the timing, a single event (UPDATE may name columns with OF), the table, FOR EACH ROW
    // and an optional WHEN. It then reads a BEGIN ... END body of statements, NULL; and :NEW
    // assignments, and writes the trigger for the target.
    Translation tr;
    tr.kind = Translation::Ddl;
    const QString storedName = objectName(dottedName());
    const QString name = quoteIdent(storedName);
    QString timing;
    if (acceptWord("BEFORE"))
        timing = QStringLiteral("BEFORE");
    else if (acceptWord("AFTER"))
        timing = QStringLiteral("AFTER");
    else
        failExpected(QStringLiteral("BEFORE or AFTER"));
    QString event;
    if (acceptWord("INSERT")) {
        event = QStringLiteral("INSERT");
    } else if (acceptWord("DELETE")) {
        event = QStringLiteral("DELETE");
    } else if (acceptWord("UPDATE")) {
        event = QStringLiteral("UPDATE");
        if (acceptWord("OF")) {
            QStringList cols;
            do
                cols.append(quoteIdent(dottedName().last().text.toUpper()));
            while (acceptSym(","));
            event += QStringLiteral(" OF ") + cols.join(QStringLiteral(", "));
        }
    } else {
        failExpected(QStringLiteral("INSERT, UPDATE or DELETE"));
    }
    // Events joined with OR are refused.
    if (cur().word("OR"))
        unsupported(QStringLiteral("triggers on several events"));
    expectWord("ON");
    const QString storedTable = objectName(dottedName());
    const QString table = quoteIdent(storedTable);
    expectWord("FOR");
    expectWord("EACH");
    expectWord("ROW");
    // Setting inTrigger_ before the WHEN clause and the body lets primary() read :NEW and :OLD and
    // refuse any other bind variable. assignedNew_ starts empty, so nothing carries over from an
    // earlier trigger.
    inTrigger_ = true;
    assignedNew_.clear();
    QString when;
    if (acceptWord("WHEN")) {
        expectSym("(");
        // when holds " WHEN " followed by the translated condition; postgresTrigger strips that
        // six-character prefix.
        when = QStringLiteral(" WHEN ") + finish(expr()).sql;
        expectSym(")");
    }
    expectWord("BEGIN");
    QStringList body;
    QStringList assignments; // "COLUMN" = value, in the order written
    while (!cur().word("END")) {
        if (atEnd())
            failExpected(QStringLiteral("END"));
        // A NULL; statement does nothing and is dropped.
        if (acceptWord("NULL")) {
            expectSym(";");
            continue;
        }
        // Recognises :NEW . column := by lookahead, where peek(3) is the token after the column
        // name. Only BEFORE INSERT and BEFORE UPDATE triggers may assign :NEW.
        if (cur().type == Token::Param && cur().text == QLatin1String("NEW") && peek().sym(".") &&
            peek(3).sym(":=")) {
            // :NEW.column := value;
            if (timing != QLatin1String("BEFORE") || event.startsWith(QLatin1String("DELETE")))
                fail(QStringLiteral("ORA-04084: cannot change NEW values for this trigger type"));
            advance();
            expectSym(".");
            if (!atNameStart())
                failExpected(QStringLiteral("a column name"));
            const QString column = cur().text.toUpper();
            advance();
            expectSym(":=");
            const Expr value = finish(expr());
            expectSym(";");
            // The value as the column holds it: a later :NEW.column reads that.
            const QString stored = storedValue(storedTable, column, value);
            // The assignment is written as NEW."COL" := value for a PostgreSQL function body, or
            // as "COL" = value for the SET list of an UPDATE on the embedded engine.
            assignments.append(pg_ ? QStringLiteral("NEW.") + quoteIdent(column) +
                                         QStringLiteral(" := ") + stored
                                   : quoteIdent(column) + QStringLiteral(" = ") + stored);
            // A later :NEW.COL in this trigger reads the assigned value, in parentheses and with
            // the assigned expression's type, instead of the row's column.
            assignedNew_.insert(
                column, {QLatin1Char('(') + stored + QLatin1Char(')'), value.type, {}, false});
            continue;
        }
        // Any other statement goes through dml() and must end with a semicolon.
        body.append(dml());
        expectSym(";");
    }
    expectWord("END");
    // The flags are reset after END, so later statements are parsed outside the trigger rules.
    inTrigger_ = false;
    assignedNew_.clear();
    if (pg_)
        return postgresTrigger(storedName, timing, event, table, when, body, assignments,
                               orReplace);
    // On the embedded engine, OR REPLACE becomes DROP TRIGGER IF EXISTS before the CREATE, in the
    // same text.
    const QString replaced =
        orReplace ? QStringLiteral("DROP TRIGGER IF EXISTS %1; ").arg(name) : QString();
    if (!assignments.isEmpty()) {
        // The engine's triggers cannot change the row being written: the values are written
        // into the row right after it, in a trigger of the same name that runs after the
        // statement wrote the row.
        if (!body.isEmpty())
            unsupported(QStringLiteral("triggers that both assign :NEW values and run statements"));
        // For example, BEFORE INSERT ON "T" with :NEW.QTY := 0 becomes CREATE TRIGGER ... AFTER
        // INSERT ON "T" FOR EACH ROW BEGIN UPDATE "T" SET "QTY" = ... WHERE rowid = NEW.rowid;
        // END. The written timing is replaced by AFTER, and the WHEN clause is kept.
        tr.sql = replaced +
                 QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW%4 BEGIN UPDATE %3 "
                                "SET %5 WHERE rowid = NEW.rowid; END")
                     .arg(name, event, table, when, assignments.join(QStringLiteral(", ")));
        return tr;
    }
    // A body made only of NULL; statements is given SELECT 1, so the trigger still has a statement
    // to run.
    if (body.isEmpty())
        body.append(QStringLiteral("SELECT 1"));
    tr.sql = replaced + QStringLiteral("CREATE TRIGGER %1 %2 %3 ON %4 FOR EACH ROW%5 BEGIN %6; END")
                            .arg(name, timing, event, table, when, body.join(QStringLiteral("; ")));
    return tr;
}

// A row trigger of the PostgreSQL server: a function of the trigger's name in its schema
// runs the body (the :NEW assignments straight into the row) and the trigger, named without
// its schema, calls it.
Translation Parser::postgresTrigger(const QString& storedName, const QString& timing,
                                    const QString& event, const QString& table, const QString& when,
                                    const QStringList& body, const QStringList& assignments,
                                    bool orReplace) {
    // The function takes the full stored name, and the trigger takes the part after the first __
    // of that name.
    Translation tr;
    tr.kind = Translation::Ddl;
    const QString function = quoteIdent(storedName);
    const QString trigger = quoteIdent(storedName.mid(storedName.indexOf(QLatin1String("__")) + 2));
    // Sets the function's return value: NULL when the trigger runs after the row is written, OLD
    // for BEFORE DELETE, and NEW otherwise. NEW is what carries the :NEW assignments into the row.
    const QString row = timing == QLatin1String("AFTER")            ? QStringLiteral("NULL")
                        : event.startsWith(QLatin1String("DELETE")) ? QStringLiteral("OLD")
                                                                    : QStringLiteral("NEW");
    QString statements;
    // The body's statements run first and the :NEW assignments after them, each followed by a
    // semicolon.
    for (const QString& statement : body + assignments)
        statements += statement + QStringLiteral("; ");
    // WHEN (new.column ...) names the row as the server does.
    QString condition = when;
    condition.replace(QLatin1String("\"NEW\"."), QLatin1String("NEW."))
        .replace(QLatin1String("\"OLD\"."), QLatin1String("OLD."));
    // mid(6) drops the " WHEN " prefix that createTrigger wrote, and the condition is put in the
    // parentheses the server's syntax needs.
    if (!condition.isEmpty())
        condition = QStringLiteral(" WHEN (") + condition.mid(6) + QLatin1Char(')');
    // The body is dollar-quoted with the tag $pa$, so quotes inside the statements need no
    // escaping. OR REPLACE applies to the function, while the trigger itself is dropped and
    // created again below.
    tr.sql =
        QStringLiteral("CREATE %1FUNCTION %2() RETURNS trigger LANGUAGE plpgsql AS $pa$ "
                       "BEGIN %3RETURN %4; END $pa$; ")
            .arg(orReplace ? QStringLiteral("OR REPLACE ") : QString(), function, statements, row);
    if (orReplace)
        tr.sql += QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; ").arg(trigger, table);
    tr.sql += QStringLiteral("CREATE TRIGGER %1 %2 %3 ON %4 FOR EACH ROW%5 EXECUTE FUNCTION %6()")
                  .arg(trigger, timing, event, table, condition, function);
    return tr;
}

// DROP SEQUENCE returns at once with the sequence's stored name. The other kinds write DROP with
// the quoted stored name. A trailing CASCADE CONSTRAINTS (tables only) or PURGE is read but leaves
// no trace in the statement.
Translation Parser::drop() {
    expectWord("DROP");
    Translation tr;
    tr.kind = Translation::Ddl;
    if (acceptWord("SEQUENCE")) {
        tr.kind = Translation::DropSequence;
        tr.sequence = objectName(dottedName());
        return tr;
    }
    QString what;
    if (acceptWord("TABLE"))
        what = QStringLiteral("TABLE");
    else if (acceptWord("VIEW"))
        what = QStringLiteral("VIEW");
    else if (acceptWord("INDEX"))
        what = QStringLiteral("INDEX");
    else if (acceptWord("TRIGGER"))
        what = QStringLiteral("TRIGGER");
    else
        unsupported(QStringLiteral("DROP %1").arg(cur().raw));
    const QString name = quoteIdent(objectName(dottedName()));
    tr.sql = pg_ && what == QLatin1String("TRIGGER")
                 // the server's trigger goes with its function, which bears its name
                 ? QStringLiteral("DROP FUNCTION %1() CASCADE").arg(name)
                 : QStringLiteral("DROP %1 %2").arg(what, name);
    if (what == QLatin1String("TABLE") && acceptWord("CASCADE"))
        expectWord("CONSTRAINTS");
    acceptWord("PURGE");
    return tr;
}

} // namespace db::engine::dialect
