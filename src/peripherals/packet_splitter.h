#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QSerialPort>

// Cuts the bytes a serial port receives into packets: the text between a start text and a stop
// text, both excluded. With only a start text a packet ends where the next start text begins;
// with only a stop text it runs from the end of the previous packet; with neither, every
// reception is a packet. Bytes are read as 8-bit characters. Text that never completes a packet
// is dropped once it passes TamanhoMaximo characters, and when the port closes.
class PacketSplitter : public QObject {
    Q_OBJECT

public:
    explicit PacketSplitter(QObject* parent = nullptr);

    // The port listened to (nullptr: none). The splitter reads everything the port receives.
    void SetComPort(QSerialPort* porta);
    QSerialPort* ComPort() const { return porta_; }

    void SetTextoInicio(const QString& texto);
    const QString& TextoInicio() const { return inicio_; }
    void SetTextoFim(const QString& texto);
    const QString& TextoFim() const { return fim_; }

    // Text received and not yet delivered; ResetBuffer drops it.
    const QString& Buffer() const { return buffer_; }
    void ResetBuffer();

    // Handles received bytes as if the port had delivered them.
    void Recebe(const QByteArray& dados);

    static constexpr qsizetype TamanhoMaximo = 64 * 1024;

signals:
    void Pacote(const QString& pacote);

private:
    void LePorta();

    QPointer<QSerialPort> porta_;
    QMetaObject::Connection conexao_;
    QMetaObject::Connection conexaoFechamento_;
    QString inicio_;
    QString fim_;
    QString buffer_;
    bool dentroDoPacote_ = false;
};
