#pragma once

// The translator's output for a PostgreSQL server. The plant dialect is first translated as for
// the embedded engine (which already settles the dialect's meaning: quoted upper-case names,
// the dialect's functions, bound values as ?n); this pass writes that text in the server's
// terms:
// - the engine's object names become the server's schemas and objects, in the server's lower
//   case ("KORVA_PCP__LOTE_ENTRADA" -> "korva_pcp"."lote_entrada", "ID_LOTE" -> "id_lote");
//   a name written in mixed case in the statement keeps its case;
// - the dialect's functions are the schema pa_dialect's (NVL( -> pa_dialect.nvl(), stored
//   units the plant schema's functions (UNIT__KORVA__PKG_KORVA__GET_EMPRESA( ->
//   "korva"."pkg_korva__get_empresa"();
// - sequences are the server's (ORA_NEXTVAL('KORVA_PCP__SQ_X') -> nextval('"korva_pcp"."sq_x"'));
// - bound values ?n become $n.
// Text inside string literals is never touched.

#include <QHash>
#include <QString>

namespace db::engine {

// The support schema of the dialect's functions on the server.
inline constexpr const char* kPostgresDialectSchema = "pa_dialect";

// A name as the engine stores it, as the server's quoted name ("KORVA_PCP__X" ->
// "korva_pcp"."x"; "ID" -> "id"; "Data" -> "Data").
QString postgresName(const QString& stored);

// A stored unit's function on the server: "KORVA.PKG_KORVA.GET_EMPRESA" ->
// "korva"."pkg_korva__get_empresa"; "KORVA.SET_NLS_PARAMETERS" -> "korva"."set_nls_parameters".
QString postgresUnitName(const QString& unit);

// The setting that holds a package variable for the session
// ("KORVA_PCP.PKG_X.V_Y" -> "pa_pkg.korva_pcp__pkg_x__v_y").
QString postgresPackageSetting(const QString& variable);

// The embedded engine's text of a statement as the server's. `headings`, when given, receives
// for every name the pass changed the server's spelling and the statement's (so that result
// columns come back under the headings the plant's server gives them).
QString postgresText(const QString& engineSql, QHash<QString, QString>* headings = nullptr);

} // namespace db::engine
