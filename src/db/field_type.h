#pragma once

namespace db {

// Data type of a field or a parameter. Oracle NUMBER columns read as Float (identifiers and
// codes are handled as doubles), DATE columns as DateTime.
enum class FieldType { Unknown, String, Integer, Float, Date, DateTime, Blob };

} // namespace db
