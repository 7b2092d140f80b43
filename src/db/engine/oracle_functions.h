#pragma once

#include "../database_error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

namespace db::engine {

// The session's language settings that the functions depend on.
struct Nls {
    QChar decimal = QLatin1Char(',');                  // NLS_NUMERIC_CHARACTERS, first character
    QChar group = QLatin1Char('.');                    // NLS_NUMERIC_CHARACTERS, second character
    QString dateFormat = QStringLiteral("DD/MM/RRRR"); // NLS_DATE_FORMAT
};

struct FunctionContext {
    Nls nls;
};

// The server's numbers are below 1E126 in magnitude; a larger one is a numeric overflow.
inline constexpr double kNumberLimit = 1e126;

// Fails with ORA-01841 when a date-time number lies outside the server's years (-4713 to
// 9999).
void checkDateRange(double value);

// A SQL function with the plant server's behaviour. Values are Null (invalid QVariant),
// qint64, double, QString or QByteArray; dates are date-time numbers (days since 30/12/1899).
// The empty text is Null: a function never returns an empty QString, it returns Null.
// Bad arguments throw DatabaseError with the server's message (e.g. "ORA-01722: invalid number").
struct OracleFunction {
    const char* name; // upper case, as registered with the engine
    int minArgs;
    int maxArgs; // -1: any number
    bool deterministic;
    QVariant (*fn)(const FunctionContext&, const QVariantList&);
};

const QVector<OracleFunction>& oracleFunctions();

// Oracle's text form of a number when no format is given (TO_CHAR(n), n || 'x'):
// "0.5" -> ".5", "-0.5" -> "-.5", integers without a point. A double is written with its
// shortest round-trip digits, at most 15 significant ones (so 0.1 + 0.2 gives ".3", as the
// server's decimal arithmetic does). TO_CHAR and || write the session's decimal character
// (Nls::decimal) in place of the point.
QString oracleNumberText(double value);

} // namespace db::engine
