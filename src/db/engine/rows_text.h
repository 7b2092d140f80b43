#pragma once

#include "session.h"

#include <QString>

namespace db::engine {

// A result as text: a header line, then one tab-separated line per row; dates as
// dd/mm/yyyy hh:mm:ss, numbers in their shortest decimal text, NULL as nothing, text as
// stored, binary values as "<n bytes>". A statement without rows gives "rows affected: n".
QString rowsText(const Rows& rows);
QString cellText(const QVariant& value, FieldType type);

} // namespace db::engine
