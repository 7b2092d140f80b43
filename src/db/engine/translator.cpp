/*
 * Translates one statement in an Oracle-style SQL dialect into SQL for the embedded engine or,
 * when the target is PostgreSQL, into text that postgresText rewrites further.
 * Translator::translate tokenizes the statement, hands the tokens to a fresh dialect::Parser and
 * keeps the Translation it returns. Parser::statement dispatches on the first word to
 * recursive-descent methods, which consume tokens and return SQL text built piece by piece. While
 * parsing, the parser collects state that later steps read: quoted column names, names the
 * statement itself defines, alias types and bind parameters. Inserted and updated values are
 * wrapped in conversion calls chosen from the column facts SchemaInfo holds, and BEGIN ... END
 * blocks become a list of steps rather than one SQL string.
 */
#include "translator.h"

#include "../database_error.h"
#include "parser.h"
#include "postgres_text.h"
#include "server_errors.h"

#include <algorithm>

namespace db::engine {

namespace dialect {

// Built once on first call. fromClause checks the word after DUAL against this set, so that DUAL
// followed by one of these words counts as the whole FROM clause.
const QSet<QString>& reservedAfterExpression() {
    // Words that end an expression or a table reference and can never be an alias.
    static const QSet<QString> words = {
        QStringLiteral("FROM"),      QStringLiteral("WHERE"),  QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),     QStringLiteral("HAVING"), QStringLiteral("UNION"),
        QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),  QStringLiteral("EXCEPT"),
        QStringLiteral("JOIN"),      QStringLiteral("INNER"),  QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),     QStringLiteral("FULL"),   QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"),   QStringLiteral("ON"),     QStringLiteral("USING"),
        QStringLiteral("CONNECT"),   QStringLiteral("START"),  QStringLiteral("FOR"),
        QStringLiteral("INTO"),      QStringLiteral("VALUES"), QStringLiteral("SET"),
        QStringLiteral("AND"),       QStringLiteral("OR"),     QStringLiteral("NOT"),
        QStringLiteral("IS"),        QStringLiteral("IN"),     QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"),   QStringLiteral("THEN"),   QStringLiteral("ELSE"),
        QStringLiteral("END"),       QStringLiteral("WHEN"),   QStringLiteral("CASE"),
        QStringLiteral("AS"),        QStringLiteral("ASC"),    QStringLiteral("DESC"),
        QStringLiteral("NULLS"),     QStringLiteral("FETCH"),  QStringLiteral("OFFSET"),
        QStringLiteral("WITH"),      QStringLiteral("SELECT"), QStringLiteral("RETURNING"),
        QStringLiteral("OUTER"),     QStringLiteral("LIMIT"),  QStringLiteral("WINDOW"),
        QStringLiteral("PARTITION"), QStringLiteral("ESCAPE"), QStringLiteral("PRIOR"),
        QStringLiteral("MODEL"),     QStringLiteral("PIVOT"),  QStringLiteral("UNPIVOT"),
        QStringLiteral("SAMPLE"),    QStringLiteral("LOG"),    QStringLiteral("BULK"),
    };
    return words;
}

// Function names the translator passes to the engine as they are, beyond the dialect's own.
const QSet<QString>& aggregateFunctions() {
    static const QSet<QString> names = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                        QStringLiteral("AVG"), QStringLiteral("MIN"),
                                        QStringLiteral("MAX")};
    return names;
}

// Built once; the names are stored upper case.
const QSet<QString>& windowFunctions() {
    static const QSet<QString> names = {
        QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),  QStringLiteral("DENSE_RANK"),
        QStringLiteral("LAG"),        QStringLiteral("LEAD"),  QStringLiteral("FIRST_VALUE"),
        QStringLiteral("LAST_VALUE"), QStringLiteral("NTILE"),
    };
    return names;
}

// Built once on first call from oracleFunctions(), keyed by each entry's Latin-1 name; when two
// entries share a name, the later one replaces the earlier.
const QHash<QString, const OracleFunction*>& dialectFunctions() {
    static const QHash<QString, const OracleFunction*> map = [] {
        QHash<QString, const OracleFunction*> m;
        for (const OracleFunction& f : oracleFunctions())
            m.insert(QString::fromLatin1(f.name), &f);
        return m;
    }();
    return map;
}

// The entry point for one statement: the first token picks the handler, an optional ";" may
// follow, and any token left after that raises ORA-00933. For example, "COMMIT WORK;" becomes a
// Transaction whose sql is "COMMIT". An empty statement raises ORA-00900, and any first word the
// switch does not know is refused as unsupported.
Translation Parser::statement() {
    Translation tr;
    const Token& first = cur();
    if (first.word("SELECT") || first.word("WITH") || first.sym("(")) {
        tr = query(true);
    } else if (first.word("INSERT")) {
        tr = insert();
    } else if (first.word("UPDATE")) {
        tr = update();
    } else if (first.word("DELETE")) {
        tr = remove();
    } else if (first.word("CREATE")) {
        tr = create();
    } else if (first.word("DROP")) {
        tr = drop();
    } else if (first.word("BEGIN")) {
        tr = block();
    } else if (first.word("SET")) {
        tr = setRole();
    } else if (first.word("COMMIT") || first.word("ROLLBACK")) {
        const bool commit = first.word("COMMIT");
        advance();
        acceptWord("WORK");
        tr.kind = Translation::Transaction;
        tr.sql = commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    } else if (first.word("DECLARE")) {
        unsupported(QStringLiteral("blocks with declarations"));
    } else if (first.type == Token::End) {
        fail(QStringLiteral("ORA-00900: invalid SQL statement: empty statement"));
    } else {
        unsupported(QStringLiteral("\"%1\"").arg(first.raw));
    }
    // Every branch has consumed its own tokens before this point, so anything left over is
    // trailing text that the statement cannot hold.
    acceptSym(";");
    if (!atEnd()) {
        fail(QStringLiteral("ORA-00933: SQL command not properly ended near \"%1\" (position %2)")
                 .arg(cur().raw)
                 .arg(cur().pos + 1));
    }
    // A quoted name is exact: it must be a column or a name the statement gives, as written.
    for (const QString& name : std::as_const(quotedColumns_)) {
        // This check runs only after the whole statement is parsed, because aliases and WITH names
        // are collected as they are met. A quoted name that appears before the alias defining it
        // is still accepted.
        if (!schema_.columnNames.contains(name) && !definedNames_.contains(name))
            fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(name));
    }
    // Parameters gathered by every sub-parse go out with the result.
    tr.params = params_;
    return tr;
}

