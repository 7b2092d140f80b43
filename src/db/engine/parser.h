#pragma once

// The recursive-descent parser of the plant dialect that the translator runs: statements,
// queries, DML and blocks (translator.cpp), expressions (translator_expressions.cpp), CREATE
// and DROP (translator_ddl.cpp).

#include "oracle_functions.h"
#include "stored_units.h"
#include "translator.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db::engine::dialect {

enum class Type { Unknown, Number, Text, Date, Bool };

struct Expr {
    QString sql;
    Type type = Type::Unknown;
    QStringList concatArgs; // set while the expression is an unfinished || chain
    bool columnRef = false; // a plain column reference (keeps its own name as heading)
};

const QSet<QString>& reservedAfterExpression();
// Function names the translator passes to the engine as they are, beyond the dialect's own.
const QSet<QString>& aggregateFunctions();
const QSet<QString>& windowFunctions();
const QHash<QString, const OracleFunction*>& dialectFunctions();

// A quoted identifier; a double quote inside it (a column named after an expression holding
// one) is doubled.
inline QString quoteIdent(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

inline QString quoteString(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

class Parser {
public:
    Parser(const QVector<Token>& tokens, const UnitRegistry& units, const SchemaInfo& schema,
           bool postgres = false)
        : t_(tokens), units_(units), schema_(schema), pg_(postgres) {}

    Translation statement();

private:
    // --- token helpers ------------------------------------------------------------------
    const Token& cur() const { return t_.at(p_); }
    const Token& peek(int k = 1) const { return t_.at(qMin(p_ + k, int(t_.size()) - 1)); }
    bool atEnd() const { return cur().type == Token::End; }
    void advance() {
        if (!atEnd())
            ++p_;
    }
    bool acceptWord(const char* w) {
        if (cur().word(w)) {
            advance();
            return true;
        }
        return false;
    }
    bool acceptSym(const char* s) {
        if (cur().sym(s)) {
            advance();
            return true;
        }
        return false;
    }
    void expectWord(const char* w) {
        if (!acceptWord(w))
            failExpected(QString::fromLatin1(w));
    }
    void expectSym(const char* s) {
        if (!acceptSym(s))
            failExpected(QString::fromLatin1(s));
    }
    [[noreturn]] void fail(const QString& message) const { throw DatabaseError(message); }
    [[noreturn]] void failExpected(const QString& what) const {
        const QString near = atEnd() ? QStringLiteral("end of statement") : cur().raw;
        fail(QStringLiteral(
                 "ORA-00900: invalid SQL statement: expected %1 near \"%2\" (position %3)")
                 .arg(what, near)
                 .arg(cur().pos + 1));
    }
    [[noreturn]] void unsupported(const QString& what) const {
        fail((pg_ ? QStringLiteral("Statement not supported on the PostgreSQL plant database: %1")
                  : QStringLiteral("Statement not supported by the embedded plant database: %1"))
                 .arg(what));
    }

    QString param(const QString& name) {
        int index = params_.indexOf(name);
        if (index < 0) {
            params_.append(name);
            index = params_.size() - 1;
        }
        return QStringLiteral("?%1").arg(index + 1);
    }

    // --- names ----------------------------------------------------------------------------
    struct NamePart {
        QString text;
        bool quoted;
    };
    bool atNameStart() const { return cur().type == Token::Word || cur().type == Token::Quoted; }
    QVector<NamePart> dottedName() {
        QVector<NamePart> parts;
        if (!atNameStart())
            failExpected(QStringLiteral("a name"));
        parts.append({cur().text, cur().type == Token::Quoted});
        advance();
        while (cur().sym(".") && (peek().type == Token::Word || peek().type == Token::Quoted)) {
            advance();
            parts.append({cur().text, cur().type == Token::Quoted});
            advance();
        }
        return parts;
    }
    static QString joined(const QVector<NamePart>& parts, int from = 0, int count = -1) {
        QStringList list;
        const int end = count < 0 ? parts.size() : from + count;
        for (int i = from; i < end; ++i)
            list.append(parts.at(i).text.toUpper());
        return list.join(QLatin1Char('.'));
    }
    // ORA-00904 naming each part as the statement wrote it ("KORVA"."PKG_X"."F").
    [[noreturn]] void invalidIdentifier(const QVector<NamePart>& parts,
                                        const QString& detail = QString()) const {
        QStringList quoted;
        for (const NamePart& part : parts)
            quoted.append(quoteIdent(part.quoted ? part.text : part.text.toUpper()));
        fail(QStringLiteral("ORA-00904: %1: invalid identifier%2")
                 .arg(quoted.join(QLatin1Char('.')), detail));
    }
    static bool isSchema(const NamePart& part) {
        return Translator::schemas().contains(part.text.toUpper());
    }
    // A table, view, index, trigger or sequence name as stored.
    QString objectName(const QVector<NamePart>& parts) const {
        if (parts.size() == 2 && isSchema(parts.at(0)))
            return Translator::storedName(parts.at(0).text, parts.at(1).text);
        if (parts.size() == 1) {
            const QString name = parts.at(0).text.toUpper();
            if (!schema_.tables.contains(name)) {
                // An unqualified name resolves to the one schema that has it.
                QString found;
                for (const QString& s : Translator::schemas()) {
                    const QString candidate = Translator::storedName(s, name);
                    if (schema_.tables.contains(candidate)) {
                        if (!found.isEmpty())
                            return name;
                        found = candidate;
                    }
                }
                if (!found.isEmpty())
                    return found;
            }
            return name;
        }
        fail(QStringLiteral("ORA-00903: invalid table name: %1").arg(joined(parts)));
    }
    QString tableName() { return quoteIdent(objectName(dottedName())); }
    // The PostgreSQL server names every subquery of a FROM clause; the dialect needs not.
    QString subqueryAlias() {
        return pg_ ? QStringLiteral(" AS \"ORA_SUBQUERY_%1\"").arg(++subqueries_) : QString();
    }

    // --- statements -------------------------------------------------------------------------
    Translation query(bool topLevel);
    QString queryText(bool topLevel, QVector<bool>* dates, bool scalar = false);
    struct Term {
        QString sql;       // the whole term
        QString head;      // "SELECT " or "SELECT DISTINCT "
        QString items;     // the select list
        QString firstExpr; // the first item's expression, without its alias
        QString rest;      // " FROM ... WHERE ... GROUP BY ... HAVING ..."
        int itemCount = 0;
        bool plain = false; // no DISTINCT, GROUP BY, HAVING, aggregate or window function
    };
    Term queryTerm(bool topLevel, QVector<bool>* dates);
    QString selectList(QVector<bool>* dates, int* count, QString* firstExpr);
    QString fromClause();
    QString tableReference();
    QString tableFactor();
    QString orderByList();
    QString exprList();
    Translation insert();
    Translation update();
    Translation remove();
    Translation create();
    Translation createSequence();
    Translation createTable();
    Translation createIndex();
    Translation createView(bool orReplace);
    Translation createTrigger(bool orReplace);
    Translation postgresTrigger(const QString& storedName, const QString& timing,
                                const QString& event, const QString& table, const QString& when,
                                const QStringList& body, const QStringList& assignments,
                                bool orReplace);
    Translation drop();
    Translation block();
    bool blockSteps(QVector<Translation::Step>& steps, bool mainPart);
    QString dml(); // INSERT/UPDATE/DELETE inside a block or trigger
    // A value stored into a column as the server stores it: text converted to the column's
    // type (dates by the session's date format, numbers by its decimal character), numbers
    // rounded to the column's scale, and values too large for the declared length or
    // precision refused (ORA-12899, ORA-01438).
    QString storedValue(const QString& table, const QString& column, const Expr& value) const;
    // The rows of `query` stored into `columns` of `table`, each value as storedValue() does.
    QString storedRows(const QString& table, const QStringList& columns,
                       const QString& query) const;
    // A text (a literal, a text expression or a bound value) compared with a number or a
    // date is converted to it, as the server converts it.
    static QString comparedAs(const Expr& e, Type other);
    static Type unitType(const StoredUnit& unit) {
        return unit.result == StoredUnit::Result::Number ? Type::Number : Type::Unknown;
    }
    // The type of a column reference: what every table having the column declares, else what
    // the statement's aliases of that name hold.
    Type columnType(const QString& column) const {
        if (schema_.dateColumns.contains(column))
            return Type::Date;
        if (schema_.numberColumns.contains(column))
            return Type::Number;
        if (!schema_.columnNames.contains(column))
            return aliasTypes_.value(column, Type::Unknown);
        return Type::Unknown;
    }
    Translation setRole();

    // --- expressions --------------------------------------------------------------------
    // Nesting of expressions and queries is bounded, so that no text can exhaust the stack.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxNesting)
                p_.fail(QStringLiteral("Statement nested too deeply (more than %1 levels of "
                                       "expressions or queries)")
                            .arg(kMaxNesting));
        }
        ~Nesting() { --p_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& p_;
    };
    static constexpr int kMaxNesting = 64;
    Expr expr() {
        Nesting nesting(*this);
        return orExpr();
    }
    Expr orExpr();
    Expr andExpr();
    Expr notExpr();
    Expr predicate();
    Expr additive();
    Expr multiplicative();
    Expr unary();
    Expr primary();
    Expr nameOrCall();
    Expr functionCall(const QString& name);
    // The arguments of a call, after its "(" up to and including its ")".
    QVector<Expr> arguments();
    Expr decode(const QVector<Expr>& args);
    static QString argumentList(const QVector<Expr>& args);
    void checkArguments(const StoredUnit& unit, int count, const QString& name) const {
        if (count < unit.minArgs || count > unit.maxArgs)
            fail(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                     .arg(name));
    }
    Expr caseExpr();
    QString overClause();
    Expr finish(Expr e) const {
        if (!e.concatArgs.isEmpty()) {
            // The engine takes at most 127 arguments in a call: long chains are concatenated in
            // groups, and the groups concatenated in turn.
            constexpr qsizetype kGroup = 100;
            QStringList args = std::move(e.concatArgs);
            if (pg_) // the server's functions take texts: each part as the dialect writes it
                for (QString& arg : args)
                    arg = QStringLiteral("ORA_TEXT(") + arg + QLatin1Char(')');
            while (args.size() > kGroup) {
                QStringList groups;
                for (qsizetype i = 0; i < args.size(); i += kGroup)
                    groups.append(QStringLiteral("ORA_CONCAT(%1)")
                                      .arg(args.mid(i, kGroup).join(QStringLiteral(", "))));
                args = std::move(groups);
            }
            e.sql = QStringLiteral("ORA_CONCAT(%1)").arg(args.join(QStringLiteral(", ")));
            e.concatArgs.clear();
        }
        return e;
    }
    bool isAlias(const Token& tok) const {
        if (tok.type == Token::Quoted)
            return true;
        return tok.type == Token::Word && !reservedAfterExpression().contains(tok.text);
    }
    QString headingOf(int from, int to) const {
        QString h;
        for (int i = from; i < to; ++i) {
            const Token& tok = t_.at(i);
            h += tok.type == Token::Word ? tok.text : tok.raw;
        }
        return h;
    }

    const QVector<Token>& t_;
    int p_ = 0;
    const UnitRegistry& units_;
    const SchemaInfo& schema_;
    bool pg_ = false;    // writing for a PostgreSQL server (postgres_text.h)
    int subqueries_ = 0; // aliases given to the server's unnamed subqueries
    QStringList params_;
    bool inTrigger_ = false;
    QHash<QString, Expr> assignedNew_; // :NEW.column := value, in the trigger being read
    int aggregates_ = 0;               // aggregate and window functions met so far
    int depth_ = 0;                    // expressions and queries open
    QStringList quotedColumns_;        // column references written in double quotes
    QSet<QString> definedNames_;       // aliases and query names the statement defines
    QHash<QString, Type> aliasTypes_;  // type of each column alias (Unknown when it varies)
};

} // namespace db::engine::dialect
