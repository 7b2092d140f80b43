#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {
class Query;
}

// The rows of an open query for a grid: a copy of every value and of its text in the library's
// format, taken when loaded, so the query can be closed or reopened without the grid reading a
// changing result. A tick column (a 0/1 column such as SEL) can be edited in memory.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString field; // the query's column
        QString title; // heading; empty: the field name
        std::function<QString(const QVariant&)> format;
    };

    explicit QueryTableModel(QObject* parent = nullptr);

    // Shows the listed columns only, in that order (empty: every column of the query).
    void SetColumns(const QVector<Column>& columns);
    // New headings for the listed columns, in their order (a language change).
    void SetColumnTitles(const QStringList& titles);

    void Load(db::Query& query);
    void Clear();

    QStringList FieldNames() const { return fields_; }
    int FieldIndex(const QString& name) const;
    // The grid column showing a field, -1 when none does.
    int ColumnOfField(int field) const;
    int FieldOfColumn(int column) const;

    // A value by row and field position (the query's own columns).
    QVariant Value(int row, int field) const;
    QString Text(int row, int field) const;
    void SetValue(int row, int field, const QVariant& value);

    // The field shown as a tick box (1 ticked, 0 not), -1 for none.
    void SetCheckField(int field);
    int CheckField() const { return checkField_; }
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);

    // Text colour of a row; an invalid colour keeps the grid's.
    void SetRowColor(std::function<QColor(int row)> color);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void rebuildColumns();

    QStringList fields_;
    QVector<QVariantList> values_;
    QVector<QStringList> texts_;
    QVector<Column> requested_;
    QVector<int> columnFields_; // grid column -> field
    QVector<Column> columnSpecs_;
    int checkField_ = -1;
    std::function<QColor(int)> rowColor_;
};
