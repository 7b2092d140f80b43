/*
 * Converts reading texts and statement values for the cycle. A text that is no number, or a Null
 * date, becomes an exception instead of a silent zero.
 */
#include "reading_values.h"

#include "db/format.h"
#include "db/query.h"
#include "peripherals/text_routines.h"

#include <stdexcept>

namespace ValoresLeitura {

double Numero(const QString& texto) {
    long double valor = 0;
    if (!TextoParaNumero(texto, db::formatSettings().decimalSeparator, valor))
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor numérico válido").arg(texto).toStdString());
    return double(valor);
}

void Atribui(db::Query& consulta, const QString& parametro, const QVariant& valor) {
    // Reusing the parameter's own declared type lets callers bind values without knowing each
    // parameter's type.
    db::Param& p = consulta.ParamByName(parametro);
    p.SetValue(p.DataType(), valor);
}

double DataConhecida(const QVariant& data, const QString& qual) {
    if (data.isNull())
        throw std::runtime_error(
            QStringLiteral("Data de %1 da caixa não definida").arg(qual).toStdString());
    return data.toDouble();
}

} // namespace ValoresLeitura
