/*
 * Converts between QString and Windows-1252 bytes. Both directions share Faixa80, which gives the
 * character of each byte 0x80-0x9F; every other byte stands for the Unicode character of the same
 * number.
 */
#include "windows1252.h"

namespace {

// The characters of the bytes 0x80-0x9F; 0 where the code page has none.
constexpr char16_t Faixa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray ParaWindows1252(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        // Controls U+0080-U+009F, characters beyond U+00FF missing from the table, and each half
        // of a surrogate pair all end as '?'.
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (Faixa80[i] != 0 && Faixa80[i] == u) {
                byte = char(0x80 + i);
                break;
            }
        }
        bytes.append(byte);
    }
    return bytes;
}

QString DeWindows1252(const QByteArray& bytes) {
    QString texto;
    texto.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // The five bytes with no character become U+FFFD, which ParaWindows1252 writes back as
        // '?'.
        if (u >= 0x80 && u <= 0x9F && Faixa80[u - 0x80] != 0)
            texto.append(QChar(Faixa80[u - 0x80]));
        else if (u >= 0x80 && u <= 0x9F)
            texto.append(QChar(0xFFFD));
        else
            texto.append(QChar(u));
    }
    return texto;
}
