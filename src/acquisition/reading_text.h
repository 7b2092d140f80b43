#pragma once

#include "error_codes.h"

#include <QString>

// The reading text every kind of line turns a reading into (positions from 1):
//   1-9   product code, digits zero-padded on the left
//   10-19 pre-label identifier, digits zero-padded on the left
//   20    temperature code, 21 line type, 22 not interpreted (carried)
//   23-24 piece count
//   25    separator (carried)
//   26-   weight in grams (decimal comma when not whole) followed by "g"
// and the suppliers' messages it is made from. Pure text routines: no database, no thread.
namespace TextoLeitura {

// The text with "0" characters added on the left up to the length; a text as long or longer is
// returned unchanged.
QString CompletaZeros(const QString& texto, int tamanho);
// A number as the shortest decimal text with the library's decimal comma (12340, 12340,5).
QString NumeroCurto(double valor);
// A number of a line's text, with a decimal comma or point; one that is no number throws
// std::invalid_argument (an unexpected failure of the cycle).
double Numero(const QString& texto);

// The fields the checks take from a reading text.
struct Campos {
    QString codigoProduto; // characters 1-9
    QString numeroCaixa;   // characters 10-19
    QString pecas;         // characters 23-24
    QString peso;          // characters 26 to the end, without its first "g"
};
Campos Desmonta(const QString& leitura);

// An "Aplipack" message (trimmed): characters 3-9 the pre-label's alphanumeric identifier,
// 11-16 the product code, 17-19 carried to the reading text's 22-24, 21-25 the net weight in kg
// with a decimal point. "NO LEIDO" anywhere: the supplier did not read the pre-label.
struct MensagemAplipack {
    bool naoLido = false;
    QString idAlfa;  // characters 3-9
    QString produto; // characters 11-16
    QString pecas;   // characters 17-19
    QString gramas;  // the weight × 1000 as the shortest decimal text; empty when no weight
};
// Throws std::invalid_argument when the weight is there but is no number.
MensagemAplipack DesmontaAplipack(const QString& mensagem);
// The reading text of a message whose pre-label was found; throws when the product code is no
// number.
QString MontaLeituraAplipack(const MensagemAplipack& m, const QString& preEtiqueta);

// The failure a "Torfresma" message reports ("ERRO1" ... "ERRO4" anywhere), or 0.
CodigoErro ErroTorfresma(const QString& mensagem);

} // namespace TextoLeitura
