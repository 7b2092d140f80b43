// Schema KORVA_FIS: inconsistencies of the accounting integration.
//
// While it works, the accounting integration notes what it cannot post with
// ADICIONA_INCONSISTENCIA; the notes are kept per user in KORVA_FIS.INCONSISTENCIA_PENDENTE.
// When the integration fails (the error text carries CTB_ONLINE), the error dialog calls
// GRAVA_INCONSISTENCIA, shows KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, then calls
// ZERA_INCONSISTENCIA and empties that table.

#include "unit_support.h"

namespace db::engine::units {

namespace {

// ADICIONA_INCONSISTENCIA(company, date, key, kind, document, description).
QVariant adicionaInconsistencia(Session& s, const QVariantList& args) {
    s.exec(QStringLiteral(
               "INSERT INTO korva_fis.inconsistencia_pendente "
               "(id_inconsistencia_pendente, usuario, codigo_empresa, data, chave, especie, "
               "documento, "
               "descricao_erro) VALUES (korva_fis.sq_inconsistencia_pendente.NEXTVAL, TRIM(USER), "
               "NVL(:empresa, KORVA.PKG_KORVA.GET_EMPRESA), NVL(:data, SYSDATE), :chave, :especie, "
               ":documento, :descricao)"),
           {{QStringLiteral("empresa"), arg(args, 0)},
            {QStringLiteral("data"), arg(args, 1)},
            {QStringLiteral("chave"), arg(args, 2)},
            {QStringLiteral("especie"), arg(args, 3)},
            {QStringLiteral("documento"), arg(args, 4)},
            {QStringLiteral("descricao"), arg(args, 5)}});
    return {};
}

// GRAVA_INCONSISTENCIA: publishes the user's pending inconsistencies for display.
QVariant gravaInconsistencia(Session& s, const QVariantList&) {
    s.exec(QStringLiteral(
        "INSERT INTO korva_fis.inconsistencia_contabilizacao "
        "(id_inconsistencia, codigo_empresa, data, chave, especie, documento, descricao_erro, "
        "usuario) "
        "SELECT korva_fis.sq_inconsistencia_contabil.NEXTVAL, p.codigo_empresa, p.data, p.chave, "
        "p.especie, p.documento, p.descricao_erro, p.usuario "
        "FROM korva_fis.inconsistencia_pendente p WHERE p.usuario = TRIM(USER)"));
    s.exec(
        QStringLiteral("DELETE FROM korva_fis.inconsistencia_pendente WHERE usuario = TRIM(USER)"));
    return {};
}

// ZERA_INCONSISTENCIA: forgets the user's pending inconsistencies.
QVariant zeraInconsistencia(Session& s, const QVariantList&) {
    s.exec(
        QStringLiteral("DELETE FROM korva_fis.inconsistencia_pendente WHERE usuario = TRIM(USER)"));
    return {};
}

} // namespace

void registerFiscalUnits(UnitRegistry& r) {
    const QString pkg = QStringLiteral("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.");
    r.add({pkg + QStringLiteral("ADICIONA_INCONSISTENCIA"), false, 4, 6, adicionaInconsistencia});
    r.add({pkg + QStringLiteral("GRAVA_INCONSISTENCIA"), false, 0, 0, gravaInconsistencia});
    r.add({pkg + QStringLiteral("ZERA_INCONSISTENCIA"), false, 0, 0, zeraInconsistencia});
}

} // namespace db::engine::units
