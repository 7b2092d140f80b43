// Separation lots and sampling. Destinations that group boxes into lots of limited weight
// (korva_pcp.lote_separacao) place every weighed box in the product's current lot of the day or
// open a new one, may require an order to be finished before the next order of the destination,
// and take some boxes of every lot as samples (the first, the last, those at drawn positions,
// the one that completes the order). The weighed pre-label gets its weight, lot, sequence and
// sample state, also when sampling refuses the box.

#include "acquisition_thread.h"
#include "common/u_korva.h"
#include "error_codes.h"
#include "peripherals/text_routines.h"
#include "reading_values.h"

#include <cmath>

using ValoresLeitura::Atribui;

namespace {

// The destination's rules of the order's item, as Q_DestinoOP gives them.
struct RegrasDoDestino {
    double idDestino = 0;
    bool controlePorOrdem = false;
    double pesoMaximoLote = 0;
    double tempoParada = 0; // days
    double quantidadeProduzir = 0;
    double pesoLiquidoProduto = 0;
    bool coleta = false;
    qint64 coletaPrimeira = 0, coletaUltima = 0;
    bool coletaAleatoria = false;
    qint64 caixasSorteadas = 0;

    explicit RegrasDoDestino(db::Query& d) {
        const auto numero = [&d](const char* nome) {
            return d.FieldByName(QLatin1String(nome)).AsFloat();
        };
        idDestino = numero("ID_DESTINO_ABATE");
        controlePorOrdem = numero("CONTROLE_LOTE_POR_OP") == 1;
        pesoMaximoLote = numero("QTDE_MAXIMA_KG_LOTE");
        tempoParada = numero("TEMPO_PARADA_LOTE");
        quantidadeProduzir = numero("QUANTIDADE_PRODUZIR");
        pesoLiquidoProduto = numero("PESO_LIQUIDO_PRODUTO");
        coleta = numero("UTILIZA_COLETA_LOTE") == 1;
        coletaPrimeira = qint64(numero("COLETA_PRIMEIRA_CAIXA_LOTE"));
        coletaUltima = qint64(numero("COLETA_ULTIMA_CAIXA_LOTE"));
        coletaAleatoria = numero("COLETA_ALEATORIA_CAIXA_LOTE") == 1;
        caixasSorteadas = qint64(numero("QTDE_CAIXA_COLETA_LOTE"));
    }
};

// A random integer from `de` up to, not including, `ate` (`de` when both are equal; with `ate`
// below `de`, from `ate` up to `de`).
qint64 Sorteia(QRandomGenerator& gerador, qint64 de, qint64 ate) {
    if (de == ate)
        return de;
    if (ate < de)
        std::swap(de, ate);
    return gerador.bounded(de, ate);
}

} // namespace

bool TThreadLeitura::PosicaoSorteada(qint64 sequencia) const {
    return vPosicoesSorteadas.contains(sequencia);
}

