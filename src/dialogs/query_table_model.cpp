/*
 * Implements a read-only table model over rows read from a db::Query, keeping each row's values
 * and display texts by field index. A column list maps grid columns to field indexes; when no
 * columns are requested, every field is shown in query order. One field can be set as the tick
 * column, shown as a checkbox whose value is 1 or 0. An optional per-row colour callback sets the
 * text colour. SetValue keeps values and texts in step and notifies the view.
 */
#include "dialogs/query_table_model.h"

#include "report/query_data_source.h"

#include "db/query.h"

QueryTableModel::QueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// An empty list means every field of the loaded query is shown under its own name.
void QueryTableModel::SetColumns(const QVector<Column>& columns) {
    beginResetModel();
    requested_ = columns;
    rebuildColumns();
    endResetModel();
}

// Titles are matched by position to the requested columns. With no requested columns, titles are
// not stored and headers keep the field names.
void QueryTableModel::SetColumnTitles(const QStringList& titles) {
    for (int i = 0; i < requested_.size() && i < titles.size(); ++i)
        requested_[i].title = titles.at(i);
    if (requested_.isEmpty())
        return;
    for (int i = 0; i < columnSpecs_.size() && i < titles.size(); ++i)
        columnSpecs_[i].title = titles.at(i);
    if (!columnSpecs_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(columnSpecs_.size()) - 1);
}

void QueryTableModel::rebuildColumns() {
    columnFields_.clear();
    columnSpecs_.clear();
    // Without requested columns, each field becomes a column under its own name in query order.
    if (requested_.isEmpty()) {
        for (int i = 0; i < fields_.size(); ++i) {
            columnFields_.append(i);
            columnSpecs_.append({fields_.at(i), QString(), {}});
        }
        return;
    }
    for (const Column& c : requested_) {
        // A requested field missing from the query maps to -1; such a column shows no data.
        columnFields_.append(FieldIndex(c.field));
        columnSpecs_.append(c);
    }
}

void QueryTableModel::Load(db::Query& query) {
    beginResetModel();
    // The field list may change with each query, so column-to-field indexes are rebuilt.
    report::ReadRows(query, &fields_, &values_, &texts_);
    rebuildColumns();
    endResetModel();
}

void QueryTableModel::Clear() {
    // Field names and columns stay; only the rows are dropped.
    beginResetModel();
    values_.clear();
    texts_.clear();
    endResetModel();
}

// Case-insensitive, first match wins; -1 when absent.
int QueryTableModel::FieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int QueryTableModel::ColumnOfField(int field) const {
    // -1 when the field has no column; the first column when it is shown more than once.
    return int(columnFields_.indexOf(field));
}

int QueryTableModel::FieldOfColumn(int column) const {
    return column >= 0 && column < columnFields_.size() ? columnFields_.at(column) : -1;
}

QVariant QueryTableModel::Value(int row, int field) const {
    if (row < 0 || row >= values_.size() || field < 0 || field >= values_.at(row).size())
        return {};
    return values_.at(row).at(field);
}

QString QueryTableModel::Text(int row, int field) const {
    if (row < 0 || row >= texts_.size() || field < 0 || field >= texts_.at(row).size())
        return {};
    return texts_.at(row).at(field);
}

void QueryTableModel::SetValue(int row, int field, const QVariant& value) {
    if (row < 0 || row >= values_.size() || field < 0 || field >= values_.at(row).size())
        return;
    values_[row][field] = value;
    // The text is regenerated from the value so Text() and chosen lists see the change; a Null
    // value gives an empty text.
    texts_[row][field] = value.isNull() ? QString() : value.toString();
    const int column = ColumnOfField(field);
    // Only the first column showing the field is signalled.
    if (column >= 0)
        emit dataChanged(index(row, column), index(row, column));
}

void QueryTableModel::SetCheckField(int field) {
    beginResetModel();
    checkField_ = field;
    endResetModel();
}

bool QueryTableModel::Checked(int row) const {
    const QVariant v = Value(row, checkField_);
    // Null, missing or any value other than numeric 1 counts as unticked.
    return !v.isNull() && v.toDouble() == 1;
}

void QueryTableModel::SetChecked(int row, bool checked) {
    SetValue(row, checkField_, checked ? 1.0 : 0.0);
}

void QueryTableModel::SetRowColor(std::function<QColor(int)> color) {
    beginResetModel();
    rowColor_ = std::move(color);
    endResetModel();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(values_.size());
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columnFields_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int field = FieldOfColumn(index.column());
    if (field < 0)
        return {};
    const bool tick = field == checkField_;
    switch (role) {
    case Qt::DisplayRole:
        // The tick column shows only its checkbox, never text.
        if (tick)
            return {};
        if (const auto& format = columnSpecs_.at(index.column()).format)
            return format(Value(row, field));
        return Text(row, field);
    case Qt::CheckStateRole:
        if (tick)
            return Checked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        if (rowColor_) {
            const QColor c = rowColor_(row);
            if (c.isValid())
                return c;
        }
        return {};
    case Qt::TextAlignmentRole: {
        const QVariant v = Value(row, field);
        // Double values are right-aligned unless the column has its own formatter.
        if (v.typeId() == QMetaType::Double && !columnSpecs_.at(index.column()).format)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default:
        return {};
    }
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole ||
        FieldOfColumn(index.column()) != checkField_)
        return false;
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The checkField_ >= 0 test keeps columns with a missing field, which map to -1, from becoming
    // checkable when there is no tick column.
    if (index.isValid() && FieldOfColumn(index.column()) == checkField_ && checkField_ >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnSpecs_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        // The tick column's header is blank; other columns use their title, or the field name when
        // no title is set.
        if (FieldOfColumn(section) == checkField_ && checkField_ >= 0)
            return QString();
        const Column& c = columnSpecs_.at(section);
        return c.title.isEmpty() ? c.field : c.title;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
