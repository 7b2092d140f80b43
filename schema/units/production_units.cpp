// Schema KORVA_PCP: scale ports, lot ledger, box deletion reasons, production control of
// orders, order visibility in the shift, and the separation lot's label text.

#include "unit_support.h"

#include "db/datetime.h"

#include <QDateTime>

namespace db::engine::units {

namespace {

// PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA(item, port): the scale item's serial
// port becomes `port` (trimmed). An empty port or an unknown item changes nothing.
QVariant setarPortaSerialBalanca(Session& s, const QVariantList& args) {
    const QString port = text(arg(args, 1)).trimmed();
    const std::optional<double> item = number(arg(args, 0));
    if (port.isEmpty() || !item)
        return {};
    s.exec(QStringLiteral("UPDATE korva_pcp.parametro_balanca_item SET porta = :porta "
                          "WHERE id_parametro_balanca_item = :item"),
           {{QStringLiteral("porta"), port}, {QStringLiteral("item"), numberResult(*item)}});
    return {};
}

// PKG_CONTA_CORRENTE_LOTE.INCLUIR: one movement of a box in the lot ledger. Arguments in
// order: box, pallet, sales order, invoice, stock movement, customer, product, store, box
// number, production date, weight, origin box, movement type, movement kind, remark,
// in/out ('E' or 'S'), reversal (0/1).
QVariant incluirContaCorrenteLote(Session& s, const QVariantList& args) {
    if (!number(arg(args, 0)))
        raiseApplicationError(
            20001, QStringLiteral("Lote de entrada não informado para a conta corrente."));
    const QString direction = text(arg(args, 15)).trimmed().toUpper();
    if (direction != QLatin1String("E") && direction != QLatin1String("S"))
        raiseApplicationError(
            20002,
            QStringLiteral("Tipo de lançamento da conta corrente inválido: \"%1\" (use E ou S).")
                .arg(text(arg(args, 15))));
    static const char* const names[] = {"id_lote_entrada",
                                        "id_pallet",
                                        "id_ordem_venda",
                                        "id_nota_fiscal",
                                        "id_movimentacao",
                                        "codigo_cliente",
                                        "sequencial_produto",
                                        "codigo_almoxarifado",
                                        "numero_caixa",
                                        "data_producao",
                                        "peso",
                                        "id_lote_origem",
                                        "tipo_movimento",
                                        "especie_movimento",
                                        "observacao",
                                        "entrada_saida",
                                        "estorno"};
    Bindings b;
    QStringList columns, values;
    for (int i = 0; i < 17; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        columns << name;
        values << QLatin1Char(':') + name;
        b.insert(name, arg(args, i));
    }
    b.insert(QStringLiteral("entrada_saida"), direction);
    b.insert(QStringLiteral("estorno"), numberResult(number(arg(args, 16)).value_or(0)));
    s.exec(QStringLiteral("INSERT INTO korva_pcp.conta_corrente_lote (id_conta_corrente_lote, %1) "
                          "VALUES (korva_pcp.sq_conta_corrente_lote.NEXTVAL, %2)")
               .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
           b);
    return {};
}

// The latest production-control period of an order: its situacao, Null without history.
QVariant latestHistory(Session& s, const QVariant& order) {
    const Rows rows = s.select(
        QStringLiteral("SELECT h.situacao FROM korva_pcp.historico_horas_tabela_pcp h "
                       "WHERE h.id_tabela_pcp = :id "
                       "ORDER BY h.data_inicio DESC, h.id_historico_horas_tabela_pcp DESC"),
        {{QStringLiteral("id"), order}});
    return rows.empty() ? QVariant() : rows.value(0, 0);
}

bool orderExists(Session& s, const QVariant& order) {
    const QVariant count = s.scalar(
        QStringLiteral("SELECT COUNT(1) FROM korva_pcp.tabela_pcp WHERE id_tabela_pcp = :id"),
        {{QStringLiteral("id"), order}});
    return count.toLongLong() > 0;
}

// PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_HISTORICO(order): code of the order's latest
// production-control period (S producing, A adjusting, P stopped, F finished), Null when the
// order has none.
QVariant situacaoHistorico(Session& s, const QVariantList& args) {
    const QVariant order = arg(args, 0);
    if (!number(order))
        return {};
    return latestHistory(s, order);
}

// PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP(order): the order's production-control
// state: "Iniciada" (latest period S or A), "Parada" (P), "Finalizada" (F), "Não Iniciada"
// (no period yet, or an unknown code); Null for an unknown order.
QVariant situacaoTabelaPcp(Session& s, const QVariantList& args) {
    const QVariant order = arg(args, 0);
    if (!number(order) || !orderExists(s, order))
        return {};
    const QString code = text(latestHistory(s, order)).trimmed().toUpper();
    if (code == QLatin1String("S") || code == QLatin1String("A"))
        return QStringLiteral("Iniciada");
    if (code == QLatin1String("P"))
        return QStringLiteral("Parada");
    if (code == QLatin1String("F"))
        return QStringLiteral("Finalizada");
    return QStringLiteral("Não Iniciada");
}

// Time of day of a date-time number, in milliseconds.
int timeOfDay(double value) {
    return msecsOfDateTimeNumber(value);
}

// PKG_LINHA_PRODUCAO.VISUALIZAOPTURNO(order, line, mode): 1 when the order is offered for
// production now, 0 when not, Null for an unknown order. Mode "I" (production entry): an
// order of another line is not offered; an order bound to a shift (tabela_pcp.id_turno) is
// offered only while the server's time of day lies within the shift (a shift whose end is
// before its start runs past midnight); an order without a shift always is. Other modes: 1.
QVariant visualizaOpTurno(Session& s, const QVariantList& args) {
    const QVariant order = arg(args, 0);
    if (!number(order))
        return {};
    const Rows rows = s.select(
        QStringLiteral("SELECT t.id_linha_producao, t.id_turno, tu.hora_inicio, tu.hora_fim "
                       "FROM korva_pcp.tabela_pcp t "
                       "LEFT JOIN korva_pcp.turno tu ON tu.id_turno = t.id_turno "
                       "WHERE t.id_tabela_pcp = :id"),
        {{QStringLiteral("id"), order}});
    if (rows.empty())
        return {};
    if (text(arg(args, 2)).trimmed().toUpper() != QLatin1String("I"))
        return qint64(1);
    const std::optional<double> line = number(arg(args, 1));
    const std::optional<double> orderLine = number(rows.value(0, 0));
    if (line && orderLine && *line != *orderLine)
        return qint64(0);
    const std::optional<double> start = number(rows.value(0, 2));
    const std::optional<double> end = number(rows.value(0, 3));
    if (rows.value(0, 1).isNull() || !start || !end)
        return qint64(1);
    const int now =
        timeOfDay(number(s.scalar(QStringLiteral("SELECT SYSDATE FROM DUAL"))).value_or(0));
    const int from = timeOfDay(*start);
    const int to = timeOfDay(*end);
    const bool inside = from <= to ? (now >= from && now <= to) : (now >= from || now <= to);
    return qint64(inside ? 1 : 0);
}

// PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(lot date, product code, lot sequence, format).
QVariant etiquetaLote(Session&, const QVariantList& args) {
    const std::optional<double> date = number(arg(args, 0));
    const QString product = text(arg(args, 1)).trimmed();
    const std::optional<double> sequence = number(arg(args, 2));
    if (!date || product.isEmpty() || !sequence)
        return {};
    const QString result = lotLabelText(*date, product, qint64(*sequence), text(arg(args, 3)));
    return result.isEmpty() ? QVariant() : QVariant(result);
}

} // namespace

// The lot label: the format's tokens replaced, everything else copied. Tokens (upper case):
// DD day, MM month, AAAA year, AA two-digit year, JJJ day of the year; a run of P is the product
// code and a run of S the lot sequence, each zero-padded on the left to the run's length
// (longer values are kept whole); text between double quotes is copied without the quotes.
// An empty format is "AAAAMMDD-PPPPPP-SSS".
QString lotLabelText(double lotDate, const QString& productCode, qint64 lotSequence,
                     const QString& format) {
    const QString f = format.isEmpty() ? QStringLiteral("AAAAMMDD-PPPPPP-SSS") : format;
    const QDate date = dateOfDateTimeNumber(lotDate);
    QString out;
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < f.size() && f.at(i + n) == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype close = f.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? f.size() : close;
            out += f.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('P') || c == QLatin1Char('S')) {
            const qsizetype n = run(c);
            const QString value =
                c == QLatin1Char('P') ? productCode : QString::number(lotSequence);
            out += value.rightJustified(n, QLatin1Char('0'));
            i += n;
        } else if (f.mid(i, 4) == QLatin1String("AAAA")) {
            out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += 4;
        } else if (f.mid(i, 2) == QLatin1String("AA")) {
            out += QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (f.mid(i, 3) == QLatin1String("JJJ")) {
            out += QString::number(date.dayOfYear()).rightJustified(3, QLatin1Char('0'));
            i += 3;
        } else if (f.mid(i, 2) == QLatin1String("DD")) {
            out += QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (f.mid(i, 2) == QLatin1String("MM")) {
            out += QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void registerProductionUnits(UnitRegistry& r) {
    r.add({QStringLiteral("KORVA_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA"), false,
           2, 2, setarPortaSerialBalanca});
    r.add({QStringLiteral("KORVA_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR"), false, 17, 17,
           incluirContaCorrenteLote});
    r.add({QStringLiteral("KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP"), true, 1,
           1, situacaoTabelaPcp});
    r.add({QStringLiteral("KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_HISTORICO"), true, 1,
           1, situacaoHistorico});
    r.add({QStringLiteral("KORVA_PCP.PKG_LINHA_PRODUCAO.VISUALIZAOPTURNO"), true, 3, 3,
           visualizaOpTurno, StoredUnit::Result::Number});
    r.add({QStringLiteral("KORVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE"), true, 4, 4, etiquetaLote});
    // Set around the deletion of a box that could not be printed; the box deletion trigger
    // records them (korva_pcp.lote_entrada_excluida).
    r.addVariable(
        {QStringLiteral("KORVA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO"), QVariant(qint64(0))});
    r.addVariable(
        {QStringLiteral("KORVA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"), QVariant()});
}

} // namespace db::engine::units
