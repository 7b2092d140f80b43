// The ZPL preview: a small interpreter of the label commands the plant's layouts use, drawing on
// a QImage at the printer's resolution.

#include "zpl_preview.h"

#include "common/app_error.h"
#include "common/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <zint.h>

namespace {

// Bounds that keep any input drawable in reasonable memory and time.
constexpr int MaiorDimensao = 6000;    // dots of a label side
// Bounds positions given by ^FO, ^FT and ^LH; a position past the label's edge is simply drawn
// outside the picture.
constexpr int MaiorCoordenada = 32000; // dots of a position
constexpr int MaiorFonte = 2000;       // dots of a character
// Caps the line count of ^FB, and LinhasDoBloco stops collecting lines once it has this many.
constexpr int MaioresLinhasBloco = 200;
// Counts the pixels of every picture one call draws, not one label. A 4 by 6 inch label at 203 dpi
// is 812 x 1218 = 989,016 pixels, so 67 of them fit and the 68th and later are not drawn.
constexpr qint64 MaisPixels = 64LL * 1024 * 1024; // of all the labels of one text

int Limita(int valor, int minimo, int maximo) {
    return std::clamp(valor, minimo, maximo);
}

struct Comando {
    QByteArray codigo;     // two characters, upper case ("FO", "A0", "XA" ...)
    QByteArray parametros; // the text up to the next command, without CR and LF
};

// Splits a ZPL text into its commands. Field data (^FD, ^FV) and comments (^FX) run to the next
// caret, so a tilde inside them is text; every other command also ends at a tilde. Printers
// ignore CR and LF, and so does this.
QList<Comando> Comandos(const QByteArray& zpl) {
    // Example: "^XA^FO10,20^ADN,36,20^FDHi~x^FS^XZ" gives XA, FO "10,20", AD "N,36,20", FD "Hi~x",
    // FS and XZ.
    QList<Comando> lista;
    const qsizetype n = zpl.size();
    qsizetype i = 0;
    // Text before the first caret or tilde belongs to no command and is skipped.
    while (i < n && zpl[i] != '^' && zpl[i] != '~')
        ++i;
    while (i < n) {
        // The prefix character is not kept, so a tilde command is handled like the caret command
        // with the same two letters.
        ++i; // the caret or tilde
        Comando c;
        // A CR or LF between the prefix and the code is skipped without counting as one of the two
        // letters; near the end of the text the code may come out shorter.
        for (int k = 0; k < 2 && i < n; ++k, ++i) {
            const char ch = zpl[i];
            if (ch == '\r' || ch == '\n') {
                --k;
                continue;
            }
            // Upper-cased, so "^fo" and "^FO" are the same command.
            c.codigo += char(std::toupper(static_cast<unsigned char>(ch)));
        }
        const bool dados = c.codigo == "FD" || c.codigo == "FV" || c.codigo == "FX";
        while (i < n && zpl[i] != '^' && (dados || zpl[i] != '~')) {
            if (zpl[i] != '\r' && zpl[i] != '\n')
                c.parametros += zpl[i];
            ++i;
        }
        lista.append(c);
    }
    return lista;
}

// An empty parameter reads as missing both in Inteiro and in Letra.
QList<QByteArray> Campos(const QByteArray& parametros) {
    return parametros.split(',');
}

// The n-th parameter as a whole number, or `padrao` when it is missing or not a number.
int Inteiro(const QList<QByteArray>& campos, int n, int padrao) {
    // Decimals are accepted and cut toward zero: "12.7" gives 12, "abc" gives `padrao`, "1e9"
    // gives 1000000, since the clamp keeps the int conversion in range.
    if (n >= campos.size())
        return padrao;
    bool ok = false;
    const double v = campos[n].trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return padrao;
    return int(std::clamp(v, -1e6, 1e6));
}

// The first non-blank character, upper-cased: " y" gives 'Y'.
char Letra(const QList<QByteArray>& campos, int n, char padrao) {
    if (n >= campos.size() || campos[n].trimmed().isEmpty())
        return padrao;
    return char(std::toupper(static_cast<unsigned char>(campos[n].trimmed().at(0))));
}

// Degrees for QPainter::rotate, which turns clockwise on the image's y-down axes; 'N' and any
// unknown letter give 0.
qreal Rotacao(char orientacao) {
    switch (orientacao) {
    case 'R':
        return 90;
    case 'I':
        return 180;
    case 'B':
        return 270;
    default:
        return 0;
    }
}

// A height or width of zero means the command left it out.
struct Fonte {
    char nome = 'A';
    int altura = 0;
    int largura = 0;
};

// The bitmap fonts' cell (height, width) in dots.
bool CelulaBitmap(char nome, int& altura, int& largura) {
    switch (nome) {
    case 'A':
        altura = 9, largura = 5;
        return true;
    case 'B':
        altura = 11, largura = 7;
        return true;
    case 'C':
    case 'D':
        altura = 18, largura = 10;
        return true;
    case 'E':
        altura = 28, largura = 15;
        return true;
    case 'F':
        altura = 26, largura = 13;
        return true;
    case 'G':
        altura = 60, largura = 40;
        return true;
    case 'H':
        altura = 21, largura = 13;
        return true;
    default:
        return false;
    }
}

// Example: font D at 36 x 20 dots gives multipliers 2 and 2, a pixel size of round(18*2*0.9) = 32
// and a stretch of round(2000/19.2) = 104.
QFont FonteQt(const Fonte& f) {
    int bh = 0, bw = 0;
    QFont fonte;
    fonte.setStyleStrategy(QFont::NoAntialias);
    if (CelulaBitmap(f.nome, bh, bw)) {
        // Bitmap fonts grow by whole multiples of their cell.
        const int mh = f.altura > 0 ? std::max(1, int(std::lround(double(f.altura) / bh))) : 1;
        // A width left out takes the height's multiplier, so the glyphs keep the cell's
        // proportions.
        const int mw = f.largura > 0 ? std::max(1, int(std::lround(double(f.largura) / bw))) : mh;
        const int px = std::max(1, int(std::lround(bh * mh * 0.9)));
        fonte.setFamily(QStringLiteral("DejaVu Sans Mono"));
        fonte.setPixelSize(px);
        fonte.setStretch(Limita(int(std::lround(100.0 * bw * mw / (0.6 * px))), 1, 4000));
        return fonte;
    }
    // The scalable font: height and width in dots (one of them may be left out).
    int h = f.altura > 0 ? f.altura : (f.largura > 0 ? f.largura : 15);
    int w = f.largura > 0 ? f.largura : h;
    h = Limita(h, 1, MaiorFonte);
    w = Limita(w, 1, MaiorFonte);
    fonte.setFamily(QStringLiteral("DejaVu Sans"));
    fonte.setBold(true);
    fonte.setPixelSize(std::max(1, int(std::lround(h * 0.82))));
    fonte.setStretch(Limita(int(std::lround(85.0 * w / h)), 1, 4000));
    return fonte;
}

// The ^FB settings: block width, most lines, extra spacing between lines and justification. Only
// ^FB sets `ativo`.
struct Bloco {
    bool ativo = false;
    int largura = 0;
    int linhas = 1;
    int espaco = 0;
    char justificacao = 'L';
};

enum class TipoBarra { Nenhuma, Code128, Ean13 };

// Everything a field (^FO ... ^FS) gathered.
struct Campo {
    QPoint origem;
    bool baseLinha = false; // ^FT: the origin is the text's baseline
    Fonte fonte;
    char orientacao = 'N';
    Bloco bloco;
    bool hex = false;
    char indicadorHex = '_';
    bool reverso = false;
    QByteArray dados;
    bool temDados = false;
    TipoBarra barra = TipoBarra::Nenhuma;
    int alturaBarra = 0;
    bool linhaInterpretacao = true;
    bool linhaAcima = false;
    bool caixa = false;
    int caixaLargura = 0, caixaAltura = 0, caixaEspessura = 1;
    bool caixaBranca = false;
};

using Desenho = std::function<void(QPainter&)>;

// The pen of a field: black, or (reversed) an exclusive-or that inverts what lies beneath.
void Prepara(QPainter& p, bool reverso) {
    // Antialiasing is off so every pixel stays pure black or white, which the exclusive-or
    // inversion of reversed fields relies on.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    if (reverso) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(Qt::white);
        p.setBrush(Qt::white);
    } else {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
    }
}

