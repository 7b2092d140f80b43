#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// Turns the text frames of a scale into a weight: the fixed-layout frame (weight field,
// stability character, optional weighing sequence indicator), the bracketed frames of
// protocol 2, and the cutting of frames out of the chunk stream of a network scale.
//
// The parser keeps state from frame to frame (previous weight and stability, counters, last
// sequence indicator, stream buffer). One instance belongs to one acquisition thread; it is not
// safe for concurrent use. No operation throws: a frame that is too short, malformed or whose
// weight is not a number is not processed. It keeps the previous weight and stability, is not
// accepted (StringProcessada false) and counts for no stability check.
class TBalanca {
public:
    TBalanca() = default;

    // Parses one frame (a variant holding the text) and updates Peso, PesoEstavel and
    // StringProcessada.
    void processarString(const QVariant& stringBalanca);
    // Appends a received chunk to the stream buffer. When the buffer holds at least one frame's
    // length, `resultado` becomes the next frame (the TamanhoBuffer characters after the start
    // character, 25 when TamanhoBuffer is 0) or empty; otherwise `resultado` is left as it was.
    // True when `resultado` is a frame just cut out of the stream.
    bool geraStringLeitura(const QString& str, QString& resultado);

    qint16 PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void SetPosicaoCaracterEstabilizacao(qint16 v) { FPosicaoCaracterEstabilizacao = v; }
    const QString& CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void SetCaracterPesoEstavel(const QString& v) { FCaracterPesoEstavel = v; }
    qint16 PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void SetPosicaoInicioPeso(qint16 v) { FPosicaoInicioPeso = v; }
    qint16 TamanhoPeso() const { return FTamanhoPeso; }
    void SetTamanhoPeso(qint16 v) { FTamanhoPeso = v; }
    qint16 CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void SetCasasDecimaisPeso(qint16 v) { FCasasDecimaisPeso = v; }
    qint16 UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void SetUtilizaEstabilizacaoBalanca(qint16 v) { FUtilizaEstabilizacaoBalanca = v; }
    qint16 QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void SetQuantidadeVerificacoesPeso(qint16 v) { FQuantidadeVerificacoesPeso = v; }
    long double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }
    bool StringProcessada() const { return FStringProcessada; }
    void SetStringProcessada(bool v) { FStringProcessada = v; }
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void SetUtilizaProtocoloPrt1(bool v) { FUtilizaProtocoloPrt1 = v; }
    qint16 ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void SetProtocoloCapturaPeso(qint16 v) { FProtocoloCapturaPeso = v; }
    qint32 CaracterInicioString() const { return FCaracterInicioString; }
    void SetCaracterInicioString(qint32 v) { FCaracterInicioString = v; }
    // Date-time number set by the reading loop before each geraStringLeitura; not read here.
    double UltimaLeituraBalanca() const { return FUltimaLeituraBalanca; }
    void SetUltimaLeituraBalanca(double v) { FUltimaLeituraBalanca = v; }
    qint16 TamanhoBuffer() const { return FTamanhoBuffer; }
    void SetTamanhoBuffer(qint16 v) { FTamanhoBuffer = v; }
    qint16 FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void SetFormaEnvioPeso(qint16 v) { FFormaEnvioPeso = v; }
    qint16 PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void SetPosicaoInicioIndicadorPesagem(qint16 v) { FPosicaoInicioIndicadorPesagem = v; }
    qint16 TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void SetTamanhoIndicadorPesagem(qint16 v) { FTamanhoIndicadorPesagem = v; }

    // Frames not yet used by geraStringLeitura (for diagnostics and tests).
    const QString& StringSerial() const { return FStringSerial; }

    // Longest stream buffer kept between two geraStringLeitura calls.
    static constexpr qsizetype TamanhoMaximoStringSerial = 200;

private:
    // A frame that is not processed: the previous reading stays, StringProcessada is false.
    void RecusaFrame();
    // The weight of a frame; false when its field is malformed or not a number.
    bool ExtraiPeso(const QString& s, long double& peso) const;
    QString LeCaracterEstabilizacao(const QString& s) const;
    long double ExtraiIndicadorPesagem(const QString& s);
    bool ExtraiPesoProtocolo2(const QString& s, long double& peso);
    void ContaPesoRepetido(long double peso);

    qint16 FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0;
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;
    qint16 FUtilizaEstabilizacaoBalanca = 0;
    qint16 FQuantidadeVerificacoesPeso = 0;
    // Weights use one extended type throughout: they are compared for exact equality.
    long double FPesoAnterior = 0;
    long double FPesoAnteriorChecagem = 0;
    long double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoEstavelAnterior = false;
    bool FUtilizaProtocoloPrt1 = false;
    qint16 FProtocoloCapturaPeso = 0;
    QString FStringSerial;
    qint32 FCaracterInicioString = 0;
    double FUltimaLeituraBalanca = 0;
    qint16 FTamanhoBuffer = 0;
    qint16 FFormaEnvioPeso = 0;
    qint16 FPosicaoInicioIndicadorPesagem = 0;
    qint16 FTamanhoIndicadorPesagem = 0;
    qint32 QuantidadeVezesPesoVerificado = 0;
    qint32 QuantidadeChecagemPeso = 0;
    long double vSeqPesagemAnterior = 0;
};
