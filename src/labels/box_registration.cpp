// The label thread's own box registration: the box row with its reversal of a reprocessed box,
// internal labels and production log row; the slaughter lots' pieces; the shelf position; the
// undo of the box when a later step fails; and the marks of a second copy.

#include "common/u_korva.h"
#include "db/database.h"
#include "db/format.h"
#include "db/query.h"
#include "db/transaction.h"
#include "label_thread.h"

#include <QList>
#include <QMap>
#include <algorithm>
#include <optional>

namespace {

// The line break of the operator's messages and of the reasons of an undone box (the standard
// message dialog breaks lines at CR).
const QString CR = QStringLiteral("\r");

// A number that stands for "none" when it is 0 (or Null) is written as NULL.
QVariant NuloSeZero(double v) {
    // Exact comparison: only 0 (or -0) becomes NULL, so 0.0001 is stored as it is.
    return v == 0 ? QVariant() : QVariant(v);
}
QVariant NuloSeZero(const QVariant& v) {
    return v.isNull() || v.toDouble() == 0 ? QVariant() : QVariant(v.toDouble());
}

// The production log's text of a box: the pre-label reading, the pieces on two digits and the
// net weight in grams.
QString StringPlc(const TEtiqueta& e) {
    // Example: 3 pieces and a net weight of 12.5 give the middle and last parts "03" and "12500g";
    // the weight is multiplied by 1000 to get grams.
    return e.PreEtiquetasLeitura + QLatin1Char('%') +
           db::formatFloat(QStringLiteral("00"), e.PreEtiquetaQtdePecas) + QLatin1Char('%') +
           db::floatToText(double(e.pesoLiquido) * 1000) + QLatin1Char('g');
}

} // namespace