// Each indicator followed by two hexadecimal digits becomes one byte: "_41B" gives "AB". An
// indicator without two valid digits after it stays as text.
QByteArray DecodificaHex(const QByteArray& dados, char indicador) {
    QByteArray r;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        if (dados[i] == indicador && i + 2 < dados.size()) {
            bool ok = false;
            const int v = dados.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                r += char(v);
                i += 2;
                continue;
            }
        }
        r += dados[i];
    }
    return r;
}

// The lines of a field block: "\&" breaks a line, words wrap at the block's width.
QStringList LinhasDoBloco(const QString& texto, const QFontMetrics& m, const Bloco& b) {
    QStringList linhas;
    for (const QString& paragrafo : texto.split(QStringLiteral("\\&"))) {
        QString atual;
        for (const QString& palavra : paragrafo.split(QLatin1Char(' '))) {
            const QString tentativa =
                atual.isEmpty() ? palavra : atual + QLatin1Char(' ') + palavra;
            if (!atual.isEmpty() && m.horizontalAdvance(tentativa) > b.largura) {
                linhas << atual;
                atual = palavra;
            } else {
                atual = tentativa;
            }
            if (linhas.size() >= MaioresLinhasBloco)
                break;
        }
        linhas << atual;
        if (linhas.size() >= MaioresLinhasBloco)
            break;
    }
    // Text beyond the block's last line is printed over it; the preview keeps the first lines.
    while (linhas.size() > std::max(1, b.linhas))
        linhas.removeLast();
    return linhas;
}

