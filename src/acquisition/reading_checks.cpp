// The checks of a reading text, in their order: product code, pre-label, the pre-label not yet
// used, the pre-label and its line, the line, the not-collected sample, weight, pieces, the
// line's process and origin, the storage location, the order lookup (order_lookup.cpp), the
// piece limits, the net weight and its limits, the raw-material pieces. The first check that
// fails sets vERRO and the later ones do not run; the sample check runs after the pre-label was
// found even when the line check failed, and its message then replaces the line's.

#include "acquisition_thread.h"
#include "common/u_korva.h"
#include "db/format.h"
#include "error_codes.h"
#include "line_kinds.h"
#include "peripherals/text_routines.h"
#include "reading_text.h"
#include "reading_values.h"

using ValoresLeitura::Numero;

namespace {

// Positions of the reading text (from 0): product code, pre-label, pieces, weight.
constexpr qsizetype InicioProduto = 0, TamanhoProduto = 9;
constexpr qsizetype InicioPreEtiqueta = 9, TamanhoPreEtiqueta = 10;
constexpr qsizetype InicioPecas = 22, TamanhoPecas = 2;
constexpr qsizetype InicioPeso = 25;

// The origin code of the line's process type; an unknown type leaves the origin as it was.
QString OrigemDoProcesso(const QString& tipoProcesso, const QString& origemAtual) {
    static const char* const tabela[][2] = {
        {"D", "P"}, {"E", "E"}, {"M", "M"}, {"I", "I"}, {"T", "T"}};
    for (const auto& par : tabela) {
        if (tipoProcesso == QLatin1String(par[0]))
            return QLatin1String(par[1]);
    }
    return origemAtual;
}

} // namespace

