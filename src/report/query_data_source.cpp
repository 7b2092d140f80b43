/*
 * Copies every row of a db::Query into TableDataSource's lists, keeping both each field's value
 * and the text the query gives for it, so the report never reads the query again during printing.
 */
#include "report/query_data_source.h"

#include "db/query.h"

namespace report {

void ReadRows(db::Query& query, QStringList* fields, QVector<QVariantList>* values,
              QVector<QStringList>* texts) {
    *fields = query.FieldNames();
    values->clear();
    texts->clear();
    // RecordCount is used only to reserve space; the loop below decides how many rows are read.
    values->reserve(query.RecordCount());
    texts->reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next()) {
        QVariantList rowValues;
        QStringList rowTexts;
        for (int i = 0; i < query.FieldCount(); ++i) {
            db::Field& f = query.Fields(i);
            rowValues.append(f.Value());
            // A null field is stored as empty text, which TableDataSource::text returns as it is.
            rowTexts.append(f.IsNull() ? QString() : f.AsString());
        }
        values->append(rowValues);
        texts->append(rowTexts);
    }
    // Leaves the query on its first row, as its callers expect.
    query.First();
}

QueryDataSource::QueryDataSource(db::Query& query) {
    // A closed query is opened first.
    if (!query.Active())
        query.Open();
    ReadRows(query, &fields_, &rows_, &texts_);
}

} // namespace report
