#pragma once

#include <QString>
#include <QVector>

namespace db::engine {

// A token of the plant's SQL dialect. The tokenizer never looks inside string literals, quoted
// identifiers or comments (comments are dropped).
struct Token {
    enum Type { End, Word, Quoted, String, Number, Param, Symbol };
    Type type = End;
    QString text; // Word: upper case; Quoted/String: contents without quotes; Symbol: operator
    QString raw;  // as written
    int pos = 0;  // offset in the statement text
    bool spaceBefore = false;

    bool is(Type t, const char* s) const { return type == t && text == QLatin1String(s); }
    bool word(const char* s) const { return is(Word, s); }
    bool sym(const char* s) const { return is(Symbol, s); }
};

// Splits a statement into tokens. Throws DatabaseError on an unterminated literal or comment.
QVector<Token> tokenize(const QString& sql);

// Token i is a statement parameter: a Param that is not a row reference (:new.x / :old.x
// inside a trigger body).
inline bool isStatementParameter(const QVector<Token>& tokens, qsizetype i) {
    const Token& t = tokens.at(i);
    return t.type == Token::Param &&
           !((t.text == QLatin1String("NEW") || t.text == QLatin1String("OLD")) &&
             i + 1 < tokens.size() && tokens.at(i + 1).sym("."));
}

// Splits a script into statements: at each ';' outside literals and comments, except inside
// BEGIN ... END blocks and CREATE TRIGGER bodies, which end with "END;". A line holding only
// "/" also ends a statement. Empty statements are dropped.
QStringList splitScript(const QString& script);

} // namespace db::engine
