#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

// The rows a report prints: fetched into memory before printing, read by field name. Field
// names are matched without regard to case.
class DataSource {
public:
    virtual ~DataSource() = default;

    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The value as the report shows it when an element gives no format of its own.
    virtual QString text(int row, int field) const;

    // Position of a field, -1 when the source has none of that name.
    int fieldIndex(const QString& name) const;
};

// Rows held in memory: the source of tests, and the base of the query source.
class TableDataSource : public DataSource {
public:
    TableDataSource() = default;
    TableDataSource(const QStringList& fields, const QVector<QVariantList>& rows);

    int rowCount() const override { return int(rows_.size()); }
    QStringList fieldNames() const override { return fields_; }
    QVariant value(int row, int field) const override;
    QString text(int row, int field) const override;

    void addRow(const QVariantList& values, const QStringList& texts = {});

protected:
    QStringList fields_;
    QVector<QVariantList> rows_;
    QVector<QStringList> texts_; // display texts per row; empty: from the values
};

} // namespace report
