// Fuzz target: whatever a line sends — the "Aplipack" and "Torfresma" messages and the reading
// text the checks take apart — is handled without crashing: a text that is no number may only
// fail with std::invalid_argument (the cycle's unexpected-failure path).

#include "acquisition/reading_text.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // What the sockets hand over: 8-bit text; and the same bytes read as UTF-8.
    for (const QString& texto : {QString::fromLatin1(bytes), QString::fromUtf8(bytes)}) {
        const QString mensagem = texto.trimmed();
        (void)TextoLeitura::ErroTorfresma(mensagem);
        try {
            const TextoLeitura::MensagemAplipack m = TextoLeitura::DesmontaAplipack(mensagem);
            if (!m.naoLido) {
                const QString leitura = TextoLeitura::MontaLeituraAplipack(m, QStringLiteral("55"));
                if (leitura.isEmpty() || !leitura.endsWith(QLatin1Char('g')))
                    __builtin_trap();
            }
        } catch (const std::invalid_argument&) {
        }
        const TextoLeitura::Campos c = TextoLeitura::Desmonta(texto);
        if (c.codigoProduto.size() > 9 || c.numeroCaixa.size() > 10 || c.pecas.size() > 2)
            __builtin_trap();
        for (const QString* campo : {&c.codigoProduto, &c.numeroCaixa, &c.pecas, &c.peso}) {
            try {
                (void)TextoLeitura::Numero(*campo);
            } catch (const std::invalid_argument&) {
            }
        }
        (void)TextoLeitura::CompletaZeros(c.numeroCaixa, 10);
    }
    return 0;
}
