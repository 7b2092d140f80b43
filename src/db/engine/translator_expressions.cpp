// Translation of expressions: conditions, arithmetic, concatenation, names, calls of the
// dialect's functions and of stored units, CASE, and the server's implicit conversions in
// comparisons.

#include "../database_error.h"
#include "../datetime.h"
#include "parser.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace db::engine::dialect {

namespace {

// A bound value: ?1, ?2, ...
bool isParameter(const QString& sql) {
    // Returns true only for ? followed by one or more digits. ?12 is a parameter, but a lone ? or
    // ?1a is not.
    return sql.size() > 1 && sql.at(0) == QLatin1Char('?') &&
           std::all_of(sql.begin() + 1, sql.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Gives an operand's text for comparison with a value of type other. Only text operands and bare
// parameters are converted, and only toward a number or a date. '5' against a Number becomes
// ORA_AS_NUMBER('5'), and ?1 against a Date becomes ORA_AS_DATE(?1); numbers, dates and other
// operands are kept as they are.
QString Parser::comparedAs(const Expr& e, Type other) {
    if (e.type != Type::Text && !isParameter(e.sql))
        return e.sql;
    if (other == Type::Number)
        return QStringLiteral("ORA_AS_NUMBER(") + e.sql + QLatin1Char(')');
    if (other == Type::Date)
        return QStringLiteral("ORA_AS_DATE(") + e.sql + QLatin1Char(')');
    return e.sql;
}

// --- expressions ----------------------------------------------------------------------------

// AND, OR, + and - chains are written flat, as one run: nested parentheses per operator would
// overflow the engine's parser stack after some ninety terms and copy the text once per term.
Expr Parser::orExpr() {
    // A single term is returned unchanged, keeping its type and column flag. Two or more terms are
    // joined as (a OR b OR c), typed Bool.
    const Expr first = finish(andExpr());
    if (!cur().word("OR"))
        return first;
    QStringList terms{first.sql};
    while (acceptWord("OR"))
        terms.append(finish(andExpr()).sql);
    return {QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
            Type::Bool,
            {},
            false};
}

// Works like orExpr one level down: a run of AND terms, each one a notExpr.
Expr Parser::andExpr() {
    const Expr first = finish(notExpr());
    if (!cur().word("AND"))
        return first;
    QStringList terms{first.sql};
    while (acceptWord("AND"))
        terms.append(finish(notExpr()).sql);
    return {QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')'),
            Type::Bool,
            {},
            false};
}

Expr Parser::notExpr() {
    Nesting nesting(*this);
    // NOT nests by recursion, so NOT NOT x becomes (NOT (NOT x)), typed Bool.
    if (acceptWord("NOT")) {
        Expr e = finish(notExpr());
        e.sql = QStringLiteral("(NOT ") + e.sql + QLatin1Char(')');
        e.type = Type::Bool;
        e.columnRef = false;
        return e;
    }
    return predicate();
}

// Reads an additive operand and then any number of comparisons and tests. Each one folds the
// result so far into left, which then has type Bool.
Expr Parser::predicate() {
    if (acceptWord("EXISTS")) {
        expectSym("(");
        const QString q = queryText(false, nullptr);
        expectSym(")");
        return {QStringLiteral("EXISTS (") + q + QLatin1Char(')'), Type::Bool, {}, false};
    }
    Expr left = finish(additive());
    for (;;) {
        const Token& tok = cur();
        static const QSet<QString> comparisons = {
            QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("^="),
            QStringLiteral("<"), QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
        if (tok.type == Token::Symbol && comparisons.contains(tok.text)) {
            QString op = tok.text;
            // != and ^= are both written as <>.
            if (op == QLatin1String("!=") || op == QLatin1String("^="))
                op = QStringLiteral("<>");
            advance();
            // ANY, SOME and ALL take only a subquery, and only two pairings are translated: = ANY
            // (q) becomes IN (q) and <> ALL (q) becomes NOT IN (q). Every other pairing is
            // refused.
            if (cur().word("ANY") || cur().word("SOME") || cur().word("ALL")) {
                const bool all = cur().word("ALL");
                advance();
                expectSym("(");
                if (!(cur().word("SELECT") || cur().word("WITH")))
                    unsupported(QStringLiteral("ANY/ALL with a list"));
                const QString q = queryText(false, nullptr);
                expectSym(")");
                if (op == QLatin1String("=") && !all)
                    left.sql = QLatin1Char('(') + left.sql + QStringLiteral(" IN (") + q +
                               QStringLiteral("))");
                else if (op == QLatin1String("<>") && all)
                    left.sql = QLatin1Char('(') + left.sql + QStringLiteral(" NOT IN (") + q +
                               QStringLiteral("))");
                else
                    unsupported(QStringLiteral("%1 %2 (subquery)")
                                    .arg(op, all ? QStringLiteral("ALL") : QStringLiteral("ANY")));
            } else {
                // Each side is converted toward the other side's type. With QTY of Number type,
                // QTY = '5' becomes ("QTY" = ORA_AS_NUMBER('5')).
                const Expr right = finish(additive());
                left.sql = QLatin1Char('(') + comparedAs(left, right.type) + QLatin1Char(' ') + op +
                           QLatin1Char(' ') + comparedAs(right, left.type) + QLatin1Char(')');
            }
            left.type = Type::Bool;
            left.columnRef = false;
            continue;
        }
        bool negated = false;
        // NOT is consumed here only as a prefix of IN, LIKE or BETWEEN; the IS branch below is
        // taken only without a preceding NOT.
        if (tok.word("NOT") &&
            (peek().word("IN") || peek().word("LIKE") || peek().word("BETWEEN"))) {
            advance();
            negated = true;
        }
        const QString notText = negated ? QStringLiteral(" NOT") : QString();
        if (acceptWord("IN")) {
            expectSym("(");
            QString list;
            QString tested = left.sql;
            if (cur().word("SELECT") || cur().word("WITH")) {
                // A subquery's list is written as it is, without conversions.
                list = queryText(false, nullptr);
            } else {
                // Each item is converted to the tested value's type; the tested value to the
                // items' type when they all have the same.
                QStringList items;
                // common ends as the last item's type, and alike records whether every item had
                // the same type. For example, CODE IN (1, 2) with CODE of Text type leaves the
                // items as written and tests ORA_AS_NUMBER("CODE"); items of mixed types leave the
                // tested value unconverted.
                Type common = Type::Unknown;
                bool alike = true;
                do {
                    const Expr item = finish(expr());
                    items.append(comparedAs(item, left.type));
                    alike = alike && (items.size() == 1 || item.type == common);
                    common = item.type;
                } while (acceptSym(","));
                list = items.join(QStringLiteral(", "));
                tested = comparedAs(left, alike ? common : Type::Unknown);
            }
            expectSym(")");
            left.sql = QLatin1Char('(') + tested + notText + QStringLiteral(" IN (") + list +
                       QStringLiteral("))");
        } else if (acceptWord("LIKE")) {
            // LIKE, its pattern and its escape are written without any conversion.
            const Expr pattern = finish(additive());
            QString sql = left.sql + notText + QStringLiteral(" LIKE ") + pattern.sql;
            if (acceptWord("ESCAPE"))
                sql += QStringLiteral(" ESCAPE ") + finish(additive()).sql;
            left.sql = QLatin1Char('(') + sql + QLatin1Char(')');
        } else if (acceptWord("BETWEEN")) {
            const Expr low = finish(additive());
            expectWord("AND");
            const Expr high = finish(additive());
            // The tested value is converted only when both bounds have the same type, and each
            // bound is converted toward the tested value's type.
            const QString tested =
                comparedAs(left, low.type == high.type ? low.type : Type::Unknown);
            left.sql = QLatin1Char('(') + tested + notText + QStringLiteral(" BETWEEN ") +
                       comparedAs(low, left.type) + QStringLiteral(" AND ") +
                       comparedAs(high, left.type) + QLatin1Char(')');
        } else if (!negated && acceptWord("IS")) {
            const bool isNot = acceptWord("NOT");
            expectWord("NULL");
            left.sql = QLatin1Char('(') + left.sql +
                       (isNot ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        } else {
            // When no comparison or test follows, left is returned with the type and column flag
            // it has so far.
            if (negated)
                failExpected(QStringLiteral("IN, LIKE or BETWEEN"));
            return left;
        }
        left.type = Type::Bool;
        left.columnRef = false;
    }
}

// Reads + and - chains flat, and reads || concatenations at the same level, left to right. The
// operands of || collect in concatArgs rather than in left.sql. An open + or - run is closed into
// parentheses before a || continues, so A + B || C concatenates (A + B) with C.
Expr Parser::additive() {
    Expr left = multiplicative();
    QString run; // an open chain of + and -, written flat
    auto closeRun = [&] {
        if (!run.isEmpty())
            left.sql = QLatin1Char('(') + run + QLatin1Char(')');
        run.clear();
    };
    for (;;) {
        if (cur().sym("||")) {
            advance();
            closeRun();
            const Expr right = finish(multiplicative());
            if (left.concatArgs.isEmpty())
                left.concatArgs.append(left.sql);
            left.concatArgs.append(right.sql);
            left.type = Type::Text;
            left.columnRef = false;
            continue;
        }
        if (cur().sym("+") || cur().sym("-")) {
            const QString op = cur().text;
            advance();
            if (run.isEmpty()) {
                // left is finished before it starts a run, so a pending concatenation enters the
                // run as one operand.
                left = finish(left);
                run = left.sql;
            }
            const Expr right = finish(multiplicative());
            // Type rules: a date minus a date is a Number; a date plus or minus anything, or
            // anything plus a date, is a Date; otherwise an Unknown operand makes the result
            // Unknown; anything else is a Number. For example, HIRED + 30 is a Date.
            Type type = Type::Number;
            if (left.type == Type::Date && right.type == Type::Date)
                type = Type::Number;
            else if (left.type == Type::Date ||
                     (right.type == Type::Date && op == QLatin1String("+")))
                type = Type::Date;
            else if (left.type == Type::Unknown || right.type == Type::Unknown)
                type = Type::Unknown;
            // On PostgreSQL, the whole run so far becomes the first argument. With D and E dates,
            // D + 1 - E becomes ORA_DATE_DIFF(D + 1, E).
            if (pg_ && left.type == Type::Date && right.type == Type::Date &&
                op == QLatin1String("-")) // the server's difference of two dates is no number
                run = QStringLiteral("ORA_DATE_DIFF(") + run + QStringLiteral(", ") + right.sql +
                      QLatin1Char(')');
            else
                run += QLatin1Char(' ') + op + QLatin1Char(' ') + right.sql;
            left.type = type;
            left.columnRef = false;
            continue;
        }
        closeRun();
        return left;
    }
}

// Chains of * are written flat: while a run is open, left.sql is empty and the run holds the text.
// A division closes the run and goes through ORA_DIV, so A * B / C becomes ORA_DIV((A * B), C).
Expr Parser::multiplicative() {
    Expr left = unary();
    QString run; // an open chain of *, written flat
    auto closeRun = [&] {
        if (!run.isEmpty())
            left.sql = QLatin1Char('(') + run + QLatin1Char(')');
        run.clear();
    };
    for (;;) {
        if (cur().sym("*")) {
            advance();
            if (run.isEmpty())
                run = finish(left).sql;
            run += QStringLiteral(" * ") + finish(unary()).sql;
            left = {QString(), Type::Number, {}, false};
        } else if (cur().sym("/")) {
            advance();
            closeRun();
            const Expr right = finish(unary());
            left = {QStringLiteral("ORA_DIV(") + finish(left).sql + QStringLiteral(", ") +
                        right.sql + QLatin1Char(')'),
                    Type::Number,
                    {},
                    false};
        } else {
            closeRun();
            return left;
        }
    }
}

Expr Parser::unary() {
    Nesting nesting(*this);
    // Negation keeps a Date type and makes any other operand a Number. Unary plus is dropped, and
    // PRIOR is refused here.
    if (acceptSym("-")) {
        Expr e = finish(unary());
        e.sql = QStringLiteral("(- ") + e.sql + QLatin1Char(')');
        e.columnRef = false;
        if (e.type != Type::Date)
            e.type = Type::Number;
        return e;
    }
    if (acceptSym("+"))
        return unary();
    if (cur().word("PRIOR"))
        unsupported(QStringLiteral("hierarchical queries (PRIOR)"));
    return primary();
}

Expr Parser::primary() {
    const Token tok = cur();
    switch (tok.type) {
    case Token::Number: {
        advance();
        // The server's numbers stop below 1E126.
        const double value = tok.text.toDouble();
        if (!std::isfinite(value) || std::fabs(value) >= kNumberLimit)
            fail(QStringLiteral("ORA-01426: numeric overflow"));
        // The literal's text is kept as written; its parsed value serves only for the range test.
        return {tok.text, Type::Number, {}, false};
    }
    case Token::String:
        advance();
        // The empty text is NULL.
        if (tok.text.isEmpty())
            return {QStringLiteral("NULL"), Type::Text, {}, false};
        return {quoteString(tok.text), Type::Text, {}, false};
    case Token::Param: {
        advance();
        // Inside a trigger, :NEW.COL and :OLD.COL name the row. An earlier :NEW assignment in the
        // same trigger is returned in place of the column; otherwise the column gets the type that
        // columnType gives it.
        if (inTrigger_ && (tok.text == QLatin1String("NEW") || tok.text == QLatin1String("OLD"))) {
            expectSym(".");
            if (!atNameStart())
                failExpected(QStringLiteral("a column name"));
            const QString column = cur().text.toUpper();
            advance();
            if (tok.text == QLatin1String("NEW") && assignedNew_.contains(column))
                return assignedNew_.value(column);
            const Type type = columnType(column);
            return {tok.text + QLatin1Char('.') + quoteIdent(column), type, {}, false};
        }
        if (inTrigger_) // a trigger runs with no statement to bind its values
            fail(QStringLiteral("PLS-00049: bad bind variable '%1'").arg(tok.text));
        // Outside triggers, a bind variable goes through param() and has no known type, so
        // comparedAs converts it toward the other side.
        return {param(tok.text), Type::Unknown, {}, false};
    }
    case Token::Symbol:
        if (tok.text == QLatin1String("(")) {
            advance();
            // A scalar subquery is typed Date when queryText reports its first result column as a
            // date, and Unknown otherwise.
            if (cur().word("SELECT") || cur().word("WITH")) {
                QVector<bool> dates;
                const QString q = queryText(false, &dates, true);
                expectSym(")");
                const Type type = !dates.isEmpty() && dates.first() ? Type::Date : Type::Unknown;
                return {QLatin1Char('(') + q + QLatin1Char(')'), type, {}, false};
            }
            Expr e = finish(expr());
            // A comma after the first expression would make a row value list, which is refused.
            if (cur().sym(","))
                unsupported(QStringLiteral("row value lists"));
            expectSym(")");
            e.sql = QLatin1Char('(') + e.sql + QLatin1Char(')');
            e.columnRef = false;
            return e;
        }
        failExpected(QStringLiteral("an expression"));
    case Token::Word:
    case Token::Quoted:
        return nameOrCall();
    case Token::End:
        failExpected(QStringLiteral("an expression"));
    }
    failExpected(QStringLiteral("an expression"));
}

// Resolves a word or quoted name. Keywords with fixed meanings come first, then calls, sequences,
// stored units and package variables, and last a column reference.
Expr Parser::nameOrCall() {
    const Token tok = cur();
    if (tok.type == Token::Word) {
        if (tok.text == QLatin1String("NULL")) {
            advance();
            return {QStringLiteral("NULL"), Type::Unknown, {}, false};
        }
        if (tok.text == QLatin1String("CASE"))
            return caseExpr();
        // SYSDATE, CURRENT_DATE, SYSTIMESTAMP and CURRENT_TIMESTAMP all become ORA_SYSDATE(). When
        // followed by a dot, they are read as a name instead.
        if (tok.text == QLatin1String("SYSDATE") || tok.text == QLatin1String("CURRENT_DATE") ||
            tok.text == QLatin1String("SYSTIMESTAMP") ||
            tok.text == QLatin1String("CURRENT_TIMESTAMP")) {
            if (!peek().sym(".")) {
                advance();
                return {QStringLiteral("ORA_SYSDATE()"), Type::Date, {}, false};
            }
        }
        // USER becomes the session user only when it is neither qualified nor called.
        if (tok.text == QLatin1String("USER") && !peek().sym(".") && !peek().sym("(")) {
            advance();
            return {QStringLiteral("ORA_USER()"), Type::Text, {}, false};
        }
        // ROWNUM, LEVEL and ROWID are refused unless a dot follows, in which case they are read as
        // names.
        if (tok.text == QLatin1String("ROWNUM") || tok.text == QLatin1String("LEVEL") ||
            tok.text == QLatin1String("ROWID")) {
            if (!peek().sym("."))
                unsupported(tok.text + QStringLiteral(" (use ROW_NUMBER() OVER (...))"));
        }
        // DATE or TIMESTAMP followed by a string is a literal. It is read as yyyy-MM-dd HH:mm:ss,
        // or as yyyy-MM-dd at midnight, and anything else is refused.
        if ((tok.text == QLatin1String("DATE") || tok.text == QLatin1String("TIMESTAMP")) &&
            peek().type == Token::String) {
            advance();
            const QString text = cur().text;
            advance();
            QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            if (!dt.isValid())
                fail(QStringLiteral("ORA-01861: literal does not match format string"));
            // The literal is written as the number that toDateTimeNumber gives, typed Date.
            // Seventeen significant digits are enough for the text to convert back to the same
            // double.
            return {QString::number(toDateTimeNumber(dt), 'g', 17), Type::Date, {}, false};
        }
        if (tok.text == QLatin1String("INTERVAL"))
            unsupported(QStringLiteral("INTERVAL literals"));
    }
    const QVector<NamePart> parts = dottedName();
    const QString full = joined(parts);
    // Handles names that are called. (+) is refused, and a single unquoted part goes to
    // functionCall. A dotted or quoted name must be a stored function, whose argument count is
    // checked; anything else is an invalid identifier.
    if (cur().sym("(")) {
        if (peek().sym("+") && peek(2).sym(")"))
            unsupported(QStringLiteral("the (+) outer-join notation (use LEFT JOIN)"));
        if (parts.size() == 1 && !parts.at(0).quoted)
            return functionCall(parts.at(0).text);
        if (const StoredUnit* unit = units_.findUnit(full)) {
            if (!unit->isFunction)
                invalidIdentifier(parts, QStringLiteral(" (a procedure is not a function)"));
            advance();
            const QVector<Expr> args = arguments();
            checkArguments(*unit, int(args.size()), full);
            return {Translator::unitFunctionName(unit->name) + QLatin1Char('(') +
                        argumentList(args) + QLatin1Char(')'),
                    unitType(*unit),
                    {},
                    false};
        }
        invalidIdentifier(parts);
    }
    if (parts.size() >= 2) {
        const QString last = parts.last().text.toUpper();
        // seq.NEXTVAL and seq.CURRVAL pass the sequence's name, as objectName gives it, as a
        // string literal to ORA_NEXTVAL or ORA_CURRVAL.
        if (!parts.last().quoted &&
            (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
            QVector<NamePart> seq = parts.mid(0, parts.size() - 1);
            const QString name = objectName(seq);
            const QString fn = last == QLatin1String("NEXTVAL") ? QStringLiteral("ORA_NEXTVAL")
                                                                : QStringLiteral("ORA_CURRVAL");
            return {fn + QLatin1Char('(') + quoteString(name) + QLatin1Char(')'),
                    Type::Number,
                    {},
                    false};
        }
        // A dotted stored unit named without parentheses is called with no arguments. A procedure
        // named this way is refused as a wrong call.
        if (const StoredUnit* unit = units_.findUnit(full)) {
            if (!unit->isFunction)
                fail(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                         .arg(full));
            checkArguments(*unit, 0, full);
            return {Translator::unitFunctionName(unit->name) + QStringLiteral("()"),
                    unitType(*unit),
                    {},
                    false};
        }
        if (const PackageVariable* variable = units_.findVariable(full)) {
            // The server keeps a variable as a setting's text: a number is read back as one.
            const bool number = pg_ && (variable->initial.typeId() == QMetaType::LongLong ||
                                        variable->initial.typeId() == QMetaType::Double);
            // A package variable is read by its full dotted name. It is typed Number only on
            // PostgreSQL with a LongLong or Double initial value; otherwise its type is Unknown.
            return {
                (number ? QStringLiteral("ORA_PKGVAR_NUMBER(") : QStringLiteral("ORA_PKGVAR(")) +
                    quoteString(full) + QLatin1Char(')'),
                number ? Type::Number : Type::Unknown,
                {},
                false};
        }
    }
    // A single unquoted name that is a stored function taking no arguments is called. This test
    // comes before the column lookup, so such a function wins over a column of the same name.
    if (parts.size() == 1 && !parts.at(0).quoted) {
        if (const StoredUnit* unit = units_.findUnit(full)) {
            if (unit->isFunction && unit->minArgs == 0)
                return {Translator::unitFunctionName(unit->name) + QStringLiteral("()"),
                        unitType(*unit),
                        {},
                        false};
        }
    }
    // A column reference, optionally qualified by a table or alias (and a schema).
    QString sql;
    // schema.table.column uses the table's stored name, so korva_pcp.lote_entrada.qty becomes
    // "KORVA_PCP__LOTE_ENTRADA"."QTY". Without a schema, a name may have at most two parts,
    // table.column.
    if (parts.size() >= 3 && isSchema(parts.at(0))) {
        if (parts.size() > 3)
            invalidIdentifier(parts);
        sql = quoteIdent(Translator::storedName(parts.at(0).text, parts.at(1).text)) +
              QLatin1Char('.') +
              quoteIdent(parts.at(2).quoted ? parts.at(2).text : parts.at(2).text.toUpper());
    } else {
        if (parts.size() > 2)
            invalidIdentifier(parts);
        QStringList list;
        for (const NamePart& part : parts)
            list.append(quoteIdent(part.quoted ? part.text : part.text.toUpper()));
        sql = list.join(QLatin1Char('.'));
    }
    // Quoted parts keep their spelling and other parts are upper-cased. The column's type is
    // looked up by that name, and a quoted column is recorded in quotedColumns_. This is the only
    // path in this file that marks an Expr as a column reference.
    const QString column = parts.last().quoted ? parts.last().text : parts.last().text.toUpper();
    if (parts.last().quoted)
        quotedColumns_.append(parts.last().text);
    return {sql, columnType(column), {}, true};
}

// Handles both forms of CASE: an operand is read when WHEN does not follow. The result type is
// that of the first THEN result. At least one WHEN is required, and ELSE is optional.
Expr Parser::caseExpr() {
    expectWord("CASE");
    QString sql = QStringLiteral("CASE");
    if (!cur().word("WHEN"))
        sql += QLatin1Char(' ') + finish(expr()).sql;
    Type type = Type::Unknown;
    bool firstResult = true;
    while (acceptWord("WHEN")) {
        sql += QStringLiteral(" WHEN ") + finish(expr()).sql;
        expectWord("THEN");
        const Expr result = finish(expr());
        if (firstResult)
            type = result.type;
        firstResult = false;
        sql += QStringLiteral(" THEN ") + result.sql;
    }
    if (firstResult)
        failExpected(QStringLiteral("WHEN"));
    if (acceptWord("ELSE"))
        sql += QStringLiteral(" ELSE ") + finish(expr()).sql;
    expectWord("END");
    return {sql + QStringLiteral(" END"), type, {}, false};
}

// Builds " OVER (PARTITION BY a ORDER BY b)", with a space between the two parts only when both
// are present. ROWS and RANGE frames are refused.
QString Parser::overClause() {
    expectWord("OVER");
    expectSym("(");
    QString sql = QStringLiteral(" OVER (");
    if (acceptWord("PARTITION")) {
        expectWord("BY");
        sql += QStringLiteral("PARTITION BY ") + exprList();
    }
    if (cur().word("ORDER") && peek().word("BY")) {
        advance();
        advance();
        if (!sql.endsWith(QLatin1Char('(')))
            sql += QLatin1Char(' ');
        sql += QStringLiteral("ORDER BY ") + orderByList();
    }
    if (cur().word("ROWS") || cur().word("RANGE"))
        unsupported(QStringLiteral("window frames"));
    expectSym(")");
    return sql + QLatin1Char(')');
}

Expr Parser::functionCall(const QString& name) {
    expectSym("(");
    // Forms with keywords inside the parentheses.
    if (name == QLatin1String("TRIM")) {
        // TRIM becomes ORA_TRIM(mode, character, source), with mode B, L or T and the character '
        // ' by default. TRIM(x) becomes ORA_TRIM('B', ' ', x), and TRIM(LEADING '0' FROM x)
        // becomes ORA_TRIM('L', '0', x). LEADING or TRAILING without FROM is refused, as is a
        // comma.
        QString mode = QStringLiteral("B");
        if (acceptWord("LEADING"))
            mode = QStringLiteral("L");
        else if (acceptWord("TRAILING"))
            mode = QStringLiteral("T");
        else
            acceptWord("BOTH");
        QString character = QStringLiteral("' '");
        Expr first;
        if (!acceptWord("FROM")) {
            first = finish(expr());
            if (acceptWord("FROM")) {
                character = first.sql;
                first = finish(expr());
            } else if (mode != QLatin1String("B") || cur().sym(",")) {
                failExpected(QStringLiteral("FROM"));
            } else {
                expectSym(")");
                return {QStringLiteral("ORA_TRIM('B', ' ', ") + first.sql + QLatin1Char(')'),
                        Type::Text,
                        {},
                        false};
            }
        } else {
            first = finish(expr());
        }
        expectSym(")");
        return {QStringLiteral("ORA_TRIM('%1', %2, %3)").arg(mode, character, first.sql),
                Type::Text,
                {},
                false};
    }
    if (name == QLatin1String("EXTRACT")) {
        // EXTRACT reads the field through the date's text, so EXTRACT(YEAR FROM d) becomes
        // TO_NUMBER(TO_CHAR_DATE(d, 'YYYY')).
        static const QHash<QString, QString> fields = {
            {QStringLiteral("YEAR"), QStringLiteral("YYYY")},
            {QStringLiteral("MONTH"), QStringLiteral("MM")},
            {QStringLiteral("DAY"), QStringLiteral("DD")},
            {QStringLiteral("HOUR"), QStringLiteral("HH24")},
            {QStringLiteral("MINUTE"), QStringLiteral("MI")},
            {QStringLiteral("SECOND"), QStringLiteral("SS")}};
        const QString field = cur().text;
        if (cur().type != Token::Word || !fields.contains(field))
            failExpected(QStringLiteral("YEAR, MONTH, DAY, HOUR, MINUTE or SECOND"));
        advance();
        expectWord("FROM");
        const Expr source = finish(expr());
        expectSym(")");
        return {QStringLiteral("TO_NUMBER(TO_CHAR_DATE(%1, '%2'))")
                    .arg(source.sql, fields.value(field)),
                Type::Number,
                {},
                false};
    }
    if (name == QLatin1String("CAST")) {
        const Expr source = finish(expr());
        expectWord("AS");
        // The target type's sizes, if any, are skipped token by token and play no part. Number
        // types go through TO_NUMBER, and text types through TO_CHAR, or TO_CHAR_DATE for a date
        // source. DATE goes through TO_DATE unless the source is already a date.
        const QString type = cur().text;
        advance();
        if (acceptSym("(")) {
            do
                advance();
            while (acceptSym(","));
            expectSym(")");
        }
        expectSym(")");
        if (type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER") ||
            type == QLatin1String("FLOAT"))
            return {QStringLiteral("TO_NUMBER(%1)").arg(source.sql), Type::Number, {}, false};
        if (type == QLatin1String("VARCHAR2") || type == QLatin1String("VARCHAR") ||
            type == QLatin1String("CHAR"))
            return {source.type == Type::Date ? QStringLiteral("TO_CHAR_DATE(%1)").arg(source.sql)
                                              : QStringLiteral("TO_CHAR(%1)").arg(source.sql),
                    Type::Text,
                    {},
                    false};
        if (type == QLatin1String("DATE"))
            return {source.type == Type::Date ? source.sql
                                              : QStringLiteral("TO_DATE(%1)").arg(source.sql),
                    Type::Date,
                    {},
                    false};
        unsupported(QStringLiteral("CAST to %1").arg(type));
    }

    QString prefix;
    // COUNT(*) is written as it is. For other aggregates, DISTINCT is kept as a prefix of the
    // argument and ALL is dropped. aggregates_ counts each aggregate and window function read.
    if (aggregateFunctions().contains(name)) {
        if (name == QLatin1String("COUNT") && acceptSym("*")) {
            ++aggregates_;
            expectSym(")");
            QString sql = QStringLiteral("COUNT(*)");
            if (cur().word("OVER"))
                sql += overClause();
            return {sql, Type::Number, {}, false};
        }
        if (acceptWord("DISTINCT"))
            prefix = QStringLiteral("DISTINCT ");
        else
            acceptWord("ALL");
    }
    const QVector<Expr> args = arguments();
    QVector<Type> types;
    for (const Expr& e : args)
        types.append(e.type);
    const QString argText = prefix + argumentList(args);

    if (aggregateFunctions().contains(name)) {
        ++aggregates_;
        // Aggregates take exactly one argument. MIN and MAX have their argument's type and the
        // others are Numbers; an OVER clause makes them window aggregates.
        if (args.size() != 1)
            fail(QStringLiteral("ORA-00909: invalid number of arguments"));
        QString sql = name + QLatin1Char('(') + argText + QLatin1Char(')');
        Type type = Type::Number;
        if (name == QLatin1String("MIN") || name == QLatin1String("MAX"))
            type = types.first();
        if (cur().word("OVER"))
            sql += overClause();
        return {sql, type, {}, false};
    }
    // Window functions require OVER. LAG, LEAD, FIRST_VALUE and LAST_VALUE take their first
    // argument's type, and the rest are Numbers.
    if (windowFunctions().contains(name)) {
        ++aggregates_;
        if (!cur().word("OVER"))
            fail(QStringLiteral("ORA-30484: this function needs an OVER (...) clause"));
        const Type type =
            (name == QLatin1String("LAG") || name == QLatin1String("LEAD") ||
             name == QLatin1String("FIRST_VALUE") || name == QLatin1String("LAST_VALUE")) &&
                    !types.isEmpty()
                ? types.first()
                : Type::Number;
        return {
            name + QLatin1Char('(') + argText + QLatin1Char(')') + overClause(), type, {}, false};
    }
    const auto found = dialectFunctions().constFind(name);
    // A name that is not a dialect function may be a stored unit called by its single name;
    // otherwise the call fails with ORA-00904.
    if (found == dialectFunctions().constEnd()) {
        if (const StoredUnit* unit = units_.findUnit(name)) {
            checkArguments(*unit, int(args.size()), name);
            return {Translator::unitFunctionName(unit->name) + QLatin1Char('(') + argText +
                        QLatin1Char(')'),
                    unitType(*unit),
                    {},
                    false};
        }
        fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(name));
    }
    const OracleFunction* f = found.value();
    // A negative maxArgs means there is no upper bound.
    if (args.size() < f->minArgs || (f->maxArgs >= 0 && args.size() > f->maxArgs))
        fail(QStringLiteral("ORA-00909: invalid number of arguments"));

    // Sets the result types of the dialect's functions. Only TO_CHAR of a date changes the
    // function's name, to TO_CHAR_DATE.
    QString fn = name;
    Type type = Type::Unknown;
    const Type firstType = types.isEmpty() ? Type::Unknown : types.first();
    if (name == QLatin1String("TO_CHAR")) {
        if (firstType == Type::Date)
            fn = QStringLiteral("TO_CHAR_DATE");
        type = Type::Text;
    } else if (name == QLatin1String("TO_DATE") || name == QLatin1String("ADD_MONTHS") ||
               name == QLatin1String("LAST_DAY") || name == QLatin1String("NEXT_DAY")) {
        type = Type::Date;
    } else if (name == QLatin1String("TRUNC") || name == QLatin1String("ROUND")) {
        type = firstType == Type::Date ? Type::Date : Type::Number;
    } else if (name == QLatin1String("NVL") || name == QLatin1String("COALESCE") ||
               name == QLatin1String("GREATEST") || name == QLatin1String("LEAST") ||
               name == QLatin1String("NULLIF")) {
        // NVL and its kin take the first argument's type, or the second's when the first is
        // Unknown, so NVL(?1, HIRED) is a Date.
        type = firstType;
        if (type == Type::Unknown && types.size() > 1)
            type = types.at(1);
    } else if (name == QLatin1String("NVL2")) {
        // NVL2 returns its second or third argument and takes the second's type.
        type = types.size() > 1 ? types.at(1) : Type::Unknown;
    } else if (name == QLatin1String("DECODE")) {
        return decode(args);
    } else if (name == QLatin1String("TO_NUMBER") || name == QLatin1String("LENGTH") ||
               name == QLatin1String("INSTR") || name == QLatin1String("MOD") ||
               name == QLatin1String("MONTHS_BETWEEN") || name == QLatin1String("ABS")) {
        type = Type::Number;
    } else {
        // Any function not listed above is taken to return text, except the numeric ones named
        // here.
        type = Type::Text;
        static const QSet<QString> numeric = {QStringLiteral("SIGN"),   QStringLiteral("CEIL"),
                                              QStringLiteral("FLOOR"),  QStringLiteral("POWER"),
                                              QStringLiteral("SQRT"),   QStringLiteral("ASCII"),
                                              QStringLiteral("ORA_DIV")};
        if (numeric.contains(name))
            type = Type::Number;
    }
    return {fn + QLatin1Char('(') + argText + QLatin1Char(')'), type, {}, false};
}

// DECODE evaluates only the result it returns, as the plant's server does (a result that would
// fail, such as a division by a zero that the search excludes, is never computed): the
// expression and the searches go to ORA_DECODE_MATCH once, and a CASE on its answer picks the
// result. Later results and the default take the first result's kind: its declared type when
// the translator knows it, else the first result's value.
Expr Parser::decode(const QVector<Expr>& args) {
    // Reads args[2], the first result, with no check of its own. The arguments are expr, search1,
    // result1, search2, result2 and so on, with a default when the count is even. The reference
    // passed with each later result is 0 for a Number or Date first result, 'T' for a Text one,
    // and the first result itself otherwise.
    const Expr& first = args.at(2);
    QString reference = first.sql;
    if (first.type == Type::Number || first.type == Type::Date)
        reference = QStringLiteral("0");
    else if (first.type == Type::Text)
        reference = QStringLiteral("'T'");
    const qsizetype pairs = (args.size() - 1) / 2;
    QStringList searches{args.at(0).sql};
    for (qsizetype k = 0; k < pairs; ++k)
        searches.append(args.at(1 + 2 * k).sql);
    // For example, DECODE(S, 'A', 1, 'B', 2, 0) has six arguments, so two pairs and a default. It
    // becomes CASE ORA_DECODE_MATCH(S, 'A', 'B') WHEN 1 THEN 1 WHEN 2 THEN ORA_DECODE_RESULT(2, 0)
    // ELSE ORA_DECODE_RESULT(0, 0) END.
    QString sql = QStringLiteral("CASE ORA_DECODE_MATCH(") + searches.join(QStringLiteral(", ")) +
                  QStringLiteral(") WHEN 1 THEN ") + first.sql;
    auto converted = [&](const Expr& e) {
        return QStringLiteral("ORA_DECODE_RESULT(") + e.sql + QStringLiteral(", ") + reference +
               QLatin1Char(')');
    };
    for (qsizetype k = 1; k < pairs; ++k)
        sql += QStringLiteral(" WHEN %1 THEN ").arg(k + 1) + converted(args.at(2 + 2 * k));
    if (args.size() % 2 == 0)
        sql += QStringLiteral(" ELSE ") + converted(args.last());
    sql += QStringLiteral(" END");
    // The whole DECODE has the first result's type.
    return {sql, first.type, {}, false};
}

// An empty list () gives no arguments, and a name => value argument is refused. Each argument is
// finished before it is kept.
QVector<Expr> Parser::arguments() {
    QVector<Expr> args;
    if (!cur().sym(")")) {
        do {
            if (peek().sym("=>"))
                unsupported(QStringLiteral("named arguments"));
            args.append(finish(expr()));
        } while (acceptSym(","));
    }
    expectSym(")");
    return args;
}

// Joins the translated arguments with commas, in their order.
QString Parser::argumentList(const QVector<Expr>& args) {
    QStringList list;
    for (const Expr& e : args)
        list.append(e.sql);
    return list.join(QStringLiteral(", "));
}

} // namespace db::engine::dialect
