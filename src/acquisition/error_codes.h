#pragma once

#include <QString>
#include <QVector>

// The error codes of the acquisition and their whole texts: the text is what the production log
// stores, the console's grid colours, an error label prints and the "Torfresma" line receives.
// Texts are never translated.
enum CodigoErro : int {
    ERROR_0001 = 1,
    ERROR_0002 = 2,
    ERROR_0003 = 3,
    ERROR_0004 = 4,
    ERROR_0005 = 5,
    ERROR_0006 = 6,
    ERROR_0007 = 7,
    ERROR_0008 = 8,
    ERROR_0009 = 9,
    ERROR_0010 = 10,
    ERROR_0011 = 11,
    ERROR_0012 = 12,
    ERROR_0013 = 13,
    ERROR_0014 = 14,
    ERROR_0015 = 15,
    ERROR_0016 = 16,
    ERROR_0017 = 17,
    ERROR_0018 = 18,
    ERROR_0019 = 19,
    ERROR_0020 = 20,
    ERROR_0021 = 21,
    ERROR_0022 = 22,
    ERROR_0023 = 23,
    ERROR_0024 = 24,
    ERROR_0025 = 25,
    ERROR_0026 = 26,
    ERROR_0027 = 27,
    ERROR_9992 = 9992,
    ERROR_9993 = 9993,
    ERROR_9994 = 9994,
    ERROR_9995 = 9995,
    ERROR_9996 = 9996,
    ERROR_9997 = 9997,
    ERROR_9998 = 9998,
    ERROR_9999 = 9999,
};

// The whole text of a code, e.g. "ERROR_0001: Não leitura de pré-etiqueta na balança". For
// ERROR_0019 and ERROR_0022, which carry values, the fixed part: use the two routines below.
QString MensagemErro(CodigoErro codigo);

// "ERROR_0019: Layout ... permitidos." + ": " + the barcode read.
QString MensagemErroCodigoBarras(const QString& codigoBarras);
// "ERROR_0022: Operação não permitida! A O.P ( " + order + " ), falta pesar " + remaining weight
// in the picture "#,##0.00" with the library's separators + " Kg, é necessário concluir a mesma!"
QString MensagemErroOrdemPendente(const QString& ordem, double restante);

// Every code in order with its text (the fixed part for ERROR_0019 and ERROR_0022).
const QVector<std::pair<CodigoErro, QString>>& TabelaCodigosErro();
