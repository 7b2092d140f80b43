/*
 * Small text helpers: keeping only digits, a strict number parser, a conversion for the comma
 * format, and trimming. TextoParaNumero checks the whole grammar itself and rebuilds the number
 * with a dot and a lowercase e before passing it to std::from_chars, so the machine's locale never
 * affects the result. TextoParaReal adds removal of thousands points on top of it.
 */
#include "text_routines.h"

#include "db/format.h"

#include <charconv>
#include <string>
#include <system_error>

QString SomenteNumeros(const QString& texto) {
    QString numeros;
    // The result is never longer than the input, so one reservation is enough.
    numeros.reserve(texto.size());
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            numeros += c;
    }
    return numeros;
}

bool TextoParaNumero(const QString& texto, QChar separadorDecimal, long double& valor) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    // Only plain spaces are trimmed here, not tabs or control characters as TrimTexto does.
    while (inicio < fim && texto.at(inicio) == QLatin1Char(' '))
        ++inicio;
    while (fim > inicio && texto.at(fim - 1) == QLatin1Char(' '))
        --fim;

    // Rebuilt in the one form std::from_chars reads, after checking the whole grammar here.
    std::string numero;
    numero.reserve(size_t(fim - inicio) + 1);
    qsizetype i = inicio;
    // The sign is kept aside and applied after conversion, so from_chars sees only unsigned text.
    // This lets a leading "+" through as well.
    bool negativo = false;
    if (i < fim && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-'))) {
        negativo = texto.at(i) == QLatin1Char('-');
        ++i;
    }
    int digitos = 0;
    bool separador = false;
    for (; i < fim; ++i) {
        const QChar c = texto.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            numero += char(c.unicode());
            ++digitos;
        } else if (c == separadorDecimal && !separador) {
            numero += '.';
            separador = true;
        } else {
            break;
        }
    }
    // A lone sign or separator, such as "-" or ",", has no digits and fails.
    if (digitos == 0)
        return false;
    if (i < fim && (texto.at(i) == QLatin1Char('E') || texto.at(i) == QLatin1Char('e'))) {
        numero += 'e';
        ++i;
        if (i < fim && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-'))) {
            numero += char(texto.at(i).unicode());
            ++i;
        }
        int digitosExpoente = 0;
        for (; i < fim && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9'); ++i) {
            numero += char(texto.at(i).unicode());
            ++digitosExpoente;
        }
        // An exponent marker with no digits, as in "12E" or "12E+", fails instead of being read as
        // 12.
        if (digitosExpoente == 0)
            return false;
    }
    if (i != fim)
        return false;

    long double lido = 0;
    const auto [fimLido, erro] =
        std::from_chars(numero.data(), numero.data() + numero.size(), lido);
    // A value out of range, or text that from_chars does not consume completely, fails here before
    // valor is written.
    if (erro != std::errc() || fimLido != numero.data() + numero.size())
        return false;
    valor = negativo ? -lido : lido;
    return true;
}

double TextoParaReal(const QString& texto, double padrao) {
    // Unless the library's separator is a comma, nothing is converted and the default comes back.
    if (db::formatSettings().decimalSeparator != QLatin1Char(','))
        return padrao;
    QString semPontos = texto;
    // Every dot is dropped, wherever it is: "1.234,5" becomes "1234,5" and then 1234.5, and "1.2"
    // becomes 12.
    semPontos.remove(QLatin1Char('.'));
    long double valor = 0;
    if (!TextoParaNumero(semPontos, QLatin1Char(','), valor))
        return padrao;
    return double(valor);
}

QString TrimTexto(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    // Codes up to 32 cover the space, tab, CR, LF and the other control characters.
    while (inicio < fim && texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 32)
        --fim;
    return texto.mid(inicio, fim - inicio);
}
