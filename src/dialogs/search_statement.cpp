/*
 * Builds and edits a search dialog's SQL statement, held as a list of lines. Frame wraps the
 * caller's statement as a subquery followed by the two marker lines. SetConditions and SetOrderBy
 * then find those markers and rewrite only the lines after them, so on lines without the markers
 * they change nothing. MakeCondition returns the condition text with a named parameter and the
 * value to bind to it, and QuoteIdentifier double-quotes column names.
 */
#include "dialogs/search_statement.h"

#include <QRegularExpression>

namespace search {

// Example: the name My"Col becomes "My""Col".
QString QuoteIdentifier(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QStringList Frame(const QString& statement, bool report, const QString& orderField) {
    QStringList lines;
    lines << (report ? QStringLiteral("SELECT T.*  FROM (") : QStringLiteral("SELECT * FROM ("));
    // The statement is split on LF only, so each of its lines becomes one entry of the list.
    lines << statement.split(QLatin1Char('\n'));
    lines << (report ? QStringLiteral(") T ") : QStringLiteral(")"));
    lines << WhereMarker << OrderByMarker;
    if (!orderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + QuoteIdentifier(orderField.trimmed());
    return lines;
}

Condition MakeCondition(const QString& column, Operator op, CaseMode mode, const QString& typed) {
    QString value = typed.trimmed();
    QString expression = QuoteIdentifier(column);
    // The case mode changes both sides alike. For example, Upper mode with Contains and a typed "
    // ab " gives Upper("NAME") LIKE :valor_pesquisa, with %AB% as the value.
    switch (mode) {
    case CaseMode::Upper:
        expression = QStringLiteral("Upper(") + expression + QLatin1Char(')');
        value = value.toUpper();
        break;
    case CaseMode::Lower:
        expression = QStringLiteral("Lower(") + expression + QLatin1Char(')');
        value = value.toLower();
        break;
    case CaseMode::Exact:
        break;
    }
    const QString param = QLatin1Char(':') + SearchParam;
    const QString percent = QStringLiteral("%");
    switch (op) {
    case Operator::Contains:
        return {expression + QStringLiteral(" LIKE ") + param, percent + value + percent};
    case Operator::StartsWith:
        return {expression + QStringLiteral(" LIKE ") + param, value + percent};
    case Operator::EndsWith:
        return {expression + QStringLiteral(" LIKE ") + param, percent + value};
    case Operator::Equal:
        return {expression + QStringLiteral(" = ") + param, value};
    case Operator::Less:
        return {expression + QStringLiteral(" < ") + param, value};
    case Operator::LessOrEqual:
        return {expression + QStringLiteral(" <= ") + param, value};
    case Operator::Greater:
        return {expression + QStringLiteral(" > ") + param, value};
    case Operator::GreaterOrEqual:
        return {expression + QStringLiteral(" >= ") + param, value};
    case Operator::NotEqual:
        return {expression + QStringLiteral(" <> ") + param, value};
    }
    return {};
}

void SetConditions(QStringList& lines, const QStringList& conditions) {
    const int where = int(lines.indexOf(WhereMarker));
    const int order = int(lines.indexOf(OrderByMarker));
    // A missing WHERE marker, or an ORDER BY marker above it, leaves the lines unchanged; a
    // missing ORDER BY marker gives -1 and also returns.
    if (where < 0 || order < where)
        return;
    lines.erase(lines.begin() + where + 1, lines.begin() + order);
    QStringList clause;
    for (int i = 0; i < conditions.size(); ++i)
        clause << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("  AND ")) + conditions.at(i);
    for (int i = 0; i < clause.size(); ++i)
        lines.insert(where + 1 + i, clause.at(i));
}

void SetOrderBy(QStringList& lines, const QString& column) {
    const int order = int(lines.indexOf(OrderByMarker));
    if (order < 0)
        return;
    // Everything after the marker is removed, so an ordering from Frame is replaced rather than
    // added to.
    lines.erase(lines.begin() + order + 1, lines.end());
    lines << QStringLiteral("ORDER BY ") + QuoteIdentifier(column);
}

bool MentionsAtivo(const QString& statement) {
    // Word boundaries mean "ativo" matches but "INATIVO" does not.
    static const QRegularExpression word(QStringLiteral("\\bATIVO\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(statement).hasMatch();
}

} // namespace search
