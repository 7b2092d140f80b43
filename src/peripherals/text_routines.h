#pragma once

#include <QChar>
#include <QString>

// Text helpers of the peripheral routines. Numbers are read in the library's own number format
// (db::formatSettings()), never in the machine's locale.

// The characters 0 to 9 of the text, in order; everything else is dropped.
QString SomenteNumeros(const QString& texto);

// The number written in the text, or `padrao`. Converts only when the library's decimal
// separator is a comma: every "." (thousands point) is dropped first.
double TextoParaReal(const QString& texto, double padrao);

// Strict text-to-number conversion: blanks before and after, an optional sign, digits with at
// most one `separadorDecimal`, an optional exponent (E or e, optional sign, digits). Anything
// else, or a value out of range, fails and leaves `valor` untouched.
bool TextoParaNumero(const QString& texto, QChar separadorDecimal, long double& valor);

// The text without the blanks and control characters (codes up to 32) at both ends.
QString TrimTexto(const QString& texto);
