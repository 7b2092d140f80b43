/*
 * Cuts serial-port bytes into packets between a start text and a stop text, and emits each through
 * Pacote. Bytes reach Recebe either from the connected port's readyRead through LePorta or
 * directly from the caller. Text not yet delivered is kept in buffer_, and dentroDoPacote_ records
 * whether a start text has already been passed. SetComPort, both text setters and the port's
 * aboutToClose all clear that state, so a packet never mixes bytes received under different
 * settings or openings.
 */
#include "packet_splitter.h"

#include <QSerialPort>

PacketSplitter::PacketSplitter(QObject* parent) : QObject(parent) {}

void PacketSplitter::SetComPort(QSerialPort* porta) {
    if (porta_ == porta)
        return;
    // The old port's connections go first, so a replaced port no longer feeds this splitter.
    disconnect(conexao_);
    disconnect(conexaoFechamento_);
    porta_ = porta;
    ResetBuffer();
    if (porta) {
        conexao_ = connect(porta, &QSerialPort::readyRead, this, &PacketSplitter::LePorta);
        // What a closed port left unfinished never continues into the next opening's packets.
        conexaoFechamento_ =
            connect(porta, &QIODevice::aboutToClose, this, &PacketSplitter::ResetBuffer);
    }
}

void PacketSplitter::SetTextoInicio(const QString& texto) {
    inicio_ = texto;
    ResetBuffer();
}

void PacketSplitter::SetTextoFim(const QString& texto) {
    fim_ = texto;
    ResetBuffer();
}

void PacketSplitter::ResetBuffer() {
    buffer_.clear();
    dentroDoPacote_ = false;
}

void PacketSplitter::LePorta() {
    if (porta_)
        Recebe(porta_->readAll());
}

// With start "<" and stop ">", the input "xx<12>" trims up to the "<", leaving "12>". The stop
// text is then found at 2, so "12" is emitted and the buffer is left empty.
void PacketSplitter::Recebe(const QByteArray& dados) {
    if (dados.isEmpty())
        return;
    buffer_ += QString::fromLatin1(dados);
    for (;;) {
        if (!inicio_.isEmpty() && !dentroDoPacote_) {
            const qsizetype p = buffer_.indexOf(inicio_);
            if (p < 0) {
                // Keep only what could be the beginning of a start text.
                buffer_ = buffer_.right(inicio_.size() - 1);
                return;
            }
            buffer_.remove(0, p + inicio_.size());
            dentroDoPacote_ = true;
        }
        QString pacote;
        if (!fim_.isEmpty()) {
            const qsizetype p = buffer_.indexOf(fim_);
            if (p < 0)
                break;
            pacote = buffer_.left(p);
            buffer_.remove(0, p + fim_.size());
        } else if (!inicio_.isEmpty()) {
            const qsizetype p = buffer_.indexOf(inicio_);
            if (p < 0)
                break;
            pacote = buffer_.left(p);
            // Only the packet is removed here; the next start text stays, so the next pass of the
            // loop finds it at 0.
            buffer_.remove(0, p);
        } else {
            pacote = buffer_;
            buffer_.clear();
        }
        dentroDoPacote_ = false;
        emit Pacote(pacote);
        if (buffer_.isEmpty())
            return;
    }
    // This size check is reached only when a stop or start text is still awaited.
    if (buffer_.size() > TamanhoMaximo)
        ResetBuffer();
}
