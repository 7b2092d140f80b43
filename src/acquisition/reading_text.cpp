/*
 * Slices supplier messages and reading texts at fixed offsets and rebuilds a reading text from an
 * Aplipack message, using only string operations and the library's number-to-text routine.
 * DesmontaAplipack feeds MontaLeituraAplipack, which adds the pre-label the caller found. Numero
 * is the one place a bad number becomes a std::invalid_argument.
 */
#include "reading_text.h"

#include "db/format.h"

#include <stdexcept>

namespace TextoLeitura {

QString CompletaZeros(const QString& texto, int tamanho) {
    if (texto.size() >= tamanho)
        return texto;
    return QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

QString NumeroCurto(double valor) {
    return db::floatToText(valor);
}

double Numero(const QString& texto) {
    QString normal = texto.trimmed();
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = normal.toDouble(&ok);
    // Only plain decimal numbers: no exponent, no infinity or NaN words.
    bool simples = !normal.isEmpty();
    for (const QChar c : std::as_const(normal)) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+'))
            simples = false;
    }
    if (!ok || !simples)
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor numérico válido").arg(texto).toStdString());
    return valor;
}

Campos Desmonta(const QString& leitura) {
    Campos c;
    c.codigoProduto = leitura.mid(0, 9);
    c.numeroCaixa = leitura.mid(9, 10);
    c.pecas = leitura.mid(22, 2);
    c.peso = leitura.mid(25);
    const qsizetype g = c.peso.indexOf(QLatin1Char('g'));
    if (g >= 0)
        c.peso.remove(g, 1);
    return c;
}

MensagemAplipack DesmontaAplipack(const QString& mensagem) {
    MensagemAplipack m;
    m.naoLido = mensagem.contains(QLatin1String("NO LEIDO"));
    if (m.naoLido)
        return m;
    // An offset past the end of a short message gives an empty field rather than an error, so only
    // the weight can make this parse throw.
    m.idAlfa = mensagem.mid(2, 7);
    m.produto = mensagem.mid(10, 6);
    m.pecas = mensagem.mid(16, 3);
    const QString peso = mensagem.mid(20, 5);
    if (!peso.isEmpty())
        m.gramas = NumeroCurto(Numero(peso) * 1000);
    return m;
}

QString MontaLeituraAplipack(const MensagemAplipack& m, const QString& preEtiqueta) {
    // Product "001234" becomes "000001234", and pre-label "12345" becomes "0000012345". "R1" fills
    // positions 20-21 and the three carried characters fill 22-24, so '%' lands on the separator
    // at 25. A pre-label longer than ten characters is not cut, so it shifts every later position.
    return CompletaZeros(NumeroCurto(Numero(m.produto)), 9) + CompletaZeros(preEtiqueta, 10) +
           QStringLiteral("R1") + m.pecas + QLatin1Char('%') + m.gramas + QLatin1Char('g');
}

// The first match in this order wins: a message containing both "ERRO1" and "ERRO3" reports
// ERROR_0024.
CodigoErro ErroTorfresma(const QString& mensagem) {
    if (mensagem.contains(QLatin1String("ERRO1")))
        return ERROR_0024;
    if (mensagem.contains(QLatin1String("ERRO2")))
        return ERROR_0025;
    if (mensagem.contains(QLatin1String("ERRO3")))
        return ERROR_0026;
    if (mensagem.contains(QLatin1String("ERRO4")))
        return ERROR_0027;
    return CodigoErro(0);
}

} // namespace TextoLeitura
