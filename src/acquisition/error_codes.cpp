/*
 * Keeps each acquisition error code with its fixed text in one ordered table, built once on first
 * use. MensagemErro looks a code up through a hash derived lazily from that table. The two message
 * routines append their values to the fixed parts of ERROR_0019 and ERROR_0022, so callers never
 * assemble those texts themselves.
 */
#include "error_codes.h"

#include "db/format.h"

#include <QHash>

// A function-local static is initialised once, on the first call, and C++ guarantees that even
// when several threads call it. The table is listed in ascending code order and holds one text per
// code.
const QVector<std::pair<CodigoErro, QString>>& TabelaCodigosErro() {
    static const QVector<std::pair<CodigoErro, QString>> tabela = {
        {ERROR_0001, QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança")},
        {ERROR_0002, QStringLiteral("ERROR_0002: Não leitura de peso na balança")},
        {ERROR_0003, QStringLiteral("ERROR_0003: Peso fora do range ou diferente com o primário")},
        {ERROR_0004,
         QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)")},
        {ERROR_0005,
         QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)")},
        {ERROR_0006, QStringLiteral("ERROR_0006: Código sem ordem de produção")},
        {ERROR_0007, QStringLiteral("ERROR_0007: Peso médio não coincide com pesagem")},
        {ERROR_0008, QStringLiteral("ERROR_0008: Peso abaixo do permitido")},
        {ERROR_0009, QStringLiteral("ERROR_0009: Peso acima do permitido")},
        {ERROR_0010, QStringLiteral("ERROR_0010: Não leitura de quantidade de peças")},
        {ERROR_0011, QStringLiteral("ERROR_0011: Quantidade de peças abaixo do permitido")},
        {ERROR_0012, QStringLiteral("ERROR_0012: Quantidade de peças acima do permitido")},
        {ERROR_0013, QStringLiteral("ERROR_0013: Quantidade de OP acima do permitido")},
        {ERROR_0014, QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence "
                                    "a linha automática")},
        {ERROR_0015, QStringLiteral("ERROR_0015: Utilização de peso padrão fora do limite mínimo "
                                    "e máximo permitidos")},
        {ERROR_0016, QStringLiteral("ERROR_0016: Item já concluído!")},
        {ERROR_0017, QStringLiteral("ERROR_0017: Quantidade de peça informada ultrapassou a "
                                    "quantidade restante possível em relação a matéria prima que "
                                    "entrou na produção!")},
        {ERROR_0018, QStringLiteral("ERROR_0018: Coleta de amostra não realizada!")},
        {ERROR_0019, QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de "
                                    "caracteres permitidos.")},
        {ERROR_0020, QStringLiteral("ERROR_0020: Caixa selecionada para amostra.")},
        {ERROR_0021, QStringLiteral("ERROR_0021: Esta O.P já atingiu a quantidade de peso "
                                    "programada para este produto!")},
        {ERROR_0022, QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ")},
        {ERROR_0023, QStringLiteral("ERROR_0023: Não leitura de pré-etiqueta na Aplipack")},
        {ERROR_0024, QStringLiteral("ERROR_0024: Timeout do leitor (ERRO1) Torfresma")},
        {ERROR_0025, QStringLiteral("ERROR_0025: Falha na leitura (ERRO2) Torfresma")},
        {ERROR_0026, QStringLiteral("ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma")},
        {ERROR_0027, QStringLiteral("ERROR_0027: Falha balança (ERRO4) Torfresma")},
        {ERROR_9992, QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira")},
        {ERROR_9993, QStringLiteral("ERROR_9993: Erro ao montar estrutura de leitura: Quantidade "
                                    "de tag's divergente")},
        {ERROR_9994,
         QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros")},
        {ERROR_9995,
         QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada")},
        {ERROR_9996, QStringLiteral("ERROR_9996: Tag referente ao identificador de leitura "
                                    "divergente ou não parametrizada")},
        {ERROR_9997, QStringLiteral("ERROR_9997: Tag referente aos dados da balança divergente ou "
                                    "não parametrizada")},
        {ERROR_9998, QStringLiteral("ERROR_9998: Tag referente a confirmação de leitura divergente "
                                    "ou não parametrizada")},
        {ERROR_9999, QStringLiteral("ERROR_9999: Erro geral")},
    };
    return tabela;
}

QString MensagemErro(CodigoErro codigo) {
    // The hash is filled from TabelaCodigosErro on the first call of MensagemErro. The table
    // therefore remains the only place where codes and texts are written.
    static const QHash<int, QString> porCodigo = [] {
        QHash<int, QString> h;
        for (const auto& [c, texto] : TabelaCodigosErro())
            h.insert(c, texto);
        return h;
    }();
    // QHash::value returns an empty QString for a code that is not in the table, for example
    // CodigoErro(28).
    return porCodigo.value(codigo);
}

QString MensagemErroCodigoBarras(const QString& codigoBarras) {
    // For example, the barcode "ABC" gives "ERROR_0019: Layout de etiqueta com diferença no
    // tamanho de caracteres permitidos.: ABC".
    return MensagemErro(ERROR_0019) + QStringLiteral(": ") + codigoBarras;
}

// For example, order "15" with 1234.5 remaining gives "ERROR_0022: Operação não permitida! A O.P (
// 15 ), falta pesar " followed by 1234.5 printed with two decimals and thousands grouping, then "
// Kg, é necessário concluir a mesma!".
QString MensagemErroOrdemPendente(const QString& ordem, double restante) {
    return MensagemErro(ERROR_0022) + ordem + QStringLiteral(" ), falta pesar ") +
           db::formatFloat(QStringLiteral("#,##0.00"), restante) +
           QStringLiteral(" Kg, é necessário concluir a mesma!");
}
