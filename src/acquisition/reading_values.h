#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Query;
}

// Values of a reading and of the thread's statements, converted the way the cycle needs them.
namespace ValoresLeitura {

// The number written in a text of the reading, in the library's number format (decimal comma,
// blanks around it allowed). A text that is no number (an empty one included) is a failure of
// the cycle: std::invalid_argument with a Portuguese message.
double Numero(const QString& texto);

// Assigns the value to the statement's parameter in the type the parameter was declared with
// (the console's statements declare every parameter); Null binds NULL.
void Atribui(db::Query& consulta, const QString& parametro, const QVariant& valor);

// A date-time number that must be known: a Null date is a failure of the cycle
// (std::runtime_error naming `qual`, e.g. "produção").
double DataConhecida(const QVariant& data, const QString& qual);

} // namespace ValoresLeitura
