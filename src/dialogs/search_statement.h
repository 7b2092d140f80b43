#pragma once

#include <QString>
#include <QStringList>

// The statement of a search dialog: the caller's statement inside a frame with two marker
// lines, under which the search puts its conditions and its ordering. The searched value is
// always a bound parameter (SearchParam), never part of the text; column names come from the
// query itself and are double-quoted.
namespace search {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
inline const QString SearchParam = QStringLiteral("valor_pesquisa");

enum class CaseMode { Upper, Lower, Exact };

// The operators, in the order of the lists of the dialogs.
enum class Operator {
    Contains,
    StartsWith,
    EndsWith,
    Equal,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    NotEqual
};

// "name" with inner double quotes doubled.
QString QuoteIdentifier(const QString& name);

// SELECT * FROM ( statement ) and the two markers; `report` gives the report variant's
// "SELECT T.*  FROM (" and ") T "; a non-empty orderField adds its ordering.
QStringList Frame(const QString& statement, bool report = false,
                  const QString& orderField = QString());

// A search condition (without WHERE/AND) and the value to bind to SearchParam.
struct Condition {
    QString text;
    QString value;
};
Condition MakeCondition(const QString& column, Operator op, CaseMode mode, const QString& typed);

// Replaces whatever lies between the markers by "WHERE" and the conditions joined by "AND"
// (nothing when there are none).
void SetConditions(QStringList& lines, const QStringList& conditions);

// Replaces everything from the ORDER BY marker on by the marker and the ordering by column.
void SetOrderBy(QStringList& lines, const QString& column);

// Whether the caller's statement mentions the word ATIVO (any case).
bool MentionsAtivo(const QString& statement);

} // namespace search
