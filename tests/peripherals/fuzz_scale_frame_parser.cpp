// Feeds arbitrary bytes to the scale frame parser: the first bytes choose the layout, the rest is
// cut into chunks that go through geraStringLeitura and, as frames, through processarString.
// Checks that nothing crashes and that the stream buffer stays bounded.
#include "peripherals/scale_frame_parser.h"

#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12)
        return 0;
    auto small = [](uint8_t b) { return qint16(int(b % 40) - 4); };
    TBalanca balanca;
    balanca.SetPosicaoInicioPeso(small(data[0]));
    balanca.SetTamanhoPeso(small(data[1]));
    balanca.SetCasasDecimaisPeso(small(data[2]));
    balanca.SetPosicaoCaracterEstabilizacao(small(data[3]));
    balanca.SetCaracterPesoEstavel(QString(QChar(data[4])));
    balanca.SetUtilizaEstabilizacaoBalanca(qint16(data[5] % 3));
    balanca.SetQuantidadeVerificacoesPeso(small(data[6]));
    balanca.SetTamanhoBuffer(small(data[7]));
    balanca.SetUtilizaProtocoloPrt1(data[8] & 1);
    balanca.SetProtocoloCapturaPeso((data[8] & 2) ? 2 : 0);
    balanca.SetFormaEnvioPeso((data[8] & 4) ? 1 : 0);
    balanca.SetPosicaoInicioIndicadorPesagem(small(data[9]));
    balanca.SetCaracterInicioString(data[10]);
    const size_t pedaco = 1 + data[11] % 64;

    const QString resto =
        QString::fromLatin1(reinterpret_cast<const char*>(data + 12), qsizetype(size - 12));
    const qsizetype limite =
        TBalanca::TamanhoMaximoStringSerial + qMax<qsizetype>(25, balanca.TamanhoBuffer());
    QString quadro;
    for (qsizetype i = 0; i < resto.size(); i += qsizetype(pedaco)) {
        const QString chunk = resto.mid(i, qsizetype(pedaco));
        balanca.geraStringLeitura(chunk, quadro);
        if (balanca.StringSerial().size() > limite + chunk.size())
            std::abort();
        balanca.processarString(QVariant(quadro.isEmpty() ? chunk : quadro));
    }
    return 0;
}