// The lambda keeps copies of the field and the text, so drawing waits until FechaFormato has made
// the picture at the label's final size.
Desenho DesenhoTexto(const Campo& c, const QString& texto) {
    return [c, texto](QPainter& p) {
        const QFont fonte = FonteQt(c.fonte);
        p.save();
        Prepara(p, c.reverso);
        p.setFont(fonte);
        // The metrics are taken on the painter's device so that they match the picture being
        // drawn.
        const QFontMetrics m(fonte, p.device());
        p.translate(c.origem);
        p.rotate(Rotacao(c.orientacao));
        // With ^FT the origin is the baseline, so the top moves up by the ascent; with ^FO the
        // origin is the top.
        const int topo = c.baseLinha ? -m.ascent() : 0;
        // Without ^FB the text is one line and "\&" is not broken.
        if (!c.bloco.ativo) {
            p.drawText(QPoint(0, topo + m.ascent()), texto);
        } else {
            // The spacing from ^FB is added to each line's height and may be negative.
            const int passo = m.height() + c.bloco.espaco;
            int y = topo;
            for (const QString& linha : LinhasDoBloco(texto, m, c.bloco)) {
                int x = 0;
                const int largura = m.horizontalAdvance(linha);
                // Example: a 400-dot block with a 100-dot line centres it at x = 150. Any letter
                // other than C or R aligns the line left.
                if (c.bloco.justificacao == 'C')
                    x = (c.bloco.largura - largura) / 2;
                else if (c.bloco.justificacao == 'R')
                    x = c.bloco.largura - largura;
                p.drawText(QPoint(x, y + m.ascent()), linha);
                y += passo;
            }
        }
        p.restore();
    };
}