void TThreadLeitura::SeparaLote() {
    const double ordem =
        Q_DetalhesProduto->ParamByName(QStringLiteral("ORDEM_PRODUCAO")).Value().toDouble();
    const double sequencialProduto = ValoresLeitura::Numero(FSequencialProduto);

    // The destination of the order's item: without separation lots the box has no lot.
    db::Query& destinoOP = *Q_DestinoOP;
    destinoOP.Close();
    destinoOP.ParamByName(QStringLiteral("id_tabela_pcp")).SetAsFloat(ordem);
    destinoOP.ParamByName(QStringLiteral("sequencial_produto")).SetAsFloat(sequencialProduto);
    destinoOP.Open();
    if (destinoOP.IsEmpty() ||
        destinoOP.FieldByName(QStringLiteral("UTILIZA_SEPARACAO_LOTE")).AsInteger() != 1)
        return;
    const RegrasDoDestino destino(destinoOP);
    const double dataProducao =
        ValoresLeitura::DataConhecida(data_producao, QStringLiteral("produção"));

    // The product's latest lot of the day (none: key 0), its samples so far, and the latest
    // pre-label of this order, product and day with its lot's totals.
    db::Query& lote = *Q_LoteSeparacao;
    lote.Close();
    lote.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsFloat(sequencialProduto);
    lote.ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).SetAsFloat(0);
    Atribui(lote, QStringLiteral("DATA_PRODUCAO"), dataProducao);
    lote.Open();
    const double loteAtual = lote.FieldByName(QStringLiteral("ID_LOTE_SEPARACAO")).AsFloat();

    Q_PreEtiquetaQtdAmostra->Close();
    Q_PreEtiquetaQtdAmostra->ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).SetAsFloat(loteAtual);
    Q_PreEtiquetaQtdAmostra->Open();
    const double amostrasDoLote =
        Q_PreEtiquetaQtdAmostra->FieldByName(QStringLiteral("QTD_AMOSTRAS")).AsFloat();

    db::Query& preEtiqueta = *Q_PreEtiqueta;
    preEtiqueta.Close();
    preEtiqueta.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsFloat(sequencialProduto);
    preEtiqueta.ParamByName(QStringLiteral("ID_PRE_ETIQUETA")).SetAsFloat(0);
    preEtiqueta.ParamByName(QStringLiteral("ID_TABELA_PCP")).SetAsFloat(ordem);
    Atribui(preEtiqueta, QStringLiteral("DATA_PRODUCAO"), dataProducao);
    preEtiqueta.Open();
    preEtiqueta.First();
    vMediaPesoLiquido = preEtiqueta.FieldByName(QStringLiteral("MEDIA_PESO_LIQUIDO")).AsFloat();
    const double totalDoLote =
        preEtiqueta.FieldByName(QStringLiteral("TOTAL_PESO_LIQUIDO")).AsFloat();

    // Lots that follow the order: the order must not exceed its quantity, and an earlier order
    // of the destination that has boxes in lots and room for another box is finished first.
    if (destino.controlePorOrdem) {
        if (loteAtual != 0 && totalDoLote + Peso_Gravar > destino.quantidadeProduzir)
            vERRO = MensagemErro(ERROR_0021);
        if (vERRO.isEmpty()) {
            db::Query& ativas = *Q_BuscaOPAtiva;
            ativas.Close();
            ativas.ParamByName(QStringLiteral("id_destino_abate")).SetAsFloat(destino.idDestino);
            ativas.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(vLinhaProducao);
            ativas.ParamByName(QStringLiteral("sequencial_produto")).SetAsFloat(sequencialProduto);
            Atribui(ativas, QStringLiteral("DATA_PRODUCAO"), dataProducao);
            ativas.Open();
            ativas.First();
            if (ativas.Locate(QStringLiteral("ID_TABELA_PCP"), ordem) &&
                ativas.FieldByName(QStringLiteral("RESTANTE")).AsFloat() - Peso_Gravar < 0)
                vERRO = MensagemErro(ERROR_0021);
            if (vERRO.isEmpty()) {
                for (ativas.First(); !ativas.Eof(); ativas.Next()) {
                    const double restante =
                        ativas.FieldByName(QStringLiteral("RESTANTE")).AsFloat();
                    if (restante - vMediaPesoLiquido > 0 &&
                        ativas.FieldByName(QStringLiteral("peso_liquido")).AsFloat() > 0 &&
                        ativas.FieldByName(QStringLiteral("ID_TABELA_PCP")).AsFloat() != ordem) {
                        vERRO = MensagemErroOrdemPendente(
                            ativas.FieldByName(QStringLiteral("ID_TABELA_PCP")).AsString(),
                            restante);
                        break;
                    }
                }
            }
        }
    }
    if (!vERRO.isEmpty())
        return;

    // A new lot when the box does not fit in the current one or the line stood still too long.
    const double limiteAtual = lote.FieldByName(QStringLiteral("PESO_LIMITE_LOTE")).AsFloat();
    const double ultimaPesagem =
        preEtiqueta.FieldByName(QStringLiteral("DATA_CRIACAO")).AsDateTime();
    const bool novoLote = totalDoLote + Peso_Gravar >= limiteAtual ||
                          DataHoraServidor() - ultimaPesagem > destino.tempoParada;
    if (novoLote) {
        // Close the current lot; the new one takes the day's next sequence over all products.
        Q_Aux->Close();
        Q_Aux->SetSQL(
            QStringList{QStringLiteral(" UPDATE KORVA_PCP.LOTE_SEPARACAO SET SITUACAO = 'F'"),
                        QStringLiteral("  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO ")});
        Q_Aux->ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).SetAsFloat(loteAtual);
        Q_Aux->ExecSQL();
        Q_Aux->Close();
        Q_Aux->SetSQL(QStringLiteral(
            " select max(l.sequencia_lote) sequencia_lote from korva_pcp.lote_separacao l where "
            "l.data_lote = :data_lote"));
        Q_Aux->ParamByName(QStringLiteral("data_lote")).SetAsDate(dataProducao);
        Q_Aux->Open();
        const double proximaSequencia =
            Q_Aux->FieldByName(QStringLiteral("sequencia_lote")).AsFloat() + 1;
        vIdLoteSeparacao = ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_LOTE_SEPARACAO"));

        db::Query& insere = *Q_InsereLoteSeparacao;
        insere.Close();
        insere.ParamByName(QStringLiteral("situacao")).SetAsString(QStringLiteral("A"));
        insere.ParamByName(QStringLiteral("id_lote_separacao")).SetAsFloat(vIdLoteSeparacao);
        Atribui(insere, QStringLiteral("codigo_empresa"), empresaDaLinha);
        Atribui(insere, QStringLiteral("data_lote"), dataProducao);
        insere.ParamByName(QStringLiteral("sequencial_produto")).SetAsFloat(sequencialProduto);
        insere.ParamByName(QStringLiteral("sequencia_lote")).SetAsFloat(proximaSequencia);
        insere.ParamByName(QStringLiteral("peso_limite_lote"))
            .SetAsFloat(destino.controlePorOrdem ? destino.quantidadeProduzir
                                                 : destino.pesoMaximoLote);
        insere.ParamByName(QStringLiteral("peso_produzido")).SetAsFloat(Peso_Gravar);
        insere.ParamByName(QStringLiteral("total_amostras"))
            .SetAsFloat(
                double(destino.coletaPrimeira + destino.coletaUltima + destino.caixasSorteadas));
        insere.ExecSQL();
        vSequenciaEtiqueta = 1;

        lote.Close();
        lote.ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).SetAsFloat(vIdLoteSeparacao);
        lote.Open();

        // The sample positions of the new lot: `quantidade` positions, one in each stretch of
        // `intervalo` boxes after the first box, two boxes apart at least. A lot of boxes
        // without a weight, or without drawn boxes, has no drawn positions.
        vPosicoesSorteadas.clear();
        const qint64 quantidade = destino.caixasSorteadas;
        if (destino.pesoLiquidoProduto != 0 && quantidade > 0) {
            const qint64 caixas =
                qint64(std::trunc(lote.FieldByName(QStringLiteral("PESO_LIMITE_LOTE")).AsFloat() /
                                  destino.pesoLiquidoProduto));
            const qint64 intervalo = caixas / quantidade;
            qint64 de = destino.coletaPrimeira + 1;
            qint64 ate = de + intervalo;
            for (qint64 i = 0; i < quantidade; ++i) {
                const qint64 posicao = Sorteia(gerador, de, ate);
                vPosicoesSorteadas.append(posicao);
                de = posicao + 2;
                ate = de + intervalo;
            }
        }
    } else {
        // The box continues the lot; the last box is the one after which an average box would
        // not fit any more.
        vIdLoteSeparacao = loteAtual;
        vSequenciaEtiqueta =
            preEtiqueta.FieldByName(QStringLiteral("ULTIMA_SEQUENCIA")).AsLargeInt() + 1;
        vUltimaCaixaLote = totalDoLote + Peso_Gravar + vMediaPesoLiquido > limiteAtual;
        Q_Aux->Close();
        Q_Aux->SetSQL(
            QStringList{QStringLiteral(" UPDATE KORVA_PCP.LOTE_SEPARACAO "),
                        QStringLiteral("    SET PESO_PRODUZIDO = :PESO_PRODUZIDO"),
                        QStringLiteral("      , SITUACAO       = :SITUACAO"),
                        QStringLiteral("  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO ")});
        Q_Aux->ParamByName(QStringLiteral("PESO_PRODUZIDO"))
            .SetAsFloat(lote.FieldByName(QStringLiteral("PESO_PRODUZIDO")).AsFloat() + Peso_Gravar);
        Q_Aux->ParamByName(QStringLiteral("SITUACAO"))
            .SetAsString(vUltimaCaixaLote ? QStringLiteral("F") : QStringLiteral("A"));
        Q_Aux->ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).SetAsFloat(vIdLoteSeparacao);
        Q_Aux->ExecSQL();
    }

    // The weighed pre-label: weight, lot, sequence, then its sample state.
    const double idPreEtiqueta = TextoParaReal(FNumeroCaixa, 0);
    db::Query& altera = *Q_AlteraPreEtiqueta;
    altera.Close();
    altera.ParamByName(QStringLiteral("PESO_LIQUIDO")).SetAsFloat(Peso_Gravar);
    altera.ParamByName(QStringLiteral("TARA")).SetAsFloat(p_tara);
    altera.ParamByName(QStringLiteral("PECAS")).SetAsFloat(ValoresLeitura::Numero(FPecas));
    altera.ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).SetAsFloat(vIdLoteSeparacao);
    altera.ParamByName(QStringLiteral("DATA_CRIACAO")).SetAsDateTime(DataHoraServidor());
    altera.ParamByName(QStringLiteral("SEQUENCIA_ETIQUETA")).SetAsFloat(double(vSequenciaEtiqueta));
    altera.ParamByName(QStringLiteral("id_tabela_pcp")).SetAsFloat(ordem);

    // From here on Q_PreEtiqueta holds this pre-label's own row (none while it is in no lot).
    preEtiqueta.Close();
    preEtiqueta.ParamByName(QStringLiteral("ID_PRE_ETIQUETA")).SetAsFloat(idPreEtiqueta);
    preEtiqueta.ParamByName(QStringLiteral("ID_TABELA_PCP")).SetAsFloat(0);
    preEtiqueta.Open();
    QString amostra = QStringLiteral("N");
    double amostraAutomatica =
        preEtiqueta.FieldByName(QStringLiteral("AMOSTRA_AUTOMATICA")).AsFloat();
    QVariant dataSeparacao =
        preEtiqueta.FieldByName(QStringLiteral("DATA_SEPARACAO_AMOSTRA")).Value();
    QVariant usuarioSeparacao =
        preEtiqueta.FieldByName(QStringLiteral("USER_SEPARACAO_AMOSTRA")).Value();

    const double produzidoNoLote = lote.FieldByName(QStringLiteral("PESO_PRODUZIDO")).AsFloat();
    const bool completaOrdem = produzidoNoLote + vMediaPesoLiquido >= destino.quantidadeProduzir;
    if (destino.coleta) {
        bool eAmostra = (destino.coletaPrimeira == 1 && vSequenciaEtiqueta == 1) ||
                        (destino.coletaUltima == 1 && vUltimaCaixaLote) || completaOrdem;
        if (!eAmostra) {
            if (!destino.coletaAleatoria)
                vERRO = MensagemErro(ERROR_0018);
            else
                eAmostra = PosicaoSorteada(vSequenciaEtiqueta);
        }
        if (eAmostra) {
            amostra = QStringLiteral("S");
            amostraAutomatica = 1;
            dataSeparacao = DataHoraServidor();
            usuarioSeparacao = UsuarioAtual();
            vERRO = MensagemErro(ERROR_0020);
        }
    }
    const bool ultimaEtiqueta =
        lote.FieldByName(QStringLiteral("TOTAL_AMOSTRAS")).AsFloat() <= amostrasDoLote ||
        completaOrdem ||
        preEtiqueta.FieldByName(QStringLiteral("TOTAL_PESO_LIQUIDO")).AsFloat() + Peso_Gravar >
            lote.FieldByName(QStringLiteral("PESO_LIMITE_LOTE")).AsFloat();

    altera.ParamByName(QStringLiteral("AMOSTRA")).SetAsString(amostra);
    altera.ParamByName(QStringLiteral("AMOSTRA_AUTOMATICA")).SetAsFloat(amostraAutomatica);
    Atribui(altera, QStringLiteral("DATA_SEPARACAO_AMOSTRA"), dataSeparacao);
    Atribui(altera, QStringLiteral("USER_SEPARACAO_AMOSTRA"), usuarioSeparacao);
    altera.ParamByName(QStringLiteral("ULTIMA_ETIQUETA_LOTE")).SetAsFloat(ultimaEtiqueta ? 1 : 0);
    altera.ParamByName(QStringLiteral("ID_PRE_ETIQUETA")).SetAsFloat(idPreEtiqueta);
    altera.ExecSQL();
}
