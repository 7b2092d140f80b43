// Throughput of the scale frame parser: fixed-layout frames through processarString and a
// network stream cut into chunks through geraStringLeitura. Prints frames per second.
#include "peripherals/scale_frame_parser.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <cstdio>

int main() {
    constexpr int Frames = 500000;

    TBalanca fixo;
    fixo.SetPosicaoInicioPeso(5);
    fixo.SetTamanhoPeso(6);
    fixo.SetCasasDecimaisPeso(3);
    fixo.SetPosicaoCaracterEstabilizacao(1);
    fixo.SetCaracterPesoEstavel(QStringLiteral("S"));
    fixo.SetUtilizaEstabilizacaoBalanca(1);
    // The two frames alternate between the stabilisation characters S and M at position 1, while
    // the weight digits 001234 take characters 5 to 10, counting from 1.
    const QVariant frames[] = {QVariant(QStringLiteral("S   001234 kg\r\n")),
                               QVariant(QStringLiteral("M   001240 kg\r\n"))};
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Frames; ++i)
        fixo.processarString(frames[i & 1]);
    const double segundosFixo = double(t.nsecsElapsed()) / 1e9;

    TBalanca rede;
    rede.SetTamanhoBuffer(12);
    rede.SetCaracterInicioString(2);
    rede.SetPosicaoInicioPeso(3);
    rede.SetTamanhoPeso(6);
    rede.SetCasasDecimaisPeso(3);
    // The frame is 13 characters: character 2 followed by twelve. left(5) sends character 2 plus
    // "S 00", and mid(5) sends the remaining eight.
    const QString fluxo = QChar(2) + QStringLiteral("S 001234 kg ");
    QString quadro;
    int obtidos = 0;
    // restart() resets the timer, so the second figure covers only the chunked stream.
    t.restart();
    for (int i = 0; i < Frames; ++i) {
        // Each frame arrives in two chunks.
        rede.geraStringLeitura(fluxo.left(5), quadro);
        // Anything the first chunk left in quadro is dropped here, so only a frame completed by
        // the second chunk is counted.
        quadro.clear();
        rede.geraStringLeitura(fluxo.mid(5), quadro);
        if (!quadro.isEmpty()) {
            rede.processarString(QVariant(quadro));
            ++obtidos;
        }
    }
    const double segundosRede = double(t.nsecsElapsed()) / 1e9;

    std::printf("processarString (fixed layout): %.0f frames/s\n", Frames / segundosFixo);
    std::printf("geraStringLeitura + processarString (2 chunks/frame): %.0f frames/s (%d frames)\n",
                Frames / segundosRede, obtidos);
    // The exit status is 1 when any frame failed to come out of the second chunk.
    return obtidos == Frames ? 0 : 1;
}