// Width and height are raised to the thickness, so ^GB0,200,3 is a 3 x 200 vertical line and
// ^GB300,0,2 a horizontal one.
Desenho DesenhoCaixa(const Campo& c) {
    return [c](QPainter& p) {
        const int t = Limita(c.caixaEspessura, 1, MaiorDimensao);
        const int w = Limita(std::max(c.caixaLargura, t), 1, MaiorDimensao);
        const int h = Limita(std::max(c.caixaAltura, t), 1, MaiorDimensao);
        p.save();
        Prepara(p, c.reverso);
        // ^GB's W colour draws white only on a field that is not reversed; a reversed box inverts
        // whatever lies beneath it.
        if (c.caixaBranca && !c.reverso) {
            p.setPen(Qt::white);
            p.setBrush(Qt::white);
        }
        // Edges are drawn as filled rectangles with no pen, so no outline adds a pixel to the
        // box's size.
        p.setPen(Qt::NoPen);
        const QPoint o = c.origem;
        // When the borders would meet, the box is solid: ^GB100,50,25 has 50 >= 50. Otherwise the
        // sides lie between the top and bottom bars, so no corner is drawn twice, which under
        // exclusive-or would invert it back.
        if (2 * t >= std::min(w, h)) {
            p.drawRect(QRect(o, QSize(w, h)));
        } else {
            p.drawRect(QRect(o, QSize(w, t)));
            p.drawRect(QRect(o + QPoint(0, h - t), QSize(w, t)));
            p.drawRect(QRect(o + QPoint(0, t), QSize(t, h - 2 * t)));
            p.drawRect(QRect(o + QPoint(w - t, t), QSize(t, h - 2 * t)));
        }
        p.restore();
    };
}

// Code 128 field data may hold the printer's subset invocations (">;", ">:", ...): the library
// picks the subsets itself, so they are dropped; ">>" is a ">".
QByteArray DadosCode128(const QByteArray& dados) {
    QByteArray r;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        if (dados[i] == '>' && i + 1 < dados.size()) {
            const char s = dados[i + 1];
            if (s == '>') {
                r += '>';
                ++i;
                continue;
            }
            if (QByteArrayLiteral(";:0123456789").contains(s)) {
                ++i;
                continue;
            }
        }
        r += dados[i];
    }
    return r;
}

// EAN-13 takes twelve digits (fewer are padded with leading zeros) and computes its check digit.
QByteArray DadosEan13(const QByteArray& dados) {
    QByteArray digitos;
    for (char ch : dados) {
        if (ch >= '0' && ch <= '9')
            digitos += ch;
    }
    digitos = digitos.left(12);
    return QByteArray(12 - digitos.size(), '0') + digitos;
}

// `modulos` holds one entry per module of the symbol's first row, true where it is dark; `texto`
// is the human-readable text zint produces.
struct Simbolo {
    QList<bool> modulos;
    QString texto;
};