Translation Parser::query(bool topLevel) {
    Translation tr;
    tr.kind = Translation::Query;
    tr.sql = queryText(topLevel, &tr.dateColumns);
    return tr;
}

// Parses WITH, the first query term, UNION/INTERSECT/MINUS members, ORDER BY, OFFSET/FETCH and FOR
// UPDATE, in that order. Only the first term fills `dates`. When `scalar` is set, a single-term
// query may be rewritten so that finding a second row raises ORA-01427.
QString Parser::queryText(bool topLevel, QVector<bool>* dates, bool scalar) {
    Nesting nesting(*this);
    QString sql;
    // Each WITH entry is emitted with an upper-cased quoted name. Its name and any column names go
    // into definedNames_, so that quoted references to them pass the check in statement().
    if (acceptWord("WITH")) {
        QStringList ctes;
        do {
            // The name is computed before atNameStart checks the token. A bad token therefore
            // still ends in failExpected.
            const QString name = quoteIdent(cur().text.toUpper());
            if (!atNameStart())
                failExpected(QStringLiteral("a query name"));
            // A quoted name is kept exactly as written, and any other name is upper-cased, which
            // matches how quoted references are compared later.
            definedNames_.insert(cur().type == Token::Quoted ? cur().text : cur().text.toUpper());
            advance();
            QString columns;
            // After a WITH name, "(" opens a column list unless SELECT follows it.
            if (cur().sym("(") && !peek().word("SELECT")) {
                advance();
                QStringList cols;
                do {
                    cols.append(quoteIdent(cur().text.toUpper()));
                    definedNames_.insert(cur().type == Token::Quoted ? cur().text
                                                                     : cur().text.toUpper());
                    advance();
                } while (acceptSym(","));
                expectSym(")");
                columns = QStringLiteral(" (%1)").arg(cols.join(QStringLiteral(", ")));
            }
            expectWord("AS");
            expectSym("(");
            const QString body = queryText(false, nullptr);
            expectSym(")");
            ctes.append(name + columns + QStringLiteral(" AS (") + body + QLatin1Char(')'));
        } while (acceptSym(","));
        sql = QStringLiteral("WITH ") + ctes.join(QStringLiteral(", ")) + QLatin1Char(' ');
    }
    // Only the first term is marked topLevel and receives `dates`, so the date flags describe the
    // columns of the result. Compound members get nullptr.
    const Term first = queryTerm(topLevel, dates);
    sql += first.sql;
    bool compound = false;
    // MINUS and EXCEPT both become EXCEPT. UNION ALL keeps ALL, and plain UNION stays distinct.
    for (;;) {
        QString op;
        if (acceptWord("UNION"))
            op = acceptWord("ALL") ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
        else if (acceptWord("INTERSECT"))
            op = QStringLiteral(" INTERSECT ");
        else if (acceptWord("MINUS") || acceptWord("EXCEPT"))
            op = QStringLiteral(" EXCEPT ");
        else
            break;
        sql += op + queryTerm(false, nullptr).sql;
        compound = true;
    }
    // A compound query, an OFFSET/FETCH clause or a WITH prefix each stop the scalar rewrite at
    // the end. In that rewrite, "SELECT x FROM t WHERE k = 1" becomes "SELECT CASE WHEN COUNT(*) >
    // 1 THEN ORA_RAISE(...) ELSE MIN(x) END FROM t WHERE k = 1".
    bool limited = false;
    if (cur().word("ORDER") && peek().word("BY")) {
        advance();
        advance();
        sql += QStringLiteral(" ORDER BY ") + orderByList();
    }
    if (cur().word("OFFSET") || cur().word("FETCH"))
        limited = true;
    // OFFSET alone is emitted with a limit meaning "no limit": -1 for the engine and ALL for
    // PostgreSQL, since both targets need LIMIT before OFFSET.
    if (acceptWord("OFFSET")) {
        const Expr n = additive();
        if (!acceptWord("ROWS"))
            expectWord("ROW");
        sql += (pg_ ? QStringLiteral(" LIMIT ALL OFFSET ") : QStringLiteral(" LIMIT -1 OFFSET ")) +
               finish(n).sql;
    }
    if (acceptWord("FETCH")) {
        if (!acceptWord("FIRST"))
            expectWord("NEXT");
        const Expr n = additive();
        if (!acceptWord("ROWS"))
            expectWord("ROW");
        expectWord("ONLY");
        const QString limit = QStringLiteral(" LIMIT ") + finish(n).sql;
        // When OFFSET came first, its "no limit" text is found again so that only the limit part
        // can be swapped.
        const QLatin1String noLimit(pg_ ? " LIMIT ALL OFFSET " : " LIMIT -1 OFFSET ");
        const int offset = sql.lastIndexOf(noLimit);
        // The replaced span is the marker minus its last 8 characters (" OFFSET "), so only the
        // LIMIT part changes. For example, "OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY" first gives "
        // LIMIT -1 OFFSET 5", and this step turns it into " LIMIT 10 OFFSET 5".
        if (offset >= 0)
            sql.replace(offset, noLimit.size() - 8, limit);
        else
            sql += limit;
    }
    if (cur().word("FOR") && peek().word("UPDATE")) {
        // The engine locks the whole database for a writer; row locks need nothing more.
        advance();
        advance();
        if (acceptWord("OF")) {
            do
                dottedName();
            while (acceptSym(","));
        }
        // The token after WAIT (its timeout) is skipped unchecked. NOWAIT, or SKIP followed by
        // LOCKED, is also consumed, and nothing for any of them reaches the output.
        if (acceptWord("WAIT"))
            advance();
        else if (!acceptWord("NOWAIT") && acceptWord("SKIP"))
            expectWord("LOCKED");
    }
    // (The PostgreSQL server refuses a second row itself.)
    if (!pg_ && scalar && !compound && !limited && first.plain && first.itemCount == 1 &&
        !first.firstExpr.isEmpty() && !sql.startsWith(QLatin1String("WITH "))) {
        // A subquery used as a value must find at most one row: the plant server refuses a
        // second one instead of taking either.
        return first.head +
               QStringLiteral("CASE WHEN COUNT(*) > 1 THEN ORA_RAISE('ORA-01427: single-row "
                              "subquery returns more than one row') "
                              "ELSE MIN(") +
               first.firstExpr + QStringLiteral(") END") + first.rest;
    }
    return sql;
}