void TThreadLeitura::VerificaLeitura() {
    // 1. Product code: the first nine characters as a number, written as its shortest text.
    if (vERRO.isEmpty()) {
        FCodigoProduto =
            TextoLeitura::NumeroCurto(Numero(FRetorno.mid(InicioProduto, TamanhoProduto)));
        if (FCodigoProduto.isEmpty() || FCodigoProduto == QLatin1String("0"))
            vERRO = MensagemErro(ERROR_0001);
    }
    // 2. Pre-label identifier.
    if (vERRO.isEmpty()) {
        FNumeroCaixa = FRetorno.mid(InicioPreEtiqueta, TamanhoPreEtiqueta);
        if (FNumeroCaixa.isEmpty() || FNumeroCaixa == QLatin1String("0000000000"))
            vERRO = MensagemErro(ERROR_0001);
    }
    // 3. The pre-label has no box in the production log yet.
    bool preEtiquetaLivre = false;
    if (vERRO.isEmpty()) {
        Q_Aux->Close();
        Q_Aux->SetSQL(QStringLiteral(
            "select id_lote_entrada from korva_pcp.producao_automatica where id_pre_etiqueta = "
            ":id_pre_etiqueta and id_lote_entrada is not null"));
        Q_Aux->ParamByName(QStringLiteral("id_pre_etiqueta"))
            .SetAsFloat(TextoParaReal(FNumeroCaixa, 0));
        Q_Aux->Open();
        if (!Q_Aux->IsEmpty())
            vERRO = MensagemErro(ERROR_0005);
        else
            preEtiquetaLivre = true;
    }
    if (preEtiquetaLivre) {
        // 4. The pre-label and its line.
        Q_Aux->Close();
        Q_Aux->SetSQL(QStringLiteral(
            "select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra, "
            "l.codigo_empresa from korva_pcp.pre_Etiqueta pe, korva_pcp.linha_producao l where "
            "l.id_linha_producao = pe.id_linha_producao and pe.id_pre_etiqueta = "
            ":id_pre_etiqueta"));
        Q_Aux->ParamByName(QStringLiteral("id_pre_etiqueta"))
            .SetAsFloat(TextoParaReal(FNumeroCaixa, 0));
        Q_Aux->Open();
        const bool encontrada = !Q_Aux->IsEmpty();
        const QString amostra = Q_Aux->FieldByName(QStringLiteral("amostra")).AsString();
        const bool coletada = !Q_Aux->FieldByName(QStringLiteral("data_coleta_amostra")).IsNull();
        if (!encontrada) {
            vERRO = MensagemErro(ERROR_0004);
        } else {
            vLinhaProducao = Q_Aux->FieldByName(QStringLiteral("id_linha_producao")).AsInteger();
            empresaDaLinha = Q_Aux->FieldByName(QStringLiteral("codigo_empresa")).Value();
        }
        // 5. The line: active, automated, of an allowed company, for a user of the lines.
        if (vERRO.isEmpty()) {
            Q_LinhaProducao->Close();
            Q_LinhaProducao->ParamByName(QStringLiteral("id_linha_producao"))
                .SetAsFloat(vLinhaProducao);
            Q_LinhaProducao->Open();
            if (Q_LinhaProducao->IsEmpty())
                vERRO = MensagemErro(ERROR_0014);
            else
                vImprimiEtiquetaErro =
                    Q_LinhaProducao->FieldByName(QStringLiteral("imprime_etiqueta_erro"))
                        .AsInteger();
        }
        // 6. A pre-label chosen as a sample must have been collected (even on a refused line).
        if (encontrada && amostra == QLatin1String("S") && !coletada)
            vERRO = MensagemErro(ERROR_0018);
    }
    // 7. Weight: grams after position 25, without the first "g".
    if (vERRO.isEmpty()) {
        FPeso = FRetorno.mid(InicioPeso);
        const qsizetype g = FPeso.indexOf(QLatin1Char('g'));
        if (g >= 0)
            FPeso.remove(g, 1);
        long double gramas = 0;
        Peso_Gravar = TextoParaNumero(FPeso, db::formatSettings().decimalSeparator, gramas)
                          ? double(gramas) / 1000
                          : 0;
        if (Peso_Gravar <= 0)
            vERRO = MensagemErro(ERROR_0002);
    }
    // 8. Pieces ("Asuan" lines must send them).
    if (vERRO.isEmpty()) {
        FPecas = FRetorno.mid(InicioPecas, TamanhoPecas);
        if (vEsteira == QLatin1String("Asuan") &&
            (FPecas.isEmpty() || FPecas == QLatin1String("00")))
            vERRO = MensagemErro(ERROR_0010);
    }
    // 9. The line's process and the origin code.
    if (vERRO.isEmpty()) {
        Operacao = Q_LinhaProducao->FieldByName(QStringLiteral("tipo_processo")).AsString();
        v_origem = Operacao;
        Origem = OrigemDoProcesso(Operacao, Origem);
    }
    // 10. Storage location.
    if (vERRO.isEmpty())
        codigo_almoxarifado = LocalDeArmazenagem();
    // 11.
    if (vERRO.isEmpty()) {
        producao = false;
        reprocessa = false;
        reimpressao = false;
    }
    // 12. Yield switch of the installation.
    if (vERRO.isEmpty() &&
        (utiliza_rendimento.isNull() || utiliza_rendimento.toString().isEmpty())) {
        const QVariant rendimento = ValorConfiguracao(QStringLiteral("utiliza_rendimento"));
        utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
    }
    // 13. The production order.
    if (vERRO.isEmpty())
        CarregaOrdemProducao(FCodigoProduto);
    // 14. Piece limits.
    if (vERRO.isEmpty()) {
        const double pecas = Numero(FPecas);
        if (pecas < peca_minima)
            vERRO = MensagemErro(ERROR_0011);
        else if (pecas > peca_maxima)
            vERRO = MensagemErro(ERROR_0012);
    }
    // 15. Net weight: within the standard weight's range (then registered as the standard net
    // weight), or within the limits; equal to a limit is allowed.
    if (vERRO.isEmpty()) {
        Peso_Gravar = Peso_Gravar - p_tara;
        db::Query& detalhes = *Q_DetalhesProduto;
        if (detalhes.FieldByName(QStringLiteral("permite_peso_padrao")).AsInteger() == 1 &&
            detalhes.FieldByName(QStringLiteral("tipo_peso_padrao")).AsString() ==
                QLatin1String("V")) {
            const double padrao = detalhes.FieldByName(QStringLiteral("peso_liquido")).AsFloat();
            vPesoPadraoReal = Peso_Gravar;
            pesopadraoMinimo =
                padrao -
                detalhes.FieldByName(QStringLiteral("variacao_peso_padrao_minimo")).AsFloat();
            pesopadraoMaximo =
                padrao +
                detalhes.FieldByName(QStringLiteral("variacao_peso_padrao_maximo")).AsFloat();
            if (Peso_Gravar < pesopadraoMinimo || Peso_Gravar > pesopadraoMaximo)
                vERRO = MensagemErro(ERROR_0015);
            else
                Peso_Gravar = padrao;
        } else if (Peso_Gravar < peso_minimo) {
            vERRO = MensagemErro(ERROR_0008);
        } else if (Peso_Gravar > peso_maximo) {
            vERRO = MensagemErro(ERROR_0009);
        }
    }
    // 16. Pieces still available from the raw material that entered production.
    if (vERRO.isEmpty() && !FCodigoProduto.trimmed().isEmpty() && utilizaControlePC) {
        Q_ValidarEtiqueta->Close();
        Q_ValidarEtiqueta->ParamByName(QStringLiteral("CODIGO_PRODUTO"))
            .SetAsString(FCodigoProduto.trimmed());
        ValoresLeitura::Atribui(
            *Q_ValidarEtiqueta, QStringLiteral("ID_ITEM_TABELA_PCP"),
            Q_DetalhesProduto->FieldByName(QStringLiteral("id_item_tabela_pcp")).Value());
        Q_ValidarEtiqueta->Open();
        if (Numero(FPecas) >
            Q_ValidarEtiqueta->FieldByName(QStringLiteral("QUANTIDADE_PC_RESTANTE")).AsFloat())
            vERRO = MensagemErro(ERROR_0017);
    }
}

QVariant TThreadLeitura::LocalDeArmazenagem() {
    double doProcesso = 0;
    {
        std::lock_guard lock(Estado()->SecaoDados);
        doProcesso =
            Estado()->Q_Processo.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsFloat();
    }
    if (doProcesso > 0)
        return doProcesso;
    const QVariant daLinha =
        Q_LinhaProducao->FieldByName(QStringLiteral("codigo_almoxarifado_producao")).Value();
    if (!daLinha.isNull())
        return daLinha;
    // No order search ran yet in this run: nothing to take it from.
    if (!Q_OrdemProducao->Active())
        return QVariant();
    return Q_OrdemProducao->FieldByName(QStringLiteral("codigo_almoxarifado")).Value();
}