// The symbol's modules as zint encodes them; none when the data cannot be encoded.
Simbolo Codifica(TipoBarra tipo, const QByteArray& dados) {
    Simbolo s;
    const QByteArray entrada = tipo == TipoBarra::Ean13 ? DadosEan13(dados) : DadosCode128(dados);
    if (entrada.isEmpty())
        return s;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> z(ZBarcode_Create(), ZBarcode_Delete);
    if (!z)
        return s;
    z->symbology = tipo == TipoBarra::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    z->input_mode = DATA_MODE;
    const int r = ZBarcode_Encode(
        z.get(), reinterpret_cast<const unsigned char*>(entrada.constData()), int(entrada.size()));
    if (r >= ZINT_ERROR || z->rows < 1 || z->width <= 0)
        return s;
    // Reading stops at 144 * 8 = 1152 modules.
    const int largura = std::min(z->width, 144 * 8);
    for (int x = 0; x < largura; ++x)
        s.modulos.append(((z->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0);
    s.texto = QString::fromUtf8(reinterpret_cast<const char*>(z->text));
    return s;
}

// The symbol is encoded once, when the field closes; the lambda only paints the stored modules.
Desenho DesenhoBarra(const Campo& c, int modulo) {
    const Simbolo s = Codifica(c.barra, c.dados);
    return [c, s, modulo](QPainter& p) {
        if (s.modulos.isEmpty())
            return;
        const int m = Limita(modulo, 1, 20);
        const int altura = Limita(c.alturaBarra, 1, MaiorDimensao);
        p.save();
        Prepara(p, c.reverso);
        p.setPen(Qt::NoPen);
        p.translate(c.origem);
        p.rotate(Rotacao(c.orientacao));
        QFont fonte(QStringLiteral("DejaVu Sans Mono"));
        fonte.setStyleStrategy(QFont::NoAntialias);
        // Ten dots of text height per module: ^BY2 gives 20 dots, within 8 to 200.
        fonte.setPixelSize(Limita(m * 10, 8, 200));
        const QFontMetrics fm(fonte, p.device());
        // A text line above the bars pushes them down by one text height.
        const int deslocamento = c.linhaInterpretacao && c.linhaAcima ? fm.height() : 0;
        for (int x = 0; x < s.modulos.size(); ++x) {
            if (s.modulos[x])
                p.drawRect(QRect(x * m, deslocamento, m, altura));
        }
        if (c.linhaInterpretacao) {
            p.setPen(c.reverso ? Qt::white : Qt::black);
            p.setFont(fonte);
            const int total = int(s.modulos.size()) * m;
            // Centred on the bars: 100 modules at 2 dots is 200 dots, so a 120-dot text starts at
            // x = 40.
            const int x = (total - fm.horizontalAdvance(s.texto)) / 2;
            const int y = c.linhaAcima ? fm.ascent() : altura + fm.ascent() + 2;
            p.drawText(QPoint(x, y), s.texto);
        }
        p.restore();
    };
}

// The interpreter's state across the fields of one label and across labels.
class Interpretador {
public:
    // The resolution is used only for the default label size.
    explicit Interpretador(int dpi) : dpi_(std::clamp(dpi, 50, 1200)) {}

    // A format still open at the end of the text is closed as if ^XZ followed it.
    QList<QImage> Executa(const QByteArray& zpl) {
        for (const Comando& c : Comandos(zpl))
            Aplica(c);
        if (emFormato_)
            FechaFormato();
        return imagens_;
    }

private:
    void Aplica(const Comando& c) {
        const QByteArray& k = c.codigo;
        const QList<QByteArray> p = Campos(c.parametros);
        if (k == "XA") {
            AbreFormato();
            return;
        }
        // Commands outside ^XA ... ^XZ, including ^CF, ^CI and ^BY, change nothing.
        if (!emFormato_)
            return;
        if (k == "XZ") {
            FechaFormato();
        } else if (k == "PW") {
            // A width that is missing or not a number keeps the current one; the same holds for
            // ^LL.
            largura_ = Limita(Inteiro(p, 0, largura_), 1, MaiorDimensao);
        } else if (k == "LL") {
            comprimento_ = Limita(Inteiro(p, 0, comprimento_), 1, MaiorDimensao);
        } else if (k == "LH") {
            casa_ = QPoint(Limita(Inteiro(p, 0, 0), 0, MaiorCoordenada),
                           Limita(Inteiro(p, 1, 0), 0, MaiorCoordenada));
        } else if (k == "LR") {
            reversoEtiqueta_ = Letra(p, 0, 'N') == 'Y';
        } else if (k == "PO") {
            invertida_ = Letra(p, 0, 'N') == 'I';
        } else if (k == "CI") {
            // ^CI28 turns UTF-8 on, and any other ^CI turns it off until the next ^CI, also for
            // later formats.
            utf8_ = Inteiro(p, 0, 0) == 28;
        } else if (k == "CF") {
            const char nome = Letra(p, 0, fontePadrao_.nome);
            // ^CF changes only the fields that start after it, since NovoCampo copies the default
            // font when a field starts.
            fontePadrao_ = {nome, Inteiro(p, 1, 0), Inteiro(p, 2, 0)};
        } else if (k == "FW") {
            orientacaoPadrao_ = Letra(p, 0, 'N');
        } else if (k == "BY") {
            // The first parameter is the module width and the third the default bar height; the
            // second is not read.
            modulo_ = Limita(Inteiro(p, 0, modulo_), 1, 20);
            alturaBarraPadrao_ = Limita(Inteiro(p, 2, alturaBarraPadrao_), 1, MaiorDimensao);
        } else if (k == "FO" || k == "FT") {
            // Negative offsets clamp to 0, so a field never starts before the label home.
            campo_.origem = casa_ + QPoint(Limita(Inteiro(p, 0, 0), 0, MaiorCoordenada),
                                           Limita(Inteiro(p, 1, 0), 0, MaiorCoordenada));
            campo_.baseLinha = k == "FT";
        } else if (k.startsWith('A')) {
            // ^A<font><orientation>,<height>,<width>
            const char nome = k.size() > 1 ? k[1] : fontePadrao_.nome;
            // Example: "^A0N,30,30" has the code "A0", so font '0', orientation "N", height 30 and
            // width 30 dots. The lower-case "^ad" also gives font 'D'.
            campo_.fonte = {nome, Inteiro(p, 1, 0), Inteiro(p, 2, 0)};
            campo_.orientacao = p.isEmpty() || p[0].isEmpty()
                                    ? orientacaoPadrao_
                                    : char(std::toupper(static_cast<unsigned char>(p[0][0])));
            temFonte_ = true;
        } else if (k == "FB") {
            // Lines run from 1 to 200; spacing may be negative down to -MaiorFonte.
            campo_.bloco = {true, Limita(Inteiro(p, 0, 0), 0, MaiorDimensao),
                            Limita(Inteiro(p, 1, 1), 1, MaioresLinhasBloco),
                            Limita(Inteiro(p, 2, 0), -MaiorFonte, MaiorFonte), Letra(p, 3, 'L')};
        } else if (k == "FH") {
            campo_.hex = true;
            // The indicator is the first raw parameter character, '_' when none is given.
            campo_.indicadorHex = c.parametros.isEmpty() ? '_' : c.parametros[0];
        } else if (k == "FR") {
            campo_.reverso = true;
        } else if (k == "FD" || k == "FV") {
            // Data is kept raw; hexadecimal decoding and the character set are applied at ^FS, and
            // a second ^FD replaces the first.
            campo_.dados = c.parametros;
            campo_.temDados = true;
        } else if (k == "GB") {
            campo_.caixa = true;
            campo_.caixaEspessura = Limita(Inteiro(p, 2, 1), 1, MaiorDimensao);
            // Width and height default to the thickness.
            campo_.caixaLargura = Inteiro(p, 0, campo_.caixaEspessura);
            campo_.caixaAltura = Inteiro(p, 1, campo_.caixaEspessura);
            campo_.caixaBranca = Letra(p, 3, 'B') == 'W';
        } else if (k == "BC" || k == "BE") {
            campo_.barra = k == "BC" ? TipoBarra::Code128 : TipoBarra::Ean13;
            campo_.orientacao = Letra(p, 0, orientacaoPadrao_);
            campo_.alturaBarra = Limita(Inteiro(p, 1, alturaBarraPadrao_), 1, MaiorDimensao);
            // ^BC and ^BE read their parameters at the same positions: orientation, height,
            // interpretation line and line above.
            campo_.linhaInterpretacao = Letra(p, 2, 'Y') == 'Y';
            campo_.linhaAcima = Letra(p, 3, 'N') == 'Y';
        } else if (k == "FS") {
            // A field still open at ^XZ is not drawn, since FechaFormato does not close it.
            FechaCampo();
        }
    }

    // ^XA inside an open format first closes it, so that format still gives its picture. The label
    // home, ^LR and ^PO reset per format; width, length, ^CF, ^FW, ^BY and ^CI carry over.
    void AbreFormato() {
        if (emFormato_)
            FechaFormato();
        emFormato_ = true;
        desenhos_.clear();
        casa_ = {};
        reversoEtiqueta_ = false;
        invertida_ = false;
        NovoCampo();
    }

    // Each field starts from the defaults of ^CF and ^FW.
    void NovoCampo() {
        campo_ = Campo();
        campo_.fonte = fontePadrao_;
        campo_.orientacao = orientacaoPadrao_;
        temFonte_ = false;
    }

    // A box takes precedence over a barcode and a barcode over text, so the ^FD of a ^GB field is
    // ignored.
    void FechaCampo() {
        // ^LR reverses each field of the label.
        campo_.reverso = campo_.reverso || reversoEtiqueta_;
        if (campo_.caixa) {
            desenhos_.append(DesenhoCaixa(campo_));
        } else if (campo_.barra != TipoBarra::Nenhuma && campo_.temDados) {
            QByteArray dados = campo_.dados;
            if (campo_.hex)
                dados = DecodificaHex(dados, campo_.indicadorHex);
            campo_.dados = dados;
            desenhos_.append(DesenhoBarra(campo_, modulo_));
        } else if (campo_.temDados) {
            QByteArray dados = campo_.dados;
            if (campo_.hex)
                dados = DecodificaHex(dados, campo_.indicadorHex);
            // The character set is the one in force when the field closes.
            const QString texto = utf8_ ? QString::fromUtf8(dados) : DeWindows1252(dados);
            desenhos_.append(DesenhoTexto(campo_, texto));
        }
        NovoCampo();
    }

    // Drawings run in the order their fields closed, so later fields paint over earlier ones, and
    // overlapping reversed fields invert each other.
    void FechaFormato() {
        emFormato_ = false;
        pixels_ += qint64(largura_) * comprimento_;
        // Since `pixels_` only grows, once the budget is exceeded this format and every later one
        // give no picture.
        if (pixels_ > MaisPixels) {
            desenhos_.clear();
            return;
        }
        QImage imagem(largura_, comprimento_, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        {
            // The painter ends with its scope, before the picture is rotated or stored.
            QPainter p(&imagem);
            for (const Desenho& d : desenhos_)
                d(p);
        }
        if (invertida_)
            imagem = imagem.transformed(QTransform().rotate(180));
        imagens_.append(imagem);
        desenhos_.clear();
    }

    int dpi_;
    // Four by six inches until the label says otherwise.
    int largura_ = Limita(4 * dpi_, 1, MaiorDimensao);
    int comprimento_ = Limita(6 * dpi_, 1, MaiorDimensao);
    QPoint casa_;
    bool emFormato_ = false;
    bool utf8_ = false;
    bool reversoEtiqueta_ = false;
    bool invertida_ = false;
    // Font A with no sizes, which FonteQt draws at one cell.
    Fonte fontePadrao_;
    char orientacaoPadrao_ = 'N';
    int modulo_ = 2;
    int alturaBarraPadrao_ = 10;
    bool temFonte_ = false;
    Campo campo_;
    QList<Desenho> desenhos_;
    QList<QImage> imagens_;
    qint64 pixels_ = 0;
};

} // namespace

// A new interpreter per call, so the defaults and the pixel budget restart for each text.
QList<QImage> RenderizaEtiquetasZpl(const QByteArray& zpl, int dpi) {
    return Interpretador(dpi).Executa(zpl);
}

namespace {

// Guards `proximos` and the numbering in GravaPreviaNaPasta across threads.
std::mutex& pastaMutex() {
    static std::mutex m;
    return m;
}

// The next number of each folder this process wrote to.
QHash<QString, int>& proximos() {
    static QHash<QString, int> h;
    return h;
}

// The highest number among the etiqueta files plus one: etiqueta_000007.png and
// etiqueta_000012.zpl give 13, and a folder without any gives 1.
int PrimeiroLivre(const QDir& dir) {
    static const QRegularExpression nome(QStringLiteral("^etiqueta_(\\d+)\\.(png|zpl|txt)$"));
    int maior = 0;
    for (const QString& arquivo : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = nome.match(arquivo);
        if (m.hasMatch())
            maior = std::max(maior, m.captured(1).toInt());
    }
    return maior + 1;
}

} // namespace

// At 203 dpi: a margin of 20, lines of 25 and a width of 812 dots, at most (6000 - 40) / 25 = 238
// lines. The font starts at 18 pixels and shrinks until 48 'M's fit in 772 dots.
QImage RenderizaTextoEtiqueta(const QByteArray& texto, int dpi) {
    QStringList linhas;
    const int colunas = 48;
    for (QString linha : DeWindows1252(texto).split(QLatin1Char('\n'))) {
        linha.remove(QLatin1Char('\r'));
        // The do-while keeps an empty line as one empty line.
        do {
            linhas << linha.left(colunas);
            linha = linha.mid(colunas);
        } while (!linha.isEmpty());
    }
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
        linhas.removeLast();
    // Four inches wide, a line of text per 1/8 inch, as far as a label can be long.
    const int margem = dpi / 10;
    const int alturaLinha = dpi / 8;
    const int largura = dpi * 4;
    const int maisLinhas = (MaiorDimensao - 2 * margem) / alturaLinha;
    if (linhas.size() > maisLinhas)
        linhas = linhas.mid(0, maisLinhas);
    // At least one line high, even for an empty text.
    QImage imagem(largura, 2 * margem + alturaLinha * std::max<int>(1, int(linhas.size())),
                  QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setPen(Qt::black);
    QFont fonte(QStringLiteral("DejaVu Sans Mono"));
    fonte.setPixelSize(alturaLinha * 3 / 4);
    // Every line fits the label's width.
    while (fonte.pixelSize() > 4 && QFontMetrics(fonte).horizontalAdvance(
                                        QString(colunas, QLatin1Char('M'))) > largura - 2 * margem)
        fonte.setPixelSize(fonte.pixelSize() - 1);
    p.setFont(fonte);
    const int base = QFontMetrics(fonte).ascent();
    for (int i = 0; i < linhas.size(); ++i)
        p.drawText(margem, margem + i * alturaLinha + base, linhas[i]);
    return imagem;
}

void GravaPreviaNaPasta(const QString& pasta, const QByteArray& zpl) {
    QDir dir(pasta);
    if (!dir.mkpath(QStringLiteral(".")))
        throw AppError(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    // Always drawn at 203 dpi, whatever printer the label is for.
    QList<QImage> imagens = RenderizaEtiquetasZpl(zpl, 203);
    // A label that is not ZPL is shown as its text lines, with the text beside it.
    QString extensao = QStringLiteral(".zpl");
    // A blank text gives no picture and writes no file.
    if (imagens.isEmpty() && !zpl.trimmed().isEmpty()) {
        imagens << RenderizaTextoEtiqueta(zpl, 203);
        extensao = QStringLiteral(".txt");
    }
    // The lock covers both the numbering and the writing, so threads of this process never take
    // the same number.
    std::lock_guard lock(pastaMutex());
    const QString chave = dir.absolutePath();
    // The first call for a folder scans it; later calls continue from the stored number.
    int numero = proximos().value(chave, 0);
    if (numero == 0)
        numero = PrimeiroLivre(dir);
    for (const QImage& imagem : imagens) {
        // Another process may write to the same folder: a number already taken is skipped.
        std::unique_ptr<QFile> zplArquivo;
        QString base;
        for (;; ++numero) {
            base = dir.filePath(QStringLiteral("etiqueta_%1").arg(numero, 6, 10, QLatin1Char('0')));
            if (QFile::exists(base + QStringLiteral(".png")))
                continue;
            zplArquivo = std::make_unique<QFile>(base + extensao);
            // NewOnly fails on an existing file, so a file of another process is never
            // overwritten, and the loop tries the next number.
            if (zplArquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            // The open failed but the file is not there, so the number was not taken and trying
            // further would not help.
            if (!zplArquivo->exists())
                throw AppError(QStringLiteral("Não foi possível gravar ") + zplArquivo->fileName());
        }
        // The number is used, so the next label starts after it.
        ++numero;
        // The whole input text is written beside each picture.
        if (zplArquivo->write(zpl) != zpl.size() || !zplArquivo->flush())
            throw AppError(QStringLiteral("Não foi possível gravar ") + zplArquivo->fileName());
        zplArquivo->close();
        // The picture is saved after the text file, so a failed save leaves that text file without
        // its picture.
        if (!imagem.save(base + QStringLiteral(".png"), "PNG"))
            throw AppError(QStringLiteral("Não foi possível gravar ") + base +
                           QStringLiteral(".png"));
    }
    // When a save throws, the stored number is not updated; the next call skips the taken numbers
    // through the existence checks.
    proximos().insert(chave, numero);
}
