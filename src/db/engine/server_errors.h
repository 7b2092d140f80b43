#pragma once

#include <QString>

struct sqlite3;

namespace db::engine {

// The plant server's form of an error the engine reported on `handle`: "no such table: X"
// becomes "ORA-00942: table or view does not exist", a unique index that refuses a row names
// the constraint ("ORA-00001: unique constraint (KORVA_PCP.PK_LOTE_ENTRADA) violated"), a
// missing value names the column ("ORA-01400: cannot insert NULL into ("KORVA_PCP"."X"."Y")"),
// and so on. Messages that are the server's already (raised by the dialect's functions and
// units) are kept; any other keeps its text with the objects named as statements name them.
QString serverMessage(sqlite3* handle, const QString& engineMessage);

// The engine's internal names in a text written as statements write them:
// KORVA_PCP__LOTE_ENTRADA -> KORVA_PCP.LOTE_ENTRADA, UNIT__KORVA__PKG_KORVA__GET_EMPRESA ->
// KORVA.PKG_KORVA.GET_EMPRESA.
QString publicNames(const QString& text);

// "SCHEMA"."TABLE"."COLUMN" for a stored table name and a column (the form of ORA-01400 and
// ORA-12899).
QString quotedColumnName(const QString& storedTable, const QString& column);

} // namespace db::engine