void TGeraEtiquetaTesteira::InsereLoteEntrada() {
    // An unvalidated label writes nothing; the later steps and CancelaLoteEntrada all key off the
    // id that is set below.
    if (!validouEtq)
        return;
    using T = db::FieldType;
    // A failure in any of the four steps ends the same way: a message, the undo of the box with
    // reason prefix "05-", and AbortoSilencioso thrown in place of the original exception.
    try {
        // 1. The box row.
        const double id = ProximoSequencial(QStringLiteral("korva_pcp.sq_lote_entrada"));
        // Stored on the label before the insert runs, so GravaLoteAbate and CancelaLoteEntrada use
        // this id even if the insert itself fails.
        etiqueta.idLoteEntradaGerado = id;
        const TEtiqueta& e = etiqueta;
        // One entry per column: its name, an optional SQL expression in place of the bare
        // parameter, the parameter type and the value. The column list, value list and parameter
        // binding are all built from this table, so a column added here needs no other change.
        const struct {
            const char* coluna;
            // Used for the three trunc() dates, so only the day is stored; such an expression must
            // still name the parameter after its column for the binding loop to find it.
            const char* valor; // the expression, when not the parameter itself
            T tipo;
            QVariant dado;
        } colunas[] = {
            {"id_lote_entrada", nullptr, T::Float, id},
            {"numero_caixa", nullptr, T::String, e.numeroCaixa},
            {"data_producao", "trunc(:data_producao)", T::DateTime, e.dataProducao},
            {"sequencial_produto", nullptr, T::Float, e.sequencialProduto},
            {"peso", nullptr, T::Float, double(e.pesoLiquido)},
            {"tipo_movimento", nullptr, T::Float, e.tipoMovimento},
            {"especie_movimento", nullptr, T::String, e.especieMovimento},
            {"id_parametro_lote", nullptr, T::Float, e.idParametroLote},
            {"data_validade", "trunc(:data_validade)", T::DateTime, e.dataValidade},
            {"quantidade", nullptr, T::Integer, e.qtdPC},
            {"tipo_embalagem", nullptr, T::Float, e.tipoEmbalagem},
            {"tara_total", nullptr, T::Float, double(e.tara)},
            {"reimpressao", nullptr, T::Integer, e.reimpressao},
            {"producao", nullptr, T::Integer, e.producao},
            {"reprocessamento", nullptr, T::Integer, e.reprocessamento},
            {"tara_embalagem", nullptr, T::Float, double(e.taraEmbalagem)},
            {"tara_caixa", nullptr, T::Float, double(e.taraCaixa)},
            {"id_tabela_pcp", nullptr, T::Float, e.idTabelaPcp},
            {"id_idioma", nullptr, T::Float, e.idIdioma},
            {"id_item_tabela_pcp", nullptr, T::Float, e.idItemTabelaPcp},
            {"data_impressa", "trunc(:data_impressa )", T::DateTime, e.dataImpressa},
            {"data_abate", nullptr, T::Date, e.dataAbate},
            {"id_lote_anterior", nullptr, T::Float, e.idLoteAnteriorRep},
            {"data_congelamento", nullptr, T::Date, e.dataCongelamento},
            {"sexo", nullptr, T::String, e.sexo},
            {"codigo_sif", nullptr, T::String, e.codigoSif},
            {"id_local_producao", nullptr, T::Float, e.idLocalProducao},
            {"id_linha_producao", nullptr, T::Float, double(e.idLinhaProducao)},
            {"id_ordem_venda", nullptr, T::Float, e.idOrdemVenda},
            {"id_pallet", nullptr, T::Float, e.idPallet},
            {"nome_terminal", nullptr, T::String, e.nomeTerminal},
            {"peso_padrao_real", nullptr, T::Float, NuloSeZero(e.pesoPadraoReal)},
            {"ID_PROCESSO", nullptr, T::Float, NuloSeZero(e.idProcesso)},
            {"AGRUPARPROCESSO", nullptr, T::String, e.agruparProcesso},
            {"UTILIZA_PROCESSO_PRODUCAO", nullptr, T::Integer, e.utilizaProcessoProducao ? 1 : 0},
            {"QTDE_VARA", nullptr, T::Float, e.qtdeVara},
            {"ID_RECIPIENTE_INDUSTRIAL", nullptr, T::Float, NuloSeZero(e.idRecipienteIndustrial)},
            {"TARA_TOTAL_VARA", nullptr, T::Float, e.taraTotalVara},
            {"PESO_RECIPIENTE", nullptr, T::Float, e.pesoRecipiente},
            {"ID_RECEPCAO_ORIGEM", nullptr, T::Float, NuloSeZero(e.idRecepcaoOrigem)},
            {"ID_RASTREIO_ORIGEM", nullptr, T::Float, NuloSeZero(e.idRastreioOrigem)},
        };
        // Example: {"peso", nullptr} adds peso and :peso, while {"data_producao",
        // "trunc(:data_producao)"} adds data_producao and trunc(:data_producao).
        QStringList nomes, valores;
        for (const auto& c : colunas) {
            nomes << QLatin1String(c.coluna);
            valores << (c.valor ? QLatin1String(c.valor)
                                : QLatin1Char(':') + QLatin1String(c.coluna));
        }
        db::Query insere(dataBaseNameThread);
        insere.SetSQL(
            {QStringLiteral("insert into korva_pcp.lote_entrada"),
             QStringLiteral("  (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')'),
             QStringLiteral("values"),
             QStringLiteral("  (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')});
        // Each parameter is bound under its column's own name, matching the placeholders built
        // above.
        for (const auto& c : colunas)
            insere.ParamByName(QLatin1String(c.coluna)).SetValue(c.tipo, c.dado);
        insere.ExecSQL();

        // 2. The reprocessed box is reversed: cancelled, and its way out in the lot ledger.
        if (etiqueta.reprocessamento == 1) {
            // This unit of work covers the cancelling update and the ledger call for the previous
            // box.
            db::Transaction bloco(db::Database::ByName(dataBaseNameThread));
            db::Query anterior(dataBaseNameThread);
            // The warehouse comes from the box row, or from the product's material when the row
            // has none (nvl).
            anterior.SetSQL(
                {QStringLiteral("select l.id_lote_entrada, l.sequencial_produto,"),
                 QStringLiteral("       nvl(l.codigo_almoxarifado, m.codigo_almoxarifado) "
                                "codigo_almoxarifado,"),
                 QStringLiteral("       l.numero_caixa, l.data_producao, l.peso, "
                                "l.tipo_movimento, l.especie_movimento"),
                 QStringLiteral("  from korva_mat.material m, korva_ven.produto p, "
                                "korva_pcp.lote_entrada l"),
                 QStringLiteral(" where l.id_lote_entrada = :id_lote_entrada"),
                 QStringLiteral("   and p.sequencial_produto = l.sequencial_produto"),
                 QStringLiteral("   and m.codigo_material = p.codigo_material")});
            anterior.ParamByName(QStringLiteral("id_lote_entrada"))
                .SetValue(T::Float, etiqueta.idLoteAnteriorRep);
            anterior.Open();
            // A previous id that matches no row, such as 0, reverses nothing, and the block still
            // commits.
            if (!anterior.IsEmpty()) {
                auto valor = [&](const char* nome) {
                    return anterior.FieldByName(QLatin1String(nome)).Value();
                };
                db::Query q(dataBaseNameThread);
                q.SetSQL(QStringLiteral("UPDATE KORVA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 1, "
                                        "CANCELADO = 1 WHERE ID_LOTE_ENTRADA = :id_lote_entrada"));
                q.ParamByName(QStringLiteral("id_lote_entrada"))
                    .SetValue(T::Float, valor("id_lote_entrada"));
                q.ExecSQL();
                // The ledger entry takes the previous box's own values read above, not the new
                // box's; the other literals are passed as written.
                q.SetSQL({QStringLiteral("begin"),
                          QStringLiteral("  korva_pcp.pkg_conta_corrente_lote.incluir("
                                         ":id_lote_entrada, NULL, NULL, NULL, NULL, NULL,"),
                          QStringLiteral("    :sequencial_produto, :codigo_almoxarifado, "
                                         ":numero_caixa, :data_producao, :peso,"),
                          QStringLiteral("    :id_lote_entrada, :tipo_movimento, "
                                         ":especie_movimento, NULL, 'S', 0);"),
                          QStringLiteral("end;")});
                q.ParamByName(QStringLiteral("id_lote_entrada"))
                    .SetValue(T::Float, valor("id_lote_entrada"));
                q.ParamByName(QStringLiteral("sequencial_produto"))
                    .SetValue(T::Float, valor("sequencial_produto"));
                q.ParamByName(QStringLiteral("codigo_almoxarifado"))
                    .SetValue(T::Float, valor("codigo_almoxarifado"));
                q.ParamByName(QStringLiteral("numero_caixa"))
                    .SetValue(T::String, valor("numero_caixa"));
                q.ParamByName(QStringLiteral("data_producao"))
                    .SetValue(T::DateTime, valor("data_producao"));
                q.ParamByName(QStringLiteral("peso")).SetValue(T::Float, valor("peso"));
                q.ParamByName(QStringLiteral("tipo_movimento"))
                    .SetValue(T::Float, valor("tipo_movimento"));
                q.ParamByName(QStringLiteral("especie_movimento"))
                    .SetValue(T::String, valor("especie_movimento"));
                q.ExecSQL();
            }
            bloco.Commit();
        }

        // 3. The internal labels that went into the box.
        if (db::Query* internas = etiqueta.Q_EtiquetaInterna; internas && internas->Active()) {
            // Runs only when the label carries an open dataset of internal labels; each row's ID
            // gets the new box's id.
            db::Query q(dataBaseNameThread);
            q.SetSQL({QStringLiteral("begin"),
                      QStringLiteral("  update KORVA_PCP.ETIQUETA_INTERNA set ID_LOTE_ENTRADA = "
                                     ":id_lote_entrada"),
                      QStringLiteral("   where ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA;"),
                      QStringLiteral("end;")});
            for (internas->First(); !internas->Eof(); internas->Next()) {
                q.ParamByName(QStringLiteral("id_lote_entrada"))
                    .SetValue(T::Float, etiqueta.idLoteEntradaGerado);
                q.ParamByName(QStringLiteral("ID_ETIQUETA_INTERNA"))
                    .SetValue(T::Float, internas->FieldByName(QStringLiteral("ID")).Value());
                q.ExecSQL();
            }
            // The dataset is closed and reopened, so it is read again after the updates.
            internas->Close();
            internas->Open();
        }

        // 4. The production log row of the box.
        if (etiqueta.geraProducaoAutomatica) {
            // The key is taken from the sequence first, so it can be bound as an ordinary
            // parameter of the insert.
            db::Query chave(dataBaseNameThread);
            chave.SetSQL(QStringLiteral(" select korva_pcp.sq_producao_automatica.nextval "
                                        "id_producao_automatica from dual"));
            chave.Open();
            db::Query q(dataBaseNameThread);
            q.SetSQL({QStringLiteral("insert into korva_pcp.producao_automatica"),
                      QStringLiteral("  (id_producao_automatica, id_linha_producao, "
                                     "id_pre_etiqueta, id_lote_entrada, data_producao,"),
                      QStringLiteral("   data_criacao, usuario_criacao, string_plc, "
                                     "mensagem_erro, id_tabela_pcp, origem_automatica)"),
                      QStringLiteral("values"),
                      QStringLiteral("  (:id_producao_automatica, :id_linha_producao, "
                                     ":id_pre_etiqueta, :id_lote_entrada, :data_producao,"),
                      QStringLiteral("   sysdate, user, :string_plc, :mensagem_erro, "
                                     ":id_tabela_pcp, 0)")});
            // Fields(0) is the nextval, the only column of the query above.
            q.ParamByName(QStringLiteral("id_producao_automatica"))
                .SetValue(T::Float, chave.Fields(0).Value());
            q.ParamByName(QStringLiteral("id_linha_producao"))
                .SetAsFloat(double(etiqueta.idLinhaProducao));
            q.ParamByName(QStringLiteral("id_pre_etiqueta")).SetAsFloat(etiqueta.PreEtiquetaID);
            q.ParamByName(QStringLiteral("id_lote_entrada"))
                .SetValue(T::Float, etiqueta.idLoteEntradaGerado);
            q.ParamByName(QStringLiteral("data_producao")).SetAsDateTime(etiqueta.dataProducao);
            q.ParamByName(QStringLiteral("string_plc")).SetAsString(StringPlc(etiqueta));
            // The log's message column gets a fixed text describing the generated box, not an
            // error.
            q.ParamByName(QStringLiteral("mensagem_erro"))
                .SetAsString(QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
            q.ParamByName(QStringLiteral("id_tabela_pcp")).SetValue(T::Float, etiqueta.idTabelaPcp);
            q.ExecSQL();
        }
    } catch (const std::exception& erro) {
        // The exception's own text follows on a new line; CR is the break the message dialog
        // understands.
        Mensagem(QStringLiteral("Problemas ao gerar Etiqueta Testeira! ") + CR +
                     QString::fromUtf8(erro.what()),
                 12);
        // The prefix "05-" tells the undo record which step failed; GravaLoteAbate uses "06-" and
        // AlocaPrateleira uses "01-".
        CancelaLoteEntrada(QStringLiteral("05-") + mensagemSincronizada);
        // The original exception is replaced, so the caller sees only AbortoSilencioso after the
        // message and the undo.
        throw AbortoSilencioso();
    }
}

void TGeraEtiquetaTesteira::GravaLoteAbate() {
    // Also returns when the label has no lot list (a null shared pointer).
    if (!validouEtq || !etiqueta.listaLoteAbate)
        return;
    using T = db::FieldType;
    // The list is consumed: a later label of the request writes nothing.
    const std::shared_ptr<QList<TLoteAbate>> lista = std::move(etiqueta.listaLoteAbate);
    // Moving the pointer out leaves etiqueta.listaLoteAbate null, so a second call returns at the
    // check above, while the local copy keeps the list alive for this loop.
    try {
        for (const TLoteAbate& lote : *lista) {
            // One unit of work per lot: add to its row, or insert it.
            db::Transaction bloco(db::Database::ByName(dataBaseNameThread));
            // The key is drawn before it is known whether an insert is needed; define binds it
            // only where the statement has that parameter.
            const double id =
                ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE"));
            // Binds only the parameters the current statement has (FindParam gives null
            // otherwise), so one lambda serves both the update, with three of them, and the
            // insert, with four.
            auto define = [&](db::Query& q) {
                if (db::Param* p = q.FindParam(QStringLiteral("QUANTIDADE_PECA")))
                    p->SetValue(T::Float, lote.quantidadePeca);
                if (db::Param* p = q.FindParam(QStringLiteral("ID_LOTE_ENTRADA_LOTE_ABATE")))
                    p->SetAsFloat(id);
                if (db::Param* p = q.FindParam(QStringLiteral("ID_LOTE_ENTRADA")))
                    p->SetValue(T::Float, etiqueta.idLoteEntradaGerado);
                if (db::Param* p = q.FindParam(QStringLiteral("ID_LOTE_ABATE")))
                    p->SetValue(T::Float, lote.idLoteAbate);
            };
            db::Query q(dataBaseNameThread);
            q.SetSQL({QStringLiteral("update korva_pcp.lote_entrada_lote_abate"),
                      QStringLiteral("   set quantidade_peca = quantidade_peca + "
                                     ":quantidade_peca"),
                      QStringLiteral(" where id_lote_entrada = :id_lote_entrada"),
                      QStringLiteral("   and id_lote_abate = :id_lote_abate")});
            define(q);
            // ExecSQL returns the affected row count; 0 means this box has no row for the lot yet.
            // Example: if the list names lot 7 twice with 2 pieces each, the first pass inserts 2
            // and the second raises it to 4.
            if (q.ExecSQL() == 0) {
                q.SetSQL({QStringLiteral("insert into korva_pcp.lote_entrada_lote_abate"),
                          QStringLiteral("  (quantidade_peca, id_lote_entrada_lote_abate, "
                                         "id_lote_entrada, id_lote_abate)"),
                          QStringLiteral("values (:quantidade_peca, :id_lote_entrada_lote_abate, "
                                         ":id_lote_entrada, :id_lote_abate)")});
                // SetSQL replaced the statement, so the parameters are bound again for the insert.
                define(q);
                q.ExecSQL();
            }
            // Each lot commits on its own, so lots already handled stay written if a later one
            // fails.
            bloco.Commit();
        }
    } catch (const std::exception& erro) {
        Mensagem(QStringLiteral("Problemas ao gerar Etiqueta Testeira! ") + CR +
                     QString::fromUtf8(erro.what()),
                 12);
        // The prefix "06-" marks a failure in this step.
        CancelaLoteEntrada(QStringLiteral("06-") + mensagemSincronizada);
        throw AbortoSilencioso();
    }
}

namespace {

// A shelf position of a shelf family.
struct Posicao {
    double id = 0;       // id_item_prateleira
    double numero = 0;   // numero_prateleira of its shelf
    double corredor = 0; // corredor of its shelf (Null: 0)
    // Kept apart from corredor because a Null corridor must sort after every real one, 0 included.
    bool corredorNulo = false;
    // The position's order number, which decides the next position to fill.
    double ordem = 0;
    // True when no box is in the position (its id_lote_entrada is Null).
    bool livre = true;
};

// Sorted by corridor (Null last), then shelf number; positions of the same place keep their
// order.
void OrdenaPorLugar(QList<Posicao>& posicoes) {
    // stable_sort keeps the incoming id order for positions at the same corridor and shelf number.
    std::stable_sort(posicoes.begin(), posicoes.end(), [](const Posicao& a, const Posicao& b) {
        // A Null corridor sorts after any non-null one; when both are Null, the comparison goes on
        // to corredor and numero.
        if (a.corredorNulo != b.corredorNulo)
            return b.corredorNulo;
        if (a.corredor != b.corredor)
            return a.corredor < b.corredor;
        return a.numero < b.numero;
    });
}

// The position a new box takes among the positions of its family (in key order), if any.
std::optional<Posicao> EscolhePosicao(const QList<Posicao>& familia, bool ordenaPorLugar) {
    // A shelf number is full when its position of the largest key is taken.
    QMap<double, Posicao> ultimaDoNumero;
    // Keeps, per shelf number, the position with the largest id, which is what "full" is judged
    // by.
    for (const Posicao& p : familia) {
        auto it = ultimaDoNumero.find(p.numero);
        if (it == ultimaDoNumero.end() || p.id > it->id)
            ultimaDoNumero.insert(p.numero, p);
    }
    // Example: shelf 1 has ids 10, 11 and 12, with 12 taken; the family counts as full even though
    // 10 and 11 are free.
    const bool cheia = std::any_of(ultimaDoNumero.cbegin(), ultimaDoNumero.cend(),
                                   [](const Posicao& p) { return !p.livre; });
    QList<Posicao> candidatas;
    // Full family: gaps are filled by taking each shelf number's free position of lowest order,
    // lowest corridor and shelf first.
    if (cheia) {
        // The first free order of each shelf number.
        QMap<double, double> menorLivre;
        for (const Posicao& p : familia) {
            if (!p.livre)
                continue;
            auto it = menorLivre.find(p.numero);
            // On equal orders the first position met sets the minimum; the next loop compares by
            // order, so both still qualify.
            if (it == menorLivre.end() || p.ordem < *it)
                menorLivre.insert(p.numero, p.ordem);
        }
        for (const Posicao& p : familia) {
            // Every free position whose order equals its shelf's smallest free order is a
            // candidate; two such positions on one shelf both qualify.
            if (p.livre && menorLivre.value(p.numero) == p.ordem)
                candidatas << p;
        }
        // The full case always sorts by place, whatever ordenaPorLugar says.
        OrdenaPorLugar(candidatas);
    } else {
        // The order after the largest taken one, over the whole family.
        double maiorOcupada = 0;
        // With nothing taken, maiorOcupada stays 0 and order 1 is wanted. Example: orders 1 to 3
        // taken and 4 free gives order 4.
        for (const Posicao& p : familia) {
            if (!p.livre)
                maiorOcupada = std::max(maiorOcupada, p.ordem);
        }
        for (const Posicao& p : familia) {
            // Only positions exactly one order past the highest taken one qualify; if that order
            // does not exist, there is no candidate.
            if (p.livre && p.ordem == maiorOcupada + 1)
                candidatas << p;
        }
        // Without sorting, the candidates stay in id order, so the lowest id wins.
        if (ordenaPorLugar)
            OrdenaPorLugar(candidatas);
    }
    if (candidatas.isEmpty())
        return std::nullopt;
    // The first candidate is taken; nothing further breaks ties.
    return candidatas.first();
}

} // namespace

bool TGeraEtiquetaTesteira::AlocaPrateleira() {
    try {
        // One unit of work: the positions are read and one is taken while no other label
        // thread can take one.
        db::Transaction transacao(db::Database::ByName(dataBaseNameThread));
        // "P" reads the positions of the product's own shelves and "A" those of shelves with no
        // product. Any other type takes no position but still commits and returns true.
        const QString tipo = etiqueta.tipoPrateleira;
        const bool produto = tipo == QLatin1String("P");
        if (produto || tipo == QLatin1String("A")) {
            db::Query posicoes(dataBaseNameThread);
            posicoes.SetSQL({QStringLiteral("select i.id_item_prateleira, i.ordem, "
                                            "i.id_lote_entrada, p.numero_prateleira, p.corredor"),
                             QStringLiteral("  from korva_pcp.item_prateleira i"),
                             QStringLiteral("  join korva_pcp.prateleira p on p.id_prateleira = "
                                            "i.id_prateleira"),
                             produto ? QStringLiteral(" where p.sequencial_produto = "
                                                      ":sequencial_produto")
                                     : QStringLiteral(" where p.sequencial_produto is null"),
                             QStringLiteral(" order by i.id_item_prateleira")});
            // Only the product query has the :sequencial_produto placeholder, so it is bound only
            // then.
            if (produto)
                posicoes.ParamByName(QStringLiteral("sequencial_produto"))
                    .SetAsFloat(etiqueta.sequencialProduto);
            posicoes.Open();
            QList<Posicao> familia;
            for (posicoes.First(); !posicoes.Eof(); posicoes.Next()) {
                Posicao p;
                p.id = posicoes.FieldByName(QStringLiteral("id_item_prateleira")).AsFloat();
                p.ordem = posicoes.FieldByName(QStringLiteral("ordem")).AsFloat();
                p.numero = posicoes.FieldByName(QStringLiteral("numero_prateleira")).AsFloat();
                // The corridor's Null state is read separately, since the sort must tell Null
                // apart from the number AsFloat gives.
                p.corredorNulo = posicoes.FieldByName(QStringLiteral("corredor")).IsNull();
                p.corredor = posicoes.FieldByName(QStringLiteral("corredor")).AsFloat();
                p.livre = posicoes.FieldByName(QStringLiteral("id_lote_entrada")).IsNull();
                familia << p;
            }
            // When no position qualifies, nothing is updated and the call still commits and
            // returns true.
            if (const std::optional<Posicao> escolhida = EscolhePosicao(familia, produto)) {
                db::Query ocupa(dataBaseNameThread);
                // The position gets the id of the box found by its number through a scalar
                // subquery, not idLoteEntradaGerado; a database error here ends in the catch
                // below.
                ocupa.SetSQL({QStringLiteral("update korva_pcp.item_prateleira"),
                              QStringLiteral("   set id_lote_entrada = (select id_lote_entrada "
                                             "from korva_pcp.lote_entrada"),
                              QStringLiteral("                           where numero_caixa = "
                                             ":numero_caixa)"),
                              QStringLiteral(" where id_item_prateleira = :id_item_prateleira")});
                ocupa.ParamByName(QStringLiteral("numero_caixa")).SetAsString(etiqueta.numeroCaixa);
                ocupa.ParamByName(QStringLiteral("id_item_prateleira")).SetAsFloat(escolhida->id);
                ocupa.ExecSQL();
            }
        }
        transacao.Commit();
        return true;
    } catch (const std::exception& erro) {
        // A failure undoes the box with reason "01-" and is reported by the false return instead
        // of by a throw.
        CancelaLoteEntrada(QStringLiteral("01-") + QString::fromUtf8(erro.what()));
        return false;
    }
}

void TGeraEtiquetaTesteira::CancelaLoteEntrada(const QString& motivo) {
    // Once caixaCancelada is set, any later call from any step returns here.
    if (caixaCancelada)
        return;
    using T = db::FieldType;
    bool desfez = false;
    // Each undo runs when the label's flag says that step applies, not when the step is known to
    // have run; statements that match no rows change nothing.
    if (etiqueta.atualizaPrateleira) {
        db::Query q(dataBaseNameThread);
        q.SetSQL(QStringLiteral("update korva_pcp.item_prateleira set id_lote_entrada = null "
                                "where id_lote_entrada = :id_lote_entrada"));
        q.ParamByName(QStringLiteral("id_lote_entrada"))
            .SetValue(T::Float, etiqueta.idLoteEntradaGerado);
        q.ExecSQL();
        desfez = true;
    }
    if (etiqueta.geraLoteEntrada) {
        // The schema's trigger records the removed box with the reason it finds in the package.
        db::Query q(dataBaseNameThread);
        // The package variables tell the trigger that this delete is a cancellation and give it
        // the reason. The exception handler resets the flag before re-raising, so a failed delete
        // does not leave it set for the session.
        q.SetSQL({QStringLiteral("begin"),
                  QStringLiteral("  korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 1;"),
                  QStringLiteral("  korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :motivo;"),
                  QStringLiteral("  delete from korva_pcp.lote_entrada where id_lote_entrada = "
                                 ":id_lote_entrada;"),
                  QStringLiteral("  korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 0;"),
                  QStringLiteral("exception"), QStringLiteral("  when others then"),
                  QStringLiteral("    korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 0;"),
                  QStringLiteral("    raise;"), QStringLiteral("end;")});
        q.ParamByName(QStringLiteral("motivo")).SetAsString(motivo);
        q.ParamByName(QStringLiteral("id_lote_entrada"))
            .SetValue(T::Float, etiqueta.idLoteEntradaGerado);
        q.ExecSQL();
        desfez = true;
    }
    // Undoes step 2 of InsereLoteEntrada: the previous box is restored, and the ledger row with
    // the highest id created for it today is removed.
    if (etiqueta.reprocessamento == 1) {
        // The reprocessed box comes back, and today's last ledger row of it goes.
        db::Query q(dataBaseNameThread);
        // trunc(SYSDATE) + 0.99999 ends 86399.1 seconds after midnight, just past 23:59:59 today.
        q.SetSQL({QStringLiteral("begin"),
                  QStringLiteral("  UPDATE KORVA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, "
                                 "CANCELADO = 0"),
                  QStringLiteral("   WHERE ID_LOTE_ENTRADA = :id_lote_entrada;"),
                  QStringLiteral("  delete from korva_pcp.conta_corrente_lote"),
                  QStringLiteral("   where id_conta_corrente_lote ="),
                  QStringLiteral("         (select max(id_conta_corrente_lote)"),
                  QStringLiteral("            from korva_pcp.conta_corrente_lote"),
                  QStringLiteral("           where id_lote_entrada = :id_lote_entrada"),
                  QStringLiteral("             and data_criacao between trunc(SYSDATE) and "
                                 "trunc(SYSDATE) + 0.99999);"),
                  QStringLiteral("end;")});
        // Bound with the previous box's id, which the block uses both for the restore and for the
        // ledger lookup.
        q.ParamByName(QStringLiteral("id_lote_entrada"))
            .SetValue(T::Float, etiqueta.idLoteAnteriorRep);
        q.ExecSQL();
        desfez = true;
    }
    // The commit is sent as its own anonymous block, and only when at least one undo ran.
    if (desfez) {
        db::Query q(dataBaseNameThread);
        q.SetSQL(QStringLiteral("begin commit; end;"));
        q.ExecSQL();
    }
    // Set even when no flag asked for an undo, so every later call returns at the top.
    caixaCancelada = true;
}

// Sets segunda_via on every box row with this box number.
void TGeraEtiquetaTesteira::MarcaSegundaVia(int valor) {
    db::Query q(dataBaseNameThread);
    q.SetSQL(QStringLiteral("update korva_pcp.lote_entrada set segunda_via = :segunda_via "
                            "where numero_caixa = :numero_caixa"));
    q.ParamByName(QStringLiteral("segunda_via")).SetAsInteger(valor);
    q.ParamByName(QStringLiteral("numero_caixa")).SetAsString(etiqueta.numeroCaixa);
    q.ExecSQL();
}

// The mark is set to 1 before the second-copy row is inserted; the mark finds the box by its
// number, while the insert uses idLoteEntrada.
void TGeraEtiquetaTesteira::RegistraSegundaVia() {
    MarcaSegundaVia(1);
    db::Query q(dataBaseNameThread);
    q.SetSQL({QStringLiteral("insert into KORVA_PCP.SEGUNDA_VIA"),
              QStringLiteral("  (ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO)"),
              QStringLiteral("values (:ID_LOTE_ENTRADA, :ID_MOTIVO_SEGUNDA_VIA, :ESTACAO)")});
    q.ParamByName(QStringLiteral("ID_LOTE_ENTRADA"))
        .SetValue(db::FieldType::Float, etiqueta.idLoteEntrada);
    q.ParamByName(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA"))
        .SetValue(db::FieldType::Float, etiqueta.idMotivoSegundaVia);
    q.ParamByName(QStringLiteral("ESTACAO")).SetAsString(etiqueta.nomeTerminal);
    q.ExecSQL();
}
