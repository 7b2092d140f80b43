/*
 * Lexes the plant SQL dialect and splits scripts into statements. tokenize makes one pass over the
 * text, skipping whitespace and comments but recording them in the next token's spaceBefore, and
 * emits word, quoted, string, number, parameter and symbol tokens, followed by a closing End
 * token. Words and parameter names are upper-cased, while raw keeps each token's text as written.
 * splitScript is a separate character scan that does not use tokenize: it keeps comments in the
 * statement text, and counts BEGIN/CASE against END so that semicolons inside block and trigger
 * bodies do not split.
 */
#include "tokenizer.h"

#include "../database_error.h"

namespace db::engine {

namespace {

// An identifier starts with a letter or '_'; after that, digits, '$' and '#' may also appear.
bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

} // namespace

QVector<Token> tokenize(const QString& sql) {
    QVector<Token> tokens;
    const int n = sql.size();
    int i = 0;
    bool space = false;
    // raw is cut from start to the current i, so push must be called after i has moved past the
    // token. It also clears the pending space flag.
    auto push = [&](Token::Type type, const QString& text, int start) {
        Token t;
        t.type = type;
        t.text = text;
        t.raw = sql.mid(start, i - start);
        t.pos = start;
        t.spaceBefore = space;
        tokens.append(std::move(t));
        space = false;
    };
    // The engine reads a statement up to its first NUL: none may hide anywhere in it.
    if (sql.contains(QChar(0)))
        throw DatabaseError(QStringLiteral("ORA-00911: invalid character"));
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        const int start = i;
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        // Runs to the newline but does not consume it; the newline is then skipped as whitespace.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            space = true;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                throw DatabaseError(QStringLiteral("ORA-01742: comment not terminated properly"));
            i = end + 2;
            space = true;
            continue;
        }
        // A doubled quote inside the literal yields one quote: 'it''s' gives the text it's.
        if (c == QLatin1Char('\'')) {
            QString text;
            ++i;
            for (;;) {
                if (i >= n)
                    throw DatabaseError(
                        QStringLiteral("ORA-01756: quoted string not properly terminated"));
                if (sql.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += sql.at(i++);
            }
            push(Token::String, text, start);
            continue;
        }
        // The text is kept as written, without upper-casing, and there is no escape for a quote
        // inside it.
        if (c == QLatin1Char('"')) {
            const int end = sql.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                throw DatabaseError(
                    QStringLiteral("ORA-01740: missing double quote in identifier"));
            const QString text = sql.mid(i + 1, end - i - 1);
            if (text.isEmpty())
                throw DatabaseError(QStringLiteral("ORA-01741: illegal zero-length identifier"));
            i = end + 1;
            push(Token::Quoted, text, start);
            continue;
        }
        // A '.' followed by a second '.' is not consumed, so "1..5" gives Number 1, Symbol "..",
        // Number 5. An exponent is taken only when digits follow: "1e5" is one number, while "1e"
        // gives Number "1" and then Word "E".
        if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            while (i < n && sql.at(i).isDigit())
                ++i;
            if (i < n && sql.at(i) == QLatin1Char('.') &&
                !(i + 1 < n && sql.at(i + 1) == QLatin1Char('.'))) {
                ++i;
                while (i < n && sql.at(i).isDigit())
                    ++i;
            }
            if (i < n && (sql.at(i) == QLatin1Char('e') || sql.at(i) == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < n && (sql.at(j) == QLatin1Char('+') || sql.at(j) == QLatin1Char('-')))
                    ++j;
                if (j < n && sql.at(j).isDigit()) {
                    i = j;
                    while (i < n && sql.at(i).isDigit())
                        ++i;
                }
            }
            push(Token::Number, sql.mid(start, i - start), start);
            continue;
        }
        if (isIdentStart(c)) {
            while (i < n && isIdentPart(sql.at(i)))
                ++i;
            push(Token::Word, sql.mid(start, i - start).toUpper(), start);
            continue;
        }
        // ':=' is left for the operator table. ":new" gives Param "NEW", and a quoted name such as
        // :"x" gives Param "X".
        if (c == QLatin1Char(':') && next != QLatin1Char('=')) {
            ++i;
            if (i < n && sql.at(i) == QLatin1Char('"')) {
                const int end = sql.indexOf(QLatin1Char('"'), i + 1);
                if (end < 0)
                    throw DatabaseError(
                        QStringLiteral("ORA-01740: missing double quote in identifier"));
                const QString name = sql.mid(i + 1, end - i - 1);
                i = end + 1;
                push(Token::Param, name.toUpper(), start);
                continue;
            }
            while (i < n && isIdentPart(sql.at(i)))
                ++i;
            // A lone ':' followed by no identifier character has an empty name, so it is rejected.
            if (i == start + 1)
                throw DatabaseError(QStringLiteral("ORA-01745: invalid host/bind variable name"));
            push(Token::Param, sql.mid(start + 1, i - start - 1).toUpper(), start);
            continue;
        }
        // Two-character operators are tried before single ones, so "<=" is never split into "<"
        // and "=".
        static const char* const twoChar[] = {"||", ":=", "<=", ">=", "<>", "!=", "^=", "=>", ".."};
        bool matched = false;
        for (const char* op : twoChar) {
            if (c == QLatin1Char(op[0]) && next == QLatin1Char(op[1])) {
                i += 2;
                push(Token::Symbol, QString::fromLatin1(op), start);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        static const QString singles = QStringLiteral("()+-*/,;.=<>|%@");
        if (singles.contains(c)) {
            ++i;
            push(Token::Symbol, QString(c), start);
            continue;
        }
        throw DatabaseError(QStringLiteral("ORA-00911: invalid character: %1").arg(c));
    }
    // The End token has empty text and sits at the text's length, carrying any whitespace or
    // comment that follows the last token.
    Token end;
    end.pos = n;
    end.spaceBefore = space;
    tokens.append(end);
    return tokens;
}

QStringList splitScript(const QString& script) {
    QStringList statements;
    const int n = script.size();
    int i = 0;
    int start = 0;
    int blockDepth = 0;   // open BEGIN/CASE ... END inside a block or trigger
    bool inBlock = false; // statement is a block or a trigger: ends with "END;"
    bool atStatementStart = true;
    QString firstWords;
    // Trims the statement and drops it when empty. start moves one past `end`, which skips the ';'
    // or '/' that ended it, and the block state is reset for the next statement.
    auto flush = [&](int end) {
        const QString s = script.mid(start, end - start).trimmed();
        if (!s.isEmpty())
            statements.append(s);
        start = end + 1;
        blockDepth = 0;
        inBlock = false;
        atStatementStart = true;
        firstWords.clear();
    };
    while (i < n) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        // Skipping comments keeps a ';' inside them from splitting. Their text is still part of
        // the statement, because flush copies from start.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        // An unterminated comment runs to the end of the script; unlike tokenize, it does not
        // throw here.
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // Jumps to the next matching quote. 'it''s' is scanned as two adjacent literals, which
        // still ends in the right place; an unterminated literal runs to the end.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n && script.at(i) != c)
                ++i;
            ++i;
            atStatementStart = false;
            continue;
        }
        // A '/' is examined only while nothing but whitespace has appeared since the last newline
        // or since the previous statement ended.
        if (c == QLatin1Char('/') && atStatementStart) {
            // A line holding only "/" ends the statement before it.
            const int lineStart = script.lastIndexOf(QLatin1Char('\n'), i - 1) + 1;
            int lineEnd = script.indexOf(QLatin1Char('\n'), i);
            if (lineEnd < 0)
                lineEnd = n;
            if (script.mid(lineStart, lineEnd - lineStart).trimmed() == QLatin1String("/")) {
                // Ends the statement just before the slash; scanning resumes at the end of that
                // line.
                flush(i);
                i = lineEnd;
                continue;
            }
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (script.at(j).isLetterOrNumber() || script.at(j) == QLatin1Char('_') ||
                             script.at(j) == QLatin1Char('$') || script.at(j) == QLatin1Char('#')))
                ++j;
            const QString word = script.mid(i, j - i).toUpper();
            // Collects the first four words: four words leave four spaces, which stops the
            // appending. This is exactly enough for "CREATE OR REPLACE TRIGGER ".
            if (firstWords.count(QLatin1Char(' ')) < 4)
                firstWords += word + QLatin1Char(' ');
            // A block is recognised as soon as its opening words are complete. For a block that
            // opens with BEGIN, the depth starts at 1; for DECLARE or a trigger, it stays at 0
            // until a later BEGIN is seen.
            if (!inBlock && (firstWords.startsWith(QLatin1String("BEGIN ")) ||
                             firstWords.startsWith(QLatin1String("DECLARE ")) ||
                             firstWords.startsWith(QLatin1String("CREATE TRIGGER ")) ||
                             firstWords.startsWith(QLatin1String("CREATE OR REPLACE TRIGGER ")))) {
                inBlock = true;
                if (word == QLatin1String("BEGIN"))
                    ++blockDepth;
            } else if (inBlock &&
                       (word == QLatin1String("BEGIN") || word == QLatin1String("CASE"))) {
                ++blockDepth;
            } else if (inBlock && word == QLatin1String("END")) {
                // "END IF" / "END LOOP" close no BEGIN.
                int k = j;
                while (k < n && script.at(k).isSpace())
                    ++k;
                int m = k;
                while (m < n && script.at(m).isLetter())
                    ++m;
                const QString after = script.mid(k, m - k).toUpper();
                if (after != QLatin1String("IF") && after != QLatin1String("LOOP"))
                    --blockDepth;
            }
            atStatementStart = false;
            i = j;
            continue;
        }
        // Outside a block, every ';' splits. Inside a block, a ';' splits only once the depth has
        // fallen to zero or below.
        if (c == QLatin1Char(';') && (!inBlock || blockDepth <= 0)) {
            flush(i);
            ++i;
            continue;
        }
        // A newline makes a following lone '/' eligible again; any other non-space character rules
        // it out for the rest of the line.
        if (c == QLatin1Char('\n')) {
            atStatementStart = true;
        } else if (!c.isSpace()) {
            atStatementStart = false;
        }
        ++i;
    }
    // Text after the last separator still becomes a statement, even when it has no closing ';'.
    flush(n);
    return statements;
}

} // namespace db::engine
