/*
 * Turns raw scale text into TBalanca's weight and stability flag. geraStringLeitura gathers serial
 * text and cuts a fixed-length frame after the start character. processarString checks the frame's
 * length and, in send mode 1, detects a new weighing from its indicator field. It then reads the
 * weight either at a fixed position (ExtraiPeso) or in protocol 2's bracketed layout
 * (ExtraiPesoProtocolo2). Stability comes from a stability character or from repeated equal
 * weights, or it is forced by the send mode or the Prt1 flag. A refused frame restores the
 * previous weight and stability through RecusaFrame, with FStringProcessada false.
 */
#include "scale_frame_parser.h"

#include "text_routines.h"

#include "db/format.h"

#include <cmath>
#include <exception>
#include <limits>

namespace {

// Positions below count from 1, as the frame layouts are written. A start before the text is
// taken as its first character; a start past its end or a non-positive length gives nothing.
QString Copia(const QString& s, qsizetype inicio, qsizetype quantidade) {
    // Copia("ABCDEF", 2, 3) gives "BCD", and Copia("ABCDEF", 0, 2) gives "AB". A length that runs
    // past the end returns what is left, as QString::mid does.
    if (inicio < 1)
        inicio = 1;
    if (quantidade <= 0 || inicio > s.size())
        return {};
    return s.mid(inicio - 1, quantidade);
}

// Deletes up to `quantidade` characters from position `inicio`; nothing outside the text.
void Apaga(QString& s, qsizetype inicio, qsizetype quantidade) {
    if (inicio < 1 || inicio > s.size() || quantidade <= 0)
        return;
    // QString::remove clips a count that runs past the end, so Apaga(s, 3, 100) keeps only the
    // first two characters.
    s.remove(inicio - 1, quantidade);
}

void RemovePrimeiro(QString& s, QChar c) {
    const qsizetype p = s.indexOf(c);
    if (p >= 0)
        s.remove(p, 1);
}

QString SemQuebrasDeLinha(const QString& s) {
    QString t = s;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

QChar SeparadorDecimal() {
    return db::formatSettings().decimalSeparator;
}

// A numeric field: its first "," and first "." are ignored; what remains may hold digits,
// blanks and one more "." (which then makes the conversion fail with a decimal comma).
bool CampoNumerico(QString w, long double& valor) {
    // For example, "1.234,5" loses its first "," and then its first ".", becoming "12345".
    // ExtraiPeso then places the decimals through FCasasDecimaisPeso.
    RemovePrimeiro(w, QLatin1Char(','));
    RemovePrimeiro(w, QLatin1Char('.'));
    QString c = w;
    RemovePrimeiro(c, QLatin1Char('.'));
    c.remove(QLatin1Char(' '));
    if (SomenteNumeros(w) != c)
        return false;
    return TextoParaNumero(w, SeparadorDecimal(), valor);
}

} // namespace

// Puts back the weight and stability of the last accepted frame, so a refused frame leaves the
// visible state unchanged apart from FStringProcessada.
void TBalanca::RecusaFrame() {
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
    FStringProcessada = false;
}

void TBalanca::ContaPesoRepetido(long double peso) {
    if (peso == FPesoAnterior) {
        // Saturates at the qint32 maximum, so a scale that keeps sending one weight cannot
        // overflow the counter.
        if (QuantidadeVezesPesoVerificado < std::numeric_limits<qint32>::max())
            ++QuantidadeVezesPesoVerificado;
    } else {
        QuantidadeVezesPesoVerificado = 0;
    }
}

void TBalanca::processarString(const QVariant& stringBalanca) {
    QString s = stringBalanca.toString();
    FStringProcessada = false;

    // With FTamanhoBuffer 20, a 23-character frame is cut to 20 and an 18-character frame is
    // refused; 0 turns the length check off.
    if (FTamanhoBuffer > 0) {
        if (s.size() > FTamanhoBuffer) {
            s.truncate(FTamanhoBuffer);
        } else if (s.size() < FTamanhoBuffer) {
            RecusaFrame();
            return;
        }
    }

    if (FFormaEnvioPeso == 1) {
        const long double sequencia = ExtraiIndicadorPesagem(s);
        // A changed indicator ends the previous weighing. The frame then reports weight 0 as
        // stable and is not read for a weight.
        if (sequencia != vSeqPesagemAnterior) {
            // A new weighing: the previous one is over, this frame only marks the change.
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            vSeqPesagemAnterior = sequencia;
            return;
        }
    }

    // Protocol 2 accepts at most one "[", one "]" and one ".", and "U" only as the very first
    // character. For example, "[U12.5]" passes because "U" is at index 0 once the "[" is gone,
    // while "[12.5U]" is refused.
    if (FProtocoloCapturaPeso == 2) {
        QString t = s;
        RemovePrimeiro(t, QLatin1Char('['));
        RemovePrimeiro(t, QLatin1Char(']'));
        if (t.contains(QLatin1Char('[')) || t.contains(QLatin1Char(']'))) {
            RecusaFrame();
            return;
        }
        RemovePrimeiro(t, QLatin1Char('.'));
        if (t.contains(QLatin1Char('.'))) {
            RecusaFrame();
            return;
        }
        if (t.indexOf(QLatin1Char('U')) > 0) {
            RecusaFrame();
            return;
        }
        RemovePrimeiro(t, QLatin1Char('U'));
        if (t.contains(QLatin1Char('U'))) {
            RecusaFrame();
            return;
        }
        FStringProcessada = true;
    }

    try {
        long double peso = 0;
        if (FProtocoloCapturaPeso == 2) {
            if (!ExtraiPesoProtocolo2(s, peso)) {
                RecusaFrame();
                return;
            }
            FPeso = peso;
            // The weight is accepted only on the third equal reading in a row. For 1.25, 1.25,
            // 1.25 the counter goes 0, 1, 2, and the first two frames hand back the previous
            // weight with FStringProcessada false.
            if (FPeso == FPesoAnteriorChecagem) {
                if (QuantidadeChecagemPeso < std::numeric_limits<qint32>::max())
                    ++QuantidadeChecagemPeso;
            } else {
                QuantidadeChecagemPeso = 0;
            }
            FPesoAnteriorChecagem = FPeso;
            if (QuantidadeChecagemPeso >= 2) {
                FStringProcessada = true;
            } else {
                FPeso = FPesoAnterior;
                FPesoEstavelAnterior = FPesoEstavel;
                FStringProcessada = false;
            }
            return;
        }

        if (!ExtraiPeso(s, peso)) {
            RecusaFrame();
            return;
        }
        FPeso = peso;
        ContaPesoRepetido(FPeso);

        // Order of precedence: send mode 1 is always stable; otherwise a matching stability
        // character or enough repeats makes the weight stable. Zero required verifications in
        // repeat mode forces it unstable, and the Prt1 flag finally forces it stable.
        if (FFormaEnvioPeso == 1)
            FPesoEstavel = true;
        else if (FUtilizaEstabilizacaoBalanca == 1 &&
                 LeCaracterEstabilizacao(s) == FCaracterPesoEstavel)
            FPesoEstavel = true;
        else if (FUtilizaEstabilizacaoBalanca == 0 &&
                 QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso)
            FPesoEstavel = true;
        else
            FPesoEstavel = false;
        if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
            FPesoEstavel = false;
        if (FUtilizaProtocoloPrt1)
            FPesoEstavel = true;
        // Kept for the next frame's repeat count and for RecusaFrame to restore.
        FPesoAnterior = FPeso;
        FPesoEstavelAnterior = FPesoEstavel;

        FStringProcessada = true;
    } catch (const std::exception&) {
        RecusaFrame();
    }
}

// Example: with line breaks removed, FPosicaoInicioPeso 5, FTamanhoPeso 6 and FCasasDecimaisPeso
// 3, the field "001250" gives 1250 / 10^3 = 1.25.
bool TBalanca::ExtraiPeso(const QString& s, long double& peso) const {
    const QString t = SemQuebrasDeLinha(s);
    long double valor = 0;
    if (!CampoNumerico(Copia(t, FPosicaoInicioPeso, FTamanhoPeso), valor))
        return false;
    peso = valor / std::pow(10.0L, (long double)FCasasDecimaisPeso);
    return true;
}

QString TBalanca::LeCaracterEstabilizacao(const QString& s) const {
    return Copia(s, FPosicaoCaracterEstabilizacao, 1);
}

// Recomputes the indicator length and the weight's start on every frame. If the text from an
// indicator start of 3 reads "17 001250", the blank at index 2 gives length 3, and the weight
// starts at position 6. With no blank the length is 0 and the indicator field is empty. An
// unreadable indicator returns the previous sequence, so no new weighing is seen.
long double TBalanca::ExtraiIndicadorPesagem(const QString& s) {
    const QString t = SemQuebrasDeLinha(s);
    const QString r = Copia(t, FPosicaoInicioIndicadorPesagem, t.size());
    FTamanhoIndicadorPesagem = qint16(r.indexOf(QLatin1Char(' ')) + 1);
    // The weight field starts right after the blank that ends the indicator (16-bit, as stored).
    FPosicaoInicioPeso = qint16(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);
    long double valor = 0;
    if (!CampoNumerico(Copia(t, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem), valor))
        return vSeqPesagemAnterior;
    return valor;
}

bool TBalanca::ExtraiPesoProtocolo2(const QString& s, long double& peso) {
    QString t = SemQuebrasDeLinha(s);
    RemovePrimeiro(t, QLatin1Char('['));
    RemovePrimeiro(t, QLatin1Char(']'));
    // Every "." becomes the locale's decimal separator. A first character that is "-" or a digit
    // means stable, and a leading "U" means unstable and is stripped; so with a decimal comma
    // "[U1.25]" becomes "U1,25", unstable, and "1,25" is converted.
    t.replace(QLatin1Char('.'), SeparadorDecimal());

    const QChar primeiro = t.isEmpty() ? QChar() : t.at(0);
    FPesoEstavel = primeiro == QLatin1Char('-') ||
                   (primeiro >= QLatin1Char('0') && primeiro <= QLatin1Char('9'));
    if (primeiro == QLatin1Char('U'))
        t.remove(0, 1);

    long double w = 0;
    if (!TextoParaNumero(t, SeparadorDecimal(), w))
        return false;
    ContaPesoRepetido(w);
    if (FUtilizaEstabilizacaoBalanca == 0 &&
        QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    // FPeso still holds the previous frame's weight here; processarString assigns the new one only
    // after this returns.
    FPesoAnterior = FPeso;
    peso = w;
    return true;
}

bool TBalanca::geraStringLeitura(const QString& str, QString& resultado) {
    bool quadroNovo = false;
    try {
        // With FTamanhoBuffer 0, frames are taken as 25 characters long, and nothing is cut until
        // that many characters have gathered.
        const qsizetype n = FTamanhoBuffer == 0 ? 25 : FTamanhoBuffer;
        FStringSerial += str;
        if (FStringSerial.size() < n)
            return false;

        qsizetype a = 0;
        for (qsizetype i = 0; i < FStringSerial.size(); ++i) {
            // `a` is the 1-based position of the first start character. With n 25 and the start at
            // index 3, a is 4 and the frame is positions 5 to 29. When those are present they are
            // returned, and the first 29 characters are deleted. Otherwise the 3 characters before
            // the start are deleted, and the partial frame waits for more text.
            if (qint32(FStringSerial.at(i).unicode()) == FCaracterInicioString) {
                a = i + 1;
                break;
            }
        }
        if (a == 0) {
            resultado.clear();
        } else {
            const QString f = Copia(FStringSerial, a + 1, n);
            if (f.size() < n) {
                // Incomplete frame: keep it, with its start character at the front.
                Apaga(FStringSerial, 1, a - 1);
                resultado.clear();
            } else {
                resultado = f;
                quadroNovo = true;
                Apaga(FStringSerial, 1, a + n);
            }
        }
        // Text with no start character stays collected, so the kept text is capped at its newest
        // TamanhoMaximoStringSerial characters.
        if (FStringSerial.size() > TamanhoMaximoStringSerial)
            FStringSerial.remove(0, FStringSerial.size() - TamanhoMaximoStringSerial);
    } catch (const std::exception&) {
        // On an exception the collected text is dropped, and no frame is reported.
        FStringSerial.clear();
        resultado.clear();
        quadroNovo = false;
    }
    return quadroNovo;
}