// Returns the text of one SELECT as head, items and rest, kept as separate parts so that queryText
// can rebuild the scalar form around the first item. A term is `plain` only when it has no
// DISTINCT, no aggregate in its select list, and no GROUP BY or HAVING.
Parser::Term Parser::queryTerm(bool topLevel, QVector<bool>* dates) {
    Term term;
    // A parenthesized member is turned into a derived table, and subqueryAlias supplies its name.
    if (acceptSym("(")) {
        const QString inner = queryText(false, dates);
        expectSym(")");
        // The engine takes no parentheses around the members of a compound query.
        term.sql = QStringLiteral("SELECT * FROM (") + inner + QLatin1Char(')') + subqueryAlias();
        return term;
    }
    Q_UNUSED(topLevel);
    expectWord("SELECT");
    term.head = QStringLiteral("SELECT ");
    bool plain = true;
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) {
        term.head += QStringLiteral("DISTINCT ");
        plain = false;
    } else {
        acceptWord("ALL");
    }
    // aggregates_ is a running count. If it grew while the select list was parsed, the list holds
    // an aggregate, and the term can no longer take the MIN(...) scalar form.
    const int aggregatesBefore = aggregates_;
    term.items = selectList(dates, &term.itemCount, &term.firstExpr);
    if (aggregates_ != aggregatesBefore)
        plain = false;
    if (acceptWord("INTO"))
        unsupported(QStringLiteral("SELECT ... INTO"));
    // FROM is required, even for DUAL.
    expectWord("FROM");
    const QString from = fromClause();
    // When fromClause returned nothing (plain DUAL), a FROM is added only if the items use * or
    // DUMMY, which need DUAL's one row. Otherwise the SELECT has no FROM at all.
    if (!from.isEmpty())
        term.rest += QStringLiteral(" FROM ") + from;
    else if (term.items.contains(QLatin1Char('*')) ||
             term.items.contains(QLatin1String("\"DUMMY\"")))
        term.rest += QStringLiteral(" FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\""); // DUAL's row
    if (acceptWord("WHERE"))
        term.rest += QStringLiteral(" WHERE ") + finish(expr()).sql;
    // CONNECT BY and START WITH are refused here, before GROUP BY is looked for.
    if (cur().word("CONNECT") || cur().word("START"))
        unsupported(QStringLiteral("hierarchical queries (CONNECT BY)"));
    if (cur().word("GROUP") && peek().word("BY")) {
        advance();
        advance();
        term.rest += QStringLiteral(" GROUP BY ") + exprList();
        plain = false;
    }
    if (acceptWord("HAVING")) {
        term.rest += QStringLiteral(" HAVING ") + finish(expr()).sql;
        plain = false;
    }
    term.plain = plain;
    term.sql = term.head + term.items + term.rest;
    return term;
}

// Joins the select items with ", " and reports how many there are. It adds one date flag per item,
// and records the SQL of the first item in *firstExpr only when that item is an expression; a
// leading * leaves it empty. Each alias goes into definedNames_ and aliasTypes_.
QString Parser::selectList(QVector<bool>* dates, int* count, QString* firstExpr) {
    QStringList items;
    do {
        if (cur().sym("*")) {
            advance();
            items.append(QStringLiteral("*"));
            if (dates)
                dates->append(false);
            continue;
        }
        // t.* / schema.table.*
        int k = 0;
        // Walks ahead over name "." pairs without consuming them. For "s.t.*", k ends at 4 and
        // peek(4) is "*", so the item is a qualified star and not an expression.
        while ((peek(k).type == Token::Word || peek(k).type == Token::Quoted) &&
               peek(k + 1).sym("."))
            k += 2;
        if (k > 0 && peek(k).sym("*")) {
            const QVector<NamePart> parts = dottedName();
            expectSym(".");
            expectSym("*");
            // A two-part prefix whose first part is a schema names a table through objectName. In
            // every other case, only the last part is kept, upper-cased.
            const bool qualifiedTable = parts.size() == 2 && isSchema(parts.at(0));
            items.append((qualifiedTable ? quoteIdent(objectName(parts))
                                         : quoteIdent(parts.last().text.toUpper())) +
                         QStringLiteral(".*"));
            if (dates)
                dates->append(false);
            continue;
        }
        // The token range of the expression is kept so that headingOf can build the column heading
        // from the text as written.
        const int start = p_;
        Expr e = finish(expr());
        const int end = p_;
        QString alias;
        if (acceptWord("AS")) {
            if (!atNameStart())
                failExpected(QStringLiteral("a column alias"));
            alias = cur().type == Token::Quoted ? cur().text : cur().text.toUpper();
            advance();
        } else if (isAlias(cur())) {
            alias = cur().type == Token::Quoted ? cur().text : cur().text.toUpper();
            advance();
        }
        // A bare column reference keeps its own name. Any other unaliased expression is given an
        // alias from its source text, so that result headings match the dialect.
        if (alias.isEmpty() && !e.columnRef)
            alias = headingOf(start, end);
        // items is still empty only for the first item, so only that item sets *firstExpr.
        if (items.isEmpty())
            *firstExpr = e.sql;
        if (!alias.isEmpty()) {
            definedNames_.insert(alias);
            // If the same alias appears again with a different type, its type becomes Unknown. Two
            // items aliased d, one Date and one Number, leave d as Unknown.
            const auto known = aliasTypes_.constFind(alias);
            aliasTypes_.insert(alias, known == aliasTypes_.constEnd() || known.value() == e.type
                                          ? e.type
                                          : Type::Unknown);
        }
        items.append(alias.isEmpty() ? e.sql : e.sql + QStringLiteral(" AS ") + quoteIdent(alias));
        if (dates)
            dates->append(e.type == Type::Date);
    } while (acceptSym(","));
    *count = items.size();
    return items.join(QStringLiteral(", "));
}

