// Fuzz target: filling a label template with a row of any columns and values never crashes and
// never invents text: a template without "<<" comes back as it was, and with no columns every
// template comes back as it was. Input: the template, then column names and values, separated by
// NUL bytes; read both as Windows-1252 bytes and as UTF-8.

#include "labels/zpl_engine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> partes = bytes.split('\0');
    for (const bool utf8 : {false, true}) {
        auto texto = [utf8](const QByteArray& b) {
            return utf8 ? QString::fromUtf8(b) : QString::fromLatin1(b);
        };
        const QString modelo = texto(partes.first());
        QList<ColunaEtiqueta> colunas;
        for (qsizetype i = 1; i + 1 < partes.size(); i += 2)
            colunas.append({texto(partes.at(i)), texto(partes.at(i + 1))});
        const QString preenchido = PreencheModelo(modelo, colunas);
        if (!modelo.contains(QLatin1String("<<")) && preenchido != modelo)
            __builtin_trap();
        if (PreencheModelo(modelo, {}) != modelo)
            __builtin_trap();
    }
    return 0;
}
