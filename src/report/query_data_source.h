#pragma once

#include "report/data_source.h"

namespace db {
class Query;
}

namespace report {

// Every row of an open query, from the first, as values and as texts in the library's format
// (the query is left on its first row).
void ReadRows(db::Query& query, QStringList* fields, QVector<QVariantList>* values,
              QVector<QStringList>* texts);

// A snapshot of an open query's rows (the query is opened when it is not), with each value's
// text in the library's format (decimal comma, dates dd/mm/yyyy).
class QueryDataSource : public TableDataSource {
public:
    explicit QueryDataSource(db::Query& query);
};

} // namespace report
