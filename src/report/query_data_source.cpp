#include "report/query_data_source.h"

#include "db/query.h"

namespace report {

QueryDataSource::QueryDataSource(db::Query& query) {
    if (!query.Active())
        query.Open();
    fields_ = query.FieldNames();
    for (query.First(); !query.Eof(); query.Next()) {
        QVariantList values;
        QStringList texts;
        for (int i = 0; i < query.FieldCount(); ++i) {
            db::Field& f = query.Fields(i);
            values.append(f.Value());
            texts.append(f.IsNull() ? QString() : f.AsString());
        }
        addRow(values, texts);
    }
    query.First();
}

} // namespace report
