// Fuzz target: the label preview draws any text without failing, within its bounds: every
// picture it gives is valid and no larger than the preview's limit for one text. The first byte
// picks the printer resolution; the rest is the ZPL.

#include "labels/zpl_preview.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run (never destroyed), as the font caches it owns are.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const int resolucoes[] = {203, 300, 600, 96};
    const int dpi = resolucoes[data[0] % 4];
    const QByteArray zpl(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    qint64 pixels = 0;
    for (const QImage& imagem : RenderizaEtiquetasZpl(zpl, dpi)) {
        if (imagem.isNull())
            __builtin_trap();
        pixels += qint64(imagem.width()) * imagem.height();
    }
    if (pixels > 64LL * 1024 * 1024)
        __builtin_trap();
    return 0;
}
