// The production log of the acquisition (korva_pcp.producao_automatica): one row per reading at
// least, a success, error, failure or label-failure row; and the error step of a turn.

#include "acquisition_thread.h"
#include "db/format.h"
#include "error_codes.h"
#include "line_kinds.h"

#include <cmath>
#include <stdexcept>

namespace {

// Binds a number when there is one, else Null.
QVariant numeroOuNulo(bool ha, double valor) {
    return ha ? QVariant(valor) : QVariant();
}

} // namespace

double TThreadLeitura::NovaChaveLog() {
    Q_Aux->Close();
    Q_Aux->SetSQL(QStringLiteral(
        " select korva_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    Q_Aux->Open();
    return Q_Aux->FieldByName(QStringLiteral("id_producao_automatica")).AsFloat();
}

namespace {

// The row's values; Null where a value is not set.
struct LinhaLog {
    double chave = 0;
    QVariant linha, preEtiqueta, loteEntrada, dataProducao, ordem;
    QString stringPlc, mensagem;
};

// The widths of the log's text columns.
constexpr qsizetype LarguraStringPlc = 200;
constexpr qsizetype LarguraMensagemErro = 4000;

void Insere(db::Query& q, const LinhaLog& l) {
    q.Close();
    q.ParamByName(QStringLiteral("id_producao_automatica")).SetValue(db::FieldType::Float, l.chave);
    q.ParamByName(QStringLiteral("id_linha_producao")).SetValue(db::FieldType::Float, l.linha);
    q.ParamByName(QStringLiteral("id_pre_etiqueta")).SetValue(db::FieldType::Float, l.preEtiqueta);
    q.ParamByName(QStringLiteral("id_lote_entrada")).SetValue(db::FieldType::Float, l.loteEntrada);
    q.ParamByName(QStringLiteral("data_producao"))
        .SetValue(db::FieldType::DateTime, l.dataProducao);
    // A line may send a text longer than the log's columns: it is kept as far as they hold, so
    // that the reading keeps its row.
    q.ParamByName(QStringLiteral("string_plc")).SetAsString(l.stringPlc.left(LarguraStringPlc));
    q.ParamByName(QStringLiteral("mensagem_erro"))
        .SetAsString(l.mensagem.left(LarguraMensagemErro));
    q.ParamByName(QStringLiteral("id_tabela_pcp")).SetValue(db::FieldType::Float, l.ordem);
    q.ExecSQL();
}

// A text of digits as a number; a text that is no number is a failure of the cycle.
double ComoNumero(const QString& texto) {
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um número válido").arg(texto).toStdString());
    return valor;
}

} // namespace

void TThreadLeitura::GravaLinhaSucesso() {
    LinhaLog l;
    l.chave = NovaChaveLog();
    l.linha = vLinhaProducao;
    l.preEtiqueta = ComoNumero(FNumeroCaixa);
    l.loteEntrada = vIdLoteEntrada;
    l.dataProducao = data_producao;
    l.stringPlc = FRetorno;
    l.mensagem = QStringLiteral("Gerado Lote Entrada");
    l.ordem = numero_op.isEmpty() ? QVariant() : QVariant(ComoNumero(numero_op));
    Insere(*Q_InsereProducao_Automatica, l);
}

namespace {

// The columns an error, failure and label-failure row share. The production date goes as a
// date only (it is written as a day/month/year text).
void ValoresDeErro(LinhaLog& l, double vIdLoteEntrada, const QVariant& data_producao,
                   const QString& numero_op) {
    l.loteEntrada = numeroOuNulo(vIdLoteEntrada > 0, vIdLoteEntrada);
    l.dataProducao =
        data_producao.isNull() ? QVariant() : QVariant(std::floor(data_producao.toDouble()));
    l.ordem = numero_op.isEmpty() ? QVariant() : QVariant(ComoNumero(numero_op));
}

} // namespace

void TThreadLeitura::PassoErro() {
    if (vEsteira == QLatin1String("Asuan") || vEsteira == QLatin1String("Torfresma"))
        FStringAnterior = FRetorno;
    LinhaLog l;
    l.chave = NovaChaveLog();
    if (vLinhaProducao != 0) {
        l.linha = vLinhaProducao;
    } else {
        std::lock_guard lock(Estado()->SecaoDados);
        l.linha = Estado()->Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).Value();
    }
    if (!FNumeroCaixa.isEmpty() && vERRO != MensagemErro(ERROR_0004))
        l.preEtiqueta = ComoNumero(FNumeroCaixa);
    ValoresDeErro(l, vIdLoteEntrada, data_producao, numero_op);
    l.stringPlc = FRetorno;
    l.mensagem = vERRO;
    Insere(*Q_InsereProducao_Automatica, l);
    if (vImprimiEtiquetaErro == 1)
        ImpressaoErro(1, db::floatToText(l.chave), idioma_padrao.toDouble());
    if (vEsteira == QLatin1String("Torfresma"))
        RespondeLinha(QStringLiteral("400: ") + vERRO);
    NaThreadPrincipal(&TThreadLeitura::Aguardando);
    NaThreadPrincipal(&TThreadLeitura::ExecutaBotaoAtualizar);
}

void TThreadLeitura::GravaLinhaFalha() {
    LinhaLog l;
    l.chave = NovaChaveLog();
    l.linha = vLinhaProducao;
    // A pre-label that is no number (the failure may come from it) is written as Null: the
    // reading keeps its row, with the text read in string_plc.
    bool numero = false;
    const double preEtiqueta = FNumeroCaixa.trimmed().toDouble(&numero);
    if (!FNumeroCaixa.isEmpty() && numero)
        l.preEtiqueta = preEtiqueta;
    l.loteEntrada = numeroOuNulo(vIdLoteEntrada > 0, vIdLoteEntrada);
    l.dataProducao =
        data_producao.isNull() ? QVariant() : QVariant(std::floor(data_producao.toDouble()));
    bool ordem = false;
    const double numeroOrdem = numero_op.trimmed().toDouble(&ordem);
    if (ordem)
        l.ordem = numeroOrdem;
    l.stringPlc = FRetorno;
    l.mensagem = vERRO;
    Insere(*Q_InsereProducao_Automatica, l);
}

void TThreadLeitura::GravaLinhaFalhaEtiqueta() {
    LinhaLog l;
    l.chave = NovaChaveLog();
    l.linha = vLinhaProducao;
    l.preEtiqueta = ComoNumero(FNumeroCaixa);
    ValoresDeErro(l, vIdLoteEntrada, data_producao, numero_op);
    l.stringPlc = FRetorno;
    l.mensagem = vERRO;
    Insere(*Q_InsereProducao_Automatica, l);
}

void TThreadLeitura::RespondeLinha(const QString& resposta) {
    if (linha_)
        linha_->Responde(resposta);
}