// Returns the table references joined by ", ". It returns an empty string for a lone DUAL, which
// queryTerm treats as "no FROM".
QString Parser::fromClause() {
    // FROM DUAL alone selects one row from nothing.
    if (cur().word("DUAL") && (peek().type == Token::End || peek().sym(";") || peek().sym(")") ||
                               reservedAfterExpression().contains(peek().text))) {
        // DUAL followed by a join word is a real table reference, so it goes on to tableReference,
        // which turns DUAL into a one-row derived table.
        if (!peek().word("JOIN") && !peek().word("LEFT") && !peek().word("INNER") &&
            !peek().word("CROSS") && !peek().word("RIGHT") && !peek().word("FULL")) {
            advance();
            return QString();
        }
    }
    QStringList refs;
    do
        refs.append(tableReference());
    while (acceptSym(","));
    return refs.join(QStringLiteral(", "));
}

// Parses one table factor followed by any chain of joins. Each join gets its ON or USING clause,
// if one follows, before the next join is read.
QString Parser::tableReference() {
    Nesting nesting(*this);
    QString sql = tableFactor();
    for (;;) {
        QString join;
        // NATURAL is kept as a prefix and combined with whatever join word follows. "NATURAL LEFT
        // JOIN" gives " NATURAL  LEFT JOIN ".
        if (acceptWord("NATURAL")) {
            join = QStringLiteral(" NATURAL ");
        }
        if (acceptWord("INNER")) {
            join += QStringLiteral(" INNER JOIN ");
        } else if (acceptWord("LEFT")) {
            acceptWord("OUTER");
            join += QStringLiteral(" LEFT JOIN ");
        } else if (acceptWord("RIGHT")) {
            acceptWord("OUTER");
            join += QStringLiteral(" RIGHT JOIN ");
        } else if (acceptWord("FULL")) {
            acceptWord("OUTER");
            join += QStringLiteral(" FULL JOIN ");
        } else if (acceptWord("CROSS")) {
            join += QStringLiteral(" CROSS JOIN ");
        } else if (cur().word("JOIN")) {
            // A bare JOIN is not consumed in this branch; the expectWord("JOIN") after the chain
            // takes it, as it does for every other branch.
            join += QStringLiteral(" JOIN ");
        } else if (!join.isEmpty()) {
            join += QStringLiteral(" JOIN ");
        } else {
            break;
        }
        expectWord("JOIN");
        sql += join + tableFactor();
        // A NATURAL join already picks its columns, so a following ON or USING is reported as
        // ORA-00933 at that token.
        if (join.startsWith(QLatin1String(" NATURAL")) && (cur().word("ON") || cur().word("USING")))
            fail(QStringLiteral(
                     "ORA-00933: SQL command not properly ended near \"%1\" (position %2)")
                     .arg(cur().raw, QString::number(cur().pos + 1)));
        if (acceptWord("ON")) {
            sql += QStringLiteral(" ON ") + finish(expr()).sql;
        } else if (acceptWord("USING")) {
            // USING column names are upper-cased and quoted. They are not added to definedNames_.
            expectSym("(");
            QStringList cols;
            do {
                cols.append(quoteIdent(cur().text.toUpper()));
                if (!atNameStart())
                    failExpected(QStringLiteral("a column name"));
                advance();
            } while (acceptSym(","));
            expectSym(")");
            sql += QStringLiteral(" USING (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    }
    return sql;
}

// Parses a parenthesized subquery, a parenthesized join, DUAL or a table name, then an optional
// alias. A subquery with no alias gets one from subqueryAlias.
QString Parser::tableFactor() {
    QString sql;
    // After "(", SELECT or WITH means a derived table. Anything else is read as a nested join and
    // kept inside parentheses.
    if (acceptSym("(")) {
        if (cur().word("SELECT") || cur().word("WITH")) {
            sql = QLatin1Char('(') + queryText(false, nullptr) + QLatin1Char(')');
            expectSym(")");
            acceptWord("AS");
            if (!isAlias(cur()))
                return sql + subqueryAlias();
            sql += QStringLiteral(" AS ") + quoteIdent(cur().text);
            advance();
            return sql;
        } else {
            sql = QLatin1Char('(') + tableReference() + QLatin1Char(')');
        }
        expectSym(")");
    } else if (cur().word("DUAL")) {
        // DUAL becomes a one-row derived table with the single column DUMMY holding 'X'. Without
        // an alias of its own, it is named DUAL.
        advance();
        sql = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
        acceptWord("AS");
        if (!isAlias(cur()))
            return sql + QStringLiteral(" AS \"DUAL\"");
    } else {
        sql = tableName();
        if (cur().sym("@"))
            unsupported(QStringLiteral("database links"));
    }
    // An alias is accepted with or without AS. isAlias decides whether the next word can be one.
    acceptWord("AS");
    if (isAlias(cur())) {
        sql += QStringLiteral(" AS ") + quoteIdent(cur().text);
        advance();
    }
    return sql;
}

// Every ORDER BY item is given an explicit direction, plus an explicit NULLS placement when the
// statement gives none. "a DESC" becomes "a DESC NULLS FIRST", and "b" becomes "b ASC NULLS LAST".
QString Parser::orderByList() {
    QStringList items;
    do {
        QString item = finish(expr()).sql;
        bool desc = false;
        if (acceptWord("DESC"))
            desc = true;
        else
            acceptWord("ASC");
        item += desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                item += QStringLiteral(" NULLS FIRST");
            else if (acceptWord("LAST"))
                item += QStringLiteral(" NULLS LAST");
            else
                failExpected(QStringLiteral("FIRST or LAST"));
        } else {
            // The plant server sorts nulls as the greatest value.
            item += desc ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        }
        items.append(item);
    } while (acceptSym(","));
    return items.join(QStringLiteral(", "));
}

// Used for GROUP BY. Each item is a full expression, and the items are joined by ", ".
QString Parser::exprList() {
    QStringList items;
    do
        items.append(finish(expr()).sql);
    while (acceptSym(","));
    return items.join(QStringLiteral(", "));
}

// --- DML ------------------------------------------------------------------------------------

namespace {

// The characters of a text literal ('it''s' has 4), or -1 when `sql` is not one literal.
qsizetype literalLength(const QString& sql) {
    // Anything that is not quoted at both ends is not a single literal. "'a'" passes this test,
    // and "x" or "'a" do not.
    if (sql.size() < 2 || !sql.startsWith(QLatin1Char('\'')) || !sql.endsWith(QLatin1Char('\'')))
        return -1;
    const QString inner = sql.mid(1, sql.size() - 2);
    // A quote inside the literal must be doubled. For "'a'||'b'", the quote after a is followed by
    // "|", so the function returns -1.
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == QLatin1Char('\'') &&
            (++i >= inner.size() || inner.at(i) != QLatin1Char('\'')))
            return -1; // two literals, or something else
    }
    // The length is counted in code points after '' is undone, so a character outside the BMP
    // counts as one.
    QString text = inner;
    text.replace(QLatin1String("''"), QLatin1String("'"));
    return text.toUcs4().size();
}

// The digits of an integer literal (42, (- 42)), or -1 when `sql` is not one.
qsizetype integerLiteralDigits(const QString& sql) {
    QStringView digits(sql);
    // The form "(- n)" (a negated literal) is unwrapped to its digits.
    if (digits.startsWith(QLatin1String("(- ")) && digits.endsWith(QLatin1Char(')')))
        digits = digits.mid(3, digits.size() - 4);
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return -1;
    // Leading zeros do not count, and zero itself has no significant digits. "007" gives 1, "0"
    // gives 0, and "4.5" gives -1.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    return digits == QLatin1String("0") ? 0 : digits.size();
}

} // namespace

