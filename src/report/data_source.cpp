/*
 * Holds the formatting and the field lookup that all data sources share, and the in-memory table.
 * TableDataSource keeps the values of each row, plus display texts for a row when they were given.
 * Its text() prefers a stored text and otherwise falls back to DataSource::text, which formats
 * double and float values with the library's number format.
 */
#include "report/data_source.h"

#include "db/format.h"

namespace report {

QString DataSource::text(int row, int field) const {
    const QVariant v = value(row, field);
    // A null value gives empty text instead of whatever QVariant would convert it to.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return db::floatToText(v.toDouble());
    return v.toString();
}

int DataSource::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    // A linear scan in which the first match wins, so duplicate names that differ only in case
    // ("Peso", "PESO") resolve to the lower index.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TableDataSource::TableDataSource(const QStringList& fields, const QVector<QVariantList>& rows)
    : fields_(fields), rows_(rows) {}

QVariant TableDataSource::value(int row, int field) const {
    // A row or field out of range gives an invalid QVariant, which DataSource::text turns into
    // empty text.
    if (row < 0 || row >= rows_.size())
        return {};
    const QVariantList& r = rows_.at(row);
    return field >= 0 && field < r.size() ? r.at(field) : QVariant();
}

QString TableDataSource::text(int row, int field) const {
    // A row with no stored texts, or a field beyond its stored texts, falls back to formatting the
    // value.
    if (row >= 0 && row < texts_.size() && field >= 0 && field < texts_.at(row).size())
        return texts_.at(row).at(field);
    return DataSource::text(row, field);
}

void TableDataSource::addRow(const QVariantList& values, const QStringList& texts) {
    rows_.append(values);
    if (!texts.isEmpty()) {
        // Pads texts_ with empty lists so that its indexes stay aligned with rows_. For example,
        // after two rows added without texts, a third row with texts pads texts_ to two empty
        // lists and then goes in at index 2.
        texts_.resize(rows_.size() - 1);
        texts_.append(texts);
    }
}

} // namespace report
