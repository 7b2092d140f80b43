/*
 * Renders engine results as plain text. rowsText writes the header and one line per row, and hands
 * each cell to cellText with its column's declared type. cellText passes numbers to numberText
 * once null, text, binary and date-typed values are ruled out.
 */
#include "rows_text.h"

#include "../datetime.h"

#include <QLocale>
#include <cmath>

namespace db::engine {

namespace {
QString numberText(const QVariant& v) {
    if (v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    const double d = v.toDouble();
    // A whole double below 1e15 prints with no fraction (3.0 gives 3). Other doubles use the
    // shortest text that reads back to the same value (0.1 gives 0.1).
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}
} // namespace

QString cellText(const QVariant& value, FieldType type) {
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    if (type == FieldType::DateTime || type == FieldType::Date)
        return fromDateTimeNumber(value.toDouble()).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return numberText(value);
}

QString rowsText(const Rows& rows) {
    if (!rows.isQuery)
        return QStringLiteral("rows affected: %1\n").arg(rows.rowsAffected);
    QString text = rows.columns.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QVariantList& row : rows.rows) {
        QStringList cells;
        for (int c = 0; c < row.size(); ++c)
            cells.append(cellText(row.at(c), rows.types.at(c)));
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

} // namespace db::engine