// Returns the SQL to store `value` in table.column. It returns the value unchanged when it is
// NULL, when the column is unknown, or when it is a literal that surely fits. Otherwise it wraps
// the value in a call that converts it or checks it against the column's declared size, passing
// the quoted column label for error messages.
QString Parser::storedValue(const QString& table, const QString& column, const Expr& value) const {
    if (value.sql == QLatin1String("NULL"))
        return value.sql;
    // The column is found by a linear search of the table's columns. An empty `column`, which dml
    // passes when there are more values than columns, matches no column.
    for (const ColumnInfo& c : schema_.columns.value(table)) {
        if (c.name != column)
            continue;
        const QString label = quoteString(quotedColumnName(table, column));
        switch (c.kind) {
        case ColumnKind::Date:
            // Text read with the session's date format; a date out of the server's range is
            // refused.
            return QStringLiteral("ORA_AS_DATE(") + value.sql + QLatin1Char(')');
        case ColumnKind::Number: {
            // With NUMBER(5,2), the literal 123 has 3 digits, which is no more than 5 - 2, so it
            // is stored as is. The literal 1234, or any expression, goes through
            // ORA_STORE_NUMBER(value, 5, 2, label).
            if (c.precision > 0) {
                const qsizetype digits = integerLiteralDigits(value.sql);
                if (c.scale >= 0 && digits >= 0 && digits <= c.precision - c.scale)
                    return value.sql; // an integer that fits, as most flags and codes are
                return QStringLiteral("ORA_STORE_NUMBER(%1, %2, %3, %4)")
                    .arg(value.sql, QString::number(c.precision), QString::number(c.scale), label);
            }
            // When no precision is declared, an integer literal is stored as is, and every other
            // value goes through ORA_AS_NUMBER.
            if (integerLiteralDigits(value.sql) >= 0)
                return value.sql;
            return QStringLiteral("ORA_AS_NUMBER(") + value.sql + QLatin1Char(')');
        }
        case ColumnKind::Other: {
            // When no length is declared (or it parsed to 0), the text is stored as is.
            if (c.length <= 0)
                return value.sql;
            // With VARCHAR2(10), 'hello' (length 5) is stored as is. A longer literal, or any
            // non-literal, goes through ORA_STORE_TEXT with the limit.
            const qsizetype length = literalLength(value.sql);
            if (length >= 0 && length <= c.length)
                return value.sql;
            return QStringLiteral("ORA_STORE_TEXT(%1, %2, %3)")
                .arg(value.sql, QString::number(c.length), label);
        }
        }
    }
    return value.sql;
}

// Wraps an INSERT ... SELECT or UPDATE SET (...) = (subquery) query so that each of its columns,
// by position, goes through storedValue. It returns the query unchanged when no column needs
// conversion.
QString Parser::storedRows(const QString& table, const QStringList& columns,
                           const QString& query) const {
    // The query's columns by position: an empty first member of a compound query names them.
    QStringList names;
    // Each position i is named ORA_i, and the storedValue wrapper for that name is recorded.
    // Because the name is not a literal, any Date column, any Number column, or any Text column
    // with a length forces the wrapper.
    QStringList values;
    bool converted = false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString name = quoteIdent(QStringLiteral("ORA_%1").arg(i + 1));
        names.append(QStringLiteral("NULL AS ") + name);
        // The position name stands in as the value, so storedValue returns a wrapper around a
        // column of the outer SELECT.
        values.append(storedValue(table, columns.at(i), {name, Type::Unknown, {}, false}));
        converted = converted || values.last() != name;
    }
    if (!converted)
        return query;
    if (pg_) // the server names every subquery and takes no number for a condition
        return QStringLiteral("SELECT %1 FROM (SELECT %2 WHERE 1 = 0 UNION ALL SELECT * FROM (%3) "
                              "AS \"ORA_ROWS\") AS \"ORA_STORED\"")
            .arg(values.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")), query);
    // With columns A and B, the query q becomes "SELECT f(ORA_1), g(ORA_2) FROM (SELECT NULL AS
    // ORA_1, NULL AS ORA_2 WHERE 0 UNION ALL SELECT * FROM (q))". The member that finds no rows
    // only names the columns.
    return QStringLiteral("SELECT %1 FROM (SELECT %2 WHERE 0 UNION ALL SELECT * FROM (%3))")
        .arg(values.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")), query);
}

Translation Parser::insert() {
    Translation tr;
    tr.kind = Translation::Dml;
    // dml() reads the leading INSERT, UPDATE or DELETE word itself, so statement() does not
    // consume it.
    tr.sql = dml();
    return tr;
}

Translation Parser::update() {
    Translation tr;
    tr.kind = Translation::Dml;
    tr.sql = dml();
    return tr;
}

Translation Parser::remove() {
    Translation tr;
    tr.kind = Translation::Dml;
    tr.sql = dml();
    return tr;
}

// Translates one INSERT, UPDATE or DELETE and returns its SQL. It is shared by top-level
// statements and block steps, and it leaves any trailing ";" for the caller.
QString Parser::dml() {
    if (acceptWord("INSERT")) {
        if (cur().word("ALL") || cur().word("FIRST"))
            unsupported(QStringLiteral("multi-table INSERT"));
        expectWord("INTO");
        // The table name goes through objectName, so a schema-qualified name becomes the name
        // stored in the engine.
        const QString table = objectName(dottedName());
        QString sql = QStringLiteral("INSERT INTO ") + quoteIdent(table);
        if (isAlias(cur()) && !cur().word("VALUES") && !cur().word("SELECT"))
            advance(); // a table alias is of no use to the engine here
        QStringList columnNames;
        // "(" opens a column list unless it starts the source query, as in INSERT INTO t (SELECT
        // ...).
        if (cur().sym("(") && !peek().word("SELECT") && !peek().word("WITH")) {
            advance();
            QStringList cols;
            do {
                const QVector<NamePart> parts = dottedName();
                columnNames.append(parts.last().text.toUpper());
                cols.append(quoteIdent(parts.last().text.toUpper()));
            } while (acceptSym(","));
            expectSym(")");
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            // Without a column list, values map to the table's columns in schema order. An unknown
            // table gives no names, and every value is then stored unconverted.
            for (const ColumnInfo& column : schema_.columns.value(table))
                columnNames.append(column.name);
        }
        if (acceptWord("VALUES")) {
            expectSym("(");
            QStringList values;
            do {
                const Expr value = finish(expr());
                // values.size() is read before the append, so it is the position of the current
                // value. columnNames.value returns an empty name past the end.
                values.append(storedValue(table, columnNames.value(values.size()), value));
            } while (acceptSym(","));
            sql +=
                QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
            expectSym(")");
        } else {
            // Any query source, compound or not, is wrapped by storedRows, position by position.
            sql += QLatin1Char(' ') + storedRows(table, columnNames, queryText(false, nullptr));
        }
        if (cur().word("RETURNING"))
            unsupported(QStringLiteral("RETURNING ... INTO"));
        return sql;
    }
    if (acceptWord("UPDATE")) {
        const QString table = objectName(dottedName());
        QString sql = QStringLiteral("UPDATE ") + quoteIdent(table);
        if (isAlias(cur()) && !cur().word("SET")) {
            sql += QStringLiteral(" AS ") + quoteIdent(cur().text);
            advance();
        }
        expectWord("SET");
        QStringList sets;
        do {
            // "(a, b) = (subquery)" converts the subquery's columns by position, just as INSERT
            // ... SELECT does.
            if (acceptSym("(")) {
                QStringList cols;
                QStringList columnNames;
                do {
                    columnNames.append(dottedName().last().text.toUpper());
                    cols.append(quoteIdent(columnNames.last()));
                } while (acceptSym(","));
                expectSym(")");
                expectSym("=");
                expectSym("(");
                const QString sub = storedRows(table, columnNames, queryText(false, nullptr));
                expectSym(")");
                sets.append(QLatin1Char('(') + cols.join(QStringLiteral(", ")) +
                            QStringLiteral(") = (") + sub + QLatin1Char(')'));
            } else {
                // A qualified column such as t.c keeps only c.
                const QString column = dottedName().last().text.toUpper();
                expectSym("=");
                sets.append(quoteIdent(column) + QStringLiteral(" = ") +
                            storedValue(table, column, finish(expr())));
            }
        } while (acceptSym(","));
        sql += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (acceptWord("WHERE"))
            sql += QStringLiteral(" WHERE ") + finish(expr()).sql;
        if (cur().word("RETURNING"))
            unsupported(QStringLiteral("RETURNING ... INTO"));
        return sql;
    }
    if (acceptWord("DELETE")) {
        // FROM is optional after DELETE.
        acceptWord("FROM");
        QString sql = QStringLiteral("DELETE FROM ") + tableName();
        if (isAlias(cur())) {
            sql += QStringLiteral(" AS ") + quoteIdent(cur().text);
            advance();
        }
        if (acceptWord("WHERE"))
            sql += QStringLiteral(" WHERE ") + finish(expr()).sql;
        if (cur().word("RETURNING"))
            unsupported(QStringLiteral("RETURNING ... INTO"));
        return sql;
    }
    // MERGE gets its own message; every other word falls to failExpected.
    if (cur().word("MERGE"))
        unsupported(QStringLiteral("MERGE"));
    failExpected(QStringLiteral("INSERT, UPDATE or DELETE"));
}

// Parses SET ROLE name [IDENTIFIED BY password]. A quoted role name keeps its case, and an
// unquoted one is upper-cased.
Translation Parser::setRole() {
    expectWord("SET");
    expectWord("ROLE");
    Translation tr;
    tr.kind = Translation::SetRole;
    if (!atNameStart())
        failExpected(QStringLiteral("a role name"));
    tr.role = cur().type == Token::Quoted ? cur().text : cur().text.toUpper();
    advance();
    // For an unquoted password, raw gives the token as typed, so its case survives.
    if (acceptWord("IDENTIFIED")) {
        expectWord("BY");
        // The password as written (passwords are case sensitive).
        if (cur().type == Token::Quoted)
            tr.password = cur().text;
        else if (cur().type == Token::Word || cur().type == Token::Number)
            tr.password = cur().raw;
        else
            failExpected(QStringLiteral("a password"));
        advance();
    }
    return tr;
}

// Only BEGIN ... END with an optional EXCEPTION WHEN OTHERS THEN handler is accepted. Each
// statement becomes a Step, and handlerReraises records whether the handler ends in RAISE.
Translation Parser::block() {
    expectWord("BEGIN");
    Translation tr;
    tr.kind = Translation::Block;
    blockSteps(tr.steps, true);
    if (acceptWord("EXCEPTION")) {
        expectWord("WHEN");
        expectWord("OTHERS");
        expectWord("THEN");
        tr.hasHandler = true;
        tr.handlerReraises = blockSteps(tr.handlerSteps, false);
    }
    expectWord("END");
    return tr;
}

// Statements of a block up to END (or EXCEPTION); returns whether the last one was RAISE.
bool Parser::blockSteps(QVector<Translation::Step>& steps, bool mainPart) {
    // A bare RAISE is allowed only in the handler. Any statement after it is refused, so RAISE can
    // only come last.
    bool raised = false;
    while (!cur().word("END") && !(mainPart && cur().word("EXCEPTION"))) {
        if (raised)
            unsupported(QStringLiteral("statements after RAISE"));
        if (!mainPart && cur().word("RAISE") && peek().sym(";")) {
            advance();
            advance();
            raised = true;
            continue;
        }
        if (atEnd())
            failExpected(QStringLiteral("END"));
        Translation::Step step;
        // "NULL;" is a no-op and adds no step.
        if (acceptWord("NULL")) {
            expectSym(";");
            continue;
        }
        // COMMIT and ROLLBACK become Sql steps that carry the word in `name` and leave `sql`
        // empty.
        if (cur().word("COMMIT") || cur().word("ROLLBACK")) {
            step.kind = Translation::Step::Sql;
            step.name = cur().text;
            advance();
            acceptWord("WORK");
            expectSym(";");
            steps.append(step);
            continue;
        }
        if (cur().word("INSERT") || cur().word("UPDATE") || cur().word("DELETE")) {
            step.kind = Translation::Step::Sql;
            step.sql = dml();
            expectSym(";");
            steps.append(step);
            continue;
        }
        // These words start constructs that blocks do not support here. The check comes after DML
        // and COMMIT, so only other statements reach it.
        static const QSet<QString> controlWords = {
            QStringLiteral("IF"),      QStringLiteral("LOOP"),    QStringLiteral("FOR"),
            QStringLiteral("WHILE"),   QStringLiteral("DECLARE"), QStringLiteral("BEGIN"),
            QStringLiteral("EXECUTE"), QStringLiteral("RAISE"),   QStringLiteral("SELECT"),
            QStringLiteral("OPEN"),    QStringLiteral("FETCH"),   QStringLiteral("CLOSE"),
            QStringLiteral("RETURN"),  QStringLiteral("GOTO"),    QStringLiteral("EXIT"),
            QStringLiteral("CASE"),    QStringLiteral("MERGE"),   QStringLiteral("SAVEPOINT"),
        };
        if (cur().type == Token::Word && controlWords.contains(cur().text))
            unsupported(QStringLiteral("%1 inside a block").arg(cur().text));
        // Anything else must be an assignment to a known variable or a call to a known stored
        // unit. Any other name raises PLS-00201.
        const QVector<NamePart> parts = dottedName();
        const QString name = joined(parts);
        // The right side is evaluated as "SELECT expr", and the step names the variable that
        // receives it.
        if (acceptSym(":=")) {
            if (!units_.findVariable(name))
                fail(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
            step.kind = Translation::Step::Assign;
            step.name = name;
            step.sql = QStringLiteral("SELECT ") + finish(expr()).sql;
            expectSym(";");
            steps.append(step);
            continue;
        }
        const StoredUnit* unit = units_.findUnit(name);
        if (!unit)
            fail(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
        step.kind = Translation::Step::Call;
        step.name = unit->name.toUpper();
        // The argument count is checked against the unit. The arguments become one SELECT whose
        // columns are the values passed, and a call without arguments has no SQL.
        const QVector<Expr> args = acceptSym("(") ? arguments() : QVector<Expr>();
        checkArguments(*unit, int(args.size()), name);
        if (!args.isEmpty())
            step.sql = QStringLiteral("SELECT ") + argumentList(args);
        expectSym(";");
        steps.append(step);
    }
    return raised;
}

} // namespace dialect

// --- Translator ---------------------------------------------------------------------------------

ColumnInfo ColumnInfo::declared(const QString& name, ColumnKind kind, const QString& type) {
    // Reads size facts from a declared type string. "VARCHAR2(20)" sets length 20, "NUMBER(10,2)"
    // sets precision 10 and scale 2, "NUMBER(*,0)" sets precision 38, and plain "NUMBER" or
    // "NUMBER(*)" sets nothing.
    ColumnInfo c;
    c.name = name;
    c.kind = kind;
    const QString upper = type.toUpper();
    const qsizetype open = upper.indexOf(QLatin1Char('('));
    const QString base = (open < 0 ? upper : upper.left(open)).trimmed();
    QStringList args;
    if (open >= 0) {
        // When ")" is missing, everything after "(" is taken as arguments.
        const qsizetype close = upper.indexOf(QLatin1Char(')'), open);
        for (const QString& arg :
             upper.mid(open + 1, close < 0 ? -1 : close - open - 1).split(QLatin1Char(',')))
            args.append(arg.trimmed());
    }
    // An argument that toInt cannot parse, such as "20 BYTE", gives length 0, which storedValue
    // treats as no limit.
    if (kind == ColumnKind::Other && base.contains(QLatin1String("CHAR")) && args.size() == 1) {
        c.length = qMax(0, args.at(0).toInt());
    } else if (base == QLatin1String("NUMBER") && !args.isEmpty() &&
               args != QStringList{QStringLiteral("*")}) { // NUMBER(*) is NUMBER
        // Precision is clamped to the range 0 to 38. NUMBER(50) gets 38, and a missing scale means
        // 0.
        c.precision = args.at(0) == QLatin1String("*") ? 38 : qBound(0, args.at(0).toInt(), 38);
        c.scale = args.size() > 1 ? args.at(1).toInt() : 0;
    } else if (base == QLatin1String("INTEGER")) {
        c.precision = 38; // NUMBER(*,0): whole numbers
    }
    return c;
}

// columnNames holds the stored name, which is what statement() checks quoted names against, while
// columns is keyed by table.
void SchemaInfo::addColumn(const QString& table, const ColumnInfo& column,
                           const QString& storedName) {
    tables.insert(table);
    columnNames.insert(storedName);
    columns[table].append(column);
}

void SchemaInfo::deriveColumnKinds() {
    QHash<QString, int> kindEverywhere; // column -> its kind in every table having it, or -1
    for (const QVector<ColumnInfo>& tableColumns : std::as_const(columns)) {
        for (const ColumnInfo& c : tableColumns) {
            auto it = kindEverywhere.find(c.name);
            if (it == kindEverywhere.end())
                kindEverywhere.insert(c.name, int(c.kind));
            else if (*it != int(c.kind))
                *it = -1;
        }
    }
    // The sets are rebuilt from scratch. A column that is Date in one table and Number in another
    // ends up in neither set.
    dateColumns.clear();
    numberColumns.clear();
    for (auto it = kindEverywhere.constBegin(); it != kindEverywhere.constEnd(); ++it) {
        if (it.value() == int(ColumnKind::Date))
            dateColumns.insert(it.key());
        else if (it.value() == int(ColumnKind::Number))
            numberColumns.insert(it.key());
    }
}

// The registry is held by reference, so it must outlive the translator, while the schema is moved
// in and owned.
Translator::Translator(const UnitRegistry& units, SchemaInfo schema, Target target)
    : units_(units), schema_(std::move(schema)), target_(target) {}

const QStringList& Translator::schemas() {
    static const QStringList names = {QStringLiteral("KORVA"),     QStringLiteral("KORVA_FIS"),
                                      QStringLiteral("KORVA_MAT"), QStringLiteral("KORVA_PCP"),
                                      QStringLiteral("KORVA_PEC"), QStringLiteral("KORVA_VEN")};
    return names;
}

// Forms the name an object is stored under in the engine: schema "ab" and object "t" give "AB__T".
QString Translator::storedName(const QString& schema, const QString& object) {
    return schema.toUpper() + QStringLiteral("__") + object.toUpper();
}

// "pkg.proc" gives "UNIT__PKG__PROC". Every dot becomes a double underscore.
QString Translator::unitFunctionName(const QString& unitName) {
    QString name = unitName.toUpper();
    name.replace(QLatin1Char('.'), QLatin1String("__"));
    return QStringLiteral("UNIT__") + name;
}

// Each call builds a fresh parser, so no state from the parser is carried from one statement to
// the next. Errors from parsing propagate out of this method.
Translation Translator::translate(const QString& statement) const {
    const QVector<Token> tokens = tokenize(statement);
    const bool postgres = target_ == Target::Postgres;
    dialect::Parser parser(tokens, units_, schema_, postgres);
    Translation tr = parser.statement();
    // For PostgreSQL, the statement's SQL and each step's SQL in both the main part and the
    // handler are rewritten, and all of them add to the same headings list.
    if (postgres) {
        tr.sql = postgresText(tr.sql, &tr.headings);
        for (QVector<Translation::Step>* steps : {&tr.steps, &tr.handlerSteps})
            for (Translation::Step& step : *steps)
                step.sql = postgresText(step.sql, &tr.headings);
    }
    return tr;
}

} // namespace db::engine
