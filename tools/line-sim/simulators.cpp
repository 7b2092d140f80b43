/*
 * Drives a simulated production line through one of four transports. The base class steps through
 * the readings, picks the faults in rotation, writes one output line per event and prints a
 * summary when it ends. Each subclass implements Envia on its own link: Torfresma is a TCP client
 * that waits for answers, Aplipack is a TCP server that pushes messages, Asuan runs a Modbus
 * register handshake, and Serial writes to pseudo-terminals for a reader and a scale. Control runs
 * in a loop: Proximo calls Envia, the transport finishes its step and calls
 * ProximoDepoisDoIntervalo, and its timer calls Proximo again, until Encerra emits finished().
 */
#include "simulators.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bytes as a line of output: printable ASCII as it is, the rest as \xNN.
QString Visivel(const QByteArray& bytes) {
    // Printable bytes are copied as they are and the rest become two lowercase hex digits, so the
    // bytes 'A', 0x0D come out as "A\x0d".
    QString texto;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F)
            texto.append(QLatin1Char(c));
        else
            texto.append(QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0')));
    }
    return texto;
}

QString Endereco(const QString& host, int porta) {
    // An IPv6 literal is bracketed so the port's colon stays unambiguous: ("::1", 502) gives
    // "[::1]:502".
    return host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2").arg(host).arg(porta)
                                           : QStringLiteral("%1:%2").arg(host).arg(porta);
}

} // namespace

// These names are the ones FalhaDoNome accepts, except "none", which it never matches.
QString NomeFalha(Falha f) {
    switch (f) {
    case Falha::Nenhuma:
        return QStringLiteral("none");
    case Falha::Malformada:
        return QStringLiteral("malformed");
    case Falha::NaoLida:
        return QStringLiteral("no-read");
    case Falha::Desconexao:
        return QStringLiteral("disconnect");
    case Falha::BalancaMorta:
        return QStringLiteral("dead-scale");
    case Falha::CLPSome:
        return QStringLiteral("plc-vanish");
    case Falha::BytesAleatorios:
        return QStringLiteral("random-bytes");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

bool FalhaDoNome(const QString& nome, Falha* f) {
    // Nenhuma is left out, so "none" does not parse; on no match *f is left untouched.
    for (Falha k : {Falha::Malformada, Falha::NaoLida, Falha::Desconexao, Falha::BalancaMorta,
                    Falha::CLPSome, Falha::BytesAleatorios}) {
        if (NomeFalha(k) == nome) {
            *f = k;
            return true;
        }
    }
    return false;
}

// Any mode other than the three named gets the serial list, the same fallback CriaSimulador uses.
QVector<Falha> FalhasDoModo(const QString& modo) {
    if (modo == QLatin1String("torfresma"))
        return {Falha::Malformada, Falha::NaoLida, Falha::Desconexao, Falha::BalancaMorta,
                Falha::BytesAleatorios};
    if (modo == QLatin1String("aplipack"))
        return {Falha::Malformada, Falha::NaoLida, Falha::Desconexao, Falha::BytesAleatorios};
    if (modo == QLatin1String("asuan"))
        return {Falha::Malformada, Falha::Desconexao, Falha::CLPSome, Falha::BytesAleatorios};
    return {Falha::Malformada, Falha::BalancaMorta, Falha::BytesAleatorios};
}

std::unique_ptr<Simulador> CriaSimulador(const QString& modo, const OpcoesSimulador& opcoes,
                                         QTextStream& saida) {
    if (modo == QLatin1String("torfresma"))
        return std::make_unique<SimuladorTorfresma>(opcoes, saida);
    if (modo == QLatin1String("aplipack"))
        return std::make_unique<SimuladorAplipack>(opcoes, saida);
    if (modo == QLatin1String("asuan"))
        return std::make_unique<SimuladorAsuan>(opcoes, saida);
    return std::make_unique<SimuladorSerial>(opcoes, saida);
}

// --- the common course ---------------------------------------------------------------------

Simulador::Simulador(const OpcoesSimulador& opcoes, QTextStream& saida)
    : o(opcoes), saida_(saida), aleatorio_(opcoes.semente) {
    // Single-shot, so the next step starts only when the previous one rearms the timer; two sends
    // never overlap.
    intervalo_.setSingleShot(true);
    connect(&intervalo_, &QTimer::timeout, this, &Simulador::Proximo);
}

void Simulador::Proximo() {
    if (encerrado_)
        return;
    // An empty list ends at once, even with a positive quantity, which also keeps the modulo below
    // from dividing by zero.
    if (passo_ >= o.quantidade || o.leituras.isEmpty()) {
        Encerra();
        return;
    }
    // The list is cycled: with 3 readings and quantidade 7 the indexes are 0,1,2,0,1,2,0.
    const Leitura leitura = o.leituras.at(passo_ % o.leituras.size());
    ++passo_;
    Falha falha = Falha::Nenhuma;
    // passo_ was already incremented, so counting starts at 1: with falhaACada 3, steps 3, 6, 9
    // carry faults, and their kinds rotate through o.falhas in order.
    if (o.falhaACada > 0 && passo_ % o.falhaACada == 0 && !o.falhas.isEmpty())
        falha = o.falhas.at(falhasInjetadas_++ % o.falhas.size());
    Envia(leitura, falha);
}

void Simulador::ProximoDepoisDoIntervalo() {
    // After Encerra the timer is never rearmed, so late events from a transport cannot restart the
    // sequence.
    if (!encerrado_)
        intervalo_.start(o.intervaloMs);
}

void Simulador::Registra(const QString& linha) {
    saida_ << linha << '\n';
    // Flushed on every line so the log appears live when output is piped.
    saida_.flush();
}

void Simulador::Enviou(const QString& descricao, Falha falha) {
    ++enviadas_;
    Registra(falha == Falha::Nenhuma
                 ? QStringLiteral("sent: ") + descricao
                 : QStringLiteral("sent (%1): %2").arg(NomeFalha(falha), descricao));
}

void Simulador::Respondeu(const QString& linha) {
    ++respostas_;
    Registra(linha);
}

QByteArray Simulador::BytesAleatorios(int quantos) {
    QByteArray bytes(quantos, '\0');
    // bounded(1, 256) yields 1..255, so random data never holds a NUL byte.
    for (char& c : bytes)
        c = char(aleatorio_.bounded(1, 256));
    return bytes;
}

void Simulador::Falhou(const QString& mensagem) {
    QTextStream(stderr) << "line-sim: " << mensagem << '\n';
    codigoSaida_ = 1;
    Encerra();
}

void Simulador::Encerra() {
    // Idempotent: the summary and finished() happen only once, whichever path ends first.
    if (encerrado_)
        return;
    encerrado_ = true;
    intervalo_.stop();
    Registra(QStringLiteral("readings sent: %1, faults: %2, answers received: %3")
                 .arg(enviadas_)
                 .arg(falhasInjetadas_)
                 .arg(respostas_));
    emit finished();
}

// --- Torfresma -----------------------------------------------------------------------------

bool SimuladorTorfresma::Inicia() {
    // Parented to this simulator, so the socket is deleted with it.
    socket_ = new QTcpSocket(this);
    espera_.setSingleShot(true);
    silencio_.setSingleShot(true);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        Registra(QStringLiteral("connected to ") + Endereco(o.host, o.porta));
        // The first connection starts the sequence; a later reconnect sends the text held in
        // aEnviar_ by a Desconexao fault or by a send made while disconnected.
        if (!conectouAntes_) {
            conectouAntes_ = true;
            Proximo();
        } else if (!aEnviar_.isEmpty()) {
            // Cleared before the call, so if the socket dropped again EnviaTexto stores the text
            // anew instead of leaving a stale copy.
            const QByteArray bytes = std::exchange(aEnviar_, {});
            EnviaTexto(bytes, descricaoAEnviar_, falhaAEnviar_);
        }
    });
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        pendente_ += socket_->readAll();
        // Each chunk restarts the 50 ms timer, so Chegou runs once, after the whole burst.
        silencio_.start(50); // an answer has no terminator: it ends when the line goes quiet
    });
    connect(&silencio_, &QTimer::timeout, this, &SimuladorTorfresma::Chegou);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        // desconectando_ tells our own disconnect from the console's; either way the connect
        // deadline restarts and a reconnect follows in 200 ms.
        if (!desconectando_)
            Registra(QStringLiteral("the console closed the connection"));
        desconectando_ = false;
        desdeInicio_.start();
        QTimer::singleShot(200, this, &SimuladorTorfresma::Conecta);
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        // Errors on a socket that is still connecting or connected are ignored; only a failed
        // attempt is retried or ends the run.
        if (socket_->state() != QAbstractSocket::UnconnectedState)
            return;
        // Retries every 200 ms until esperaConexaoMs has passed since the last start or
        // disconnect: with the default 30000 ms, that is about 150 attempts before Falhou.
        if (desdeInicio_.elapsed() > o.esperaConexaoMs) {
            Falhou(QStringLiteral("cannot connect to %1: %2")
                       .arg(Endereco(o.host, o.porta), socket_->errorString()));
            return;
        }
        QTimer::singleShot(200, this, &SimuladorTorfresma::Conecta);
    });
    connect(&espera_, &QTimer::timeout, this, [this] {
        // When an answer already arrived, Chegou has cleared aguardando_ and this timeout does
        // nothing.
        if (!aguardando_)
            return;
        aguardando_ = false;
        Registra(QStringLiteral("no answer: ") + ultima_);
        ProximoDepoisDoIntervalo();
    });
    desdeInicio_.start();
    Conecta();
    return true;
}

void SimuladorTorfresma::Conecta() {
    // Both the disconnected handler and the Desconexao path may schedule Conecta; this check makes
    // the extra call harmless.
    if (socket_->state() == QAbstractSocket::UnconnectedState)
        socket_->connectToHost(o.host, quint16(o.porta));
}

void SimuladorTorfresma::Envia(const Leitura& leitura, Falha falha) {
    const QString texto = TextoLeitura(leitura);
    switch (falha) {
    case Falha::Malformada:
        // For a built text, 20 characters are the product code, the pre-label and "R", so the
        // pieces and the weight are missing.
        EnviaTexto(texto.left(20).toLatin1(), texto.left(20), falha);
        return;
    case Falha::NaoLida:
    case Falha::BalancaMorta: {
        // reader time-out / read failure, scale communication failure / scale failure
        const bool primeira = (falha == Falha::NaoLida ? naoLidas_++ : balancaMorta_++) % 2 == 0;
        const char* erro = falha == Falha::NaoLida ? (primeira ? "ERRO1" : "ERRO2")
                                                   : (primeira ? "ERRO3" : "ERRO4");
        EnviaTexto(erro, QLatin1String(erro), falha);
        return;
    }
    case Falha::BytesAleatorios: {
        const QByteArray bytes = BytesAleatorios(32);
        EnviaTexto(bytes, Visivel(bytes), falha);
        return;
    }
    case Falha::Desconexao:
        Registra(QStringLiteral("disconnecting"));
        // The full reading is held here and goes out from the connected handler on the new
        // connection.
        aEnviar_ = texto.toLatin1();
        descricaoAEnviar_ = texto;
        falhaAEnviar_ = falha;
        desconectando_ = true;
        socket_->disconnectFromHost();
        // If the socket is already unconnected after the call, a reconnect is scheduled here as
        // well.
        if (socket_->state() == QAbstractSocket::UnconnectedState)
            QTimer::singleShot(200, this, &SimuladorTorfresma::Conecta);
        return;
    default:
        EnviaTexto(texto.toLatin1(), texto, falha);
    }
}

void SimuladorTorfresma::EnviaTexto(const QByteArray& bytes, const QString& descricao,
                                    Falha falha) {
    // Only one text is held at a time; because the sequence waits for each step, there is never a
    // second one to lose.
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        aEnviar_ = bytes;
        descricaoAEnviar_ = descricao;
        falhaAEnviar_ = falha;
        return;
    }
    socket_->write(bytes);
    Enviou(descricao, falha);
    // ultima_ tags the answers and the no-answer line with the text they belong to.
    ultima_ = descricao;
    aguardando_ = true;
    espera_.start(o.esperaRespostaMs);
}

void SimuladorTorfresma::Chegou() {
    // The buffer is emptied so the next burst starts clean.
    const QString texto = DecodificaWindows1252(std::exchange(pendente_, {}));
    if (texto.isEmpty())
        return;
    // Answers follow one another without a terminator: each starts with "200: " or "400: ".
    QVector<int> inicios{0};
    // Starts at 1 because index 0 always opens the first answer: "200: OK400: X" gives starts 0
    // and 7, so two answers, "200: OK" and "400: X".
    for (int i = 1; i + 5 <= texto.size(); ++i) {
        const QStringView s = QStringView(texto).mid(i, 5);
        if (s == QLatin1String("200: ") || s == QLatin1String("400: "))
            inicios.append(i);
    }
    inicios.append(texto.size());
    for (int i = 0; i + 1 < inicios.size(); ++i)
        Respondeu(QStringLiteral("answer: ") + texto.mid(inicios[i], inicios[i + 1] - inicios[i]) +
                  QLatin1Char('\t') + ultima_);
    // Only the first burst after a send advances the sequence; later ones are logged only.
    if (aguardando_) {
        aguardando_ = false;
        espera_.stop();
        ProximoDepoisDoIntervalo();
    }
}

// --- Aplipack ------------------------------------------------------------------------------

bool SimuladorAplipack::Inicia() {
    servidor_ = new QTcpServer(this);
    // A port of 0 listens on any free port, and serverPort() then reports the real one.
    if (!servidor_->listen(QHostAddress(o.host), quint16(o.porta))) {
        QTextStream(stderr) << "line-sim: cannot listen on " << Endereco(o.host, o.porta) << ": "
                            << servidor_->errorString() << '\n';
        return false;
    }
    connect(servidor_, &QTcpServer::newConnection, this, &SimuladorAplipack::NovoCliente);
    Registra(QStringLiteral("listening on ") + Endereco(o.host, servidor_->serverPort()));
    // Nothing is sent until a console connects; NovoCliente then starts the sequence.
    esperandoCliente_ = true;
    return true;
}

void SimuladorAplipack::NovoCliente() {
    // All pending connections are drained; each one replaces the previous client, so the last
    // accepted is kept.
    while (QTcpSocket* s = servidor_->nextPendingConnection()) {
        if (cliente_)
            cliente_->abort(); // the console has one connection: the newest wins
        cliente_ = s;
        // The socket is deleted once it disconnects, and the QPointer cliente_ then reads as null.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); }); // nothing is expected
        Registra(QStringLiteral("console connected"));
    }
    // A connection arriving while no send waits just takes over; the sequence keeps its own pace.
    if (!esperandoCliente_)
        return;
    esperandoCliente_ = false;
    if (temPendente_) {
        temPendente_ = false;
        // The held reading goes through Envia again without Proximo, so the step is not counted
        // twice; it is sent with no fault.
        Envia(pendente_, Falha::Nenhuma);
    } else {
        ProximoDepoisDoIntervalo();
    }
}

void SimuladorAplipack::Envia(const Leitura& leitura, Falha falha) {
    const bool conectado = cliente_ && cliente_->state() == QAbstractSocket::ConnectedState;
    // Both a missing console and a Desconexao fault hold the reading and stall the sequence until
    // a console connects.
    if (!conectado || falha == Falha::Desconexao) {
        if (conectado) {
            Registra(QStringLiteral("disconnecting the console"));
            cliente_->abort();
        } else {
            Registra(QStringLiteral("waiting for the console"));
        }
        pendente_ = leitura;
        temPendente_ = true;
        esperandoCliente_ = true;
        return;
    }
    QByteArray bytes;
    QString descricao;
    switch (falha) {
    case Falha::Malformada:
        descricao = MensagemAplipack(leitura).left(20); // no weight
        break;
    case Falha::NaoLida:
        // The number counts from the sends so far: after 4 sends, this is "AP0000005 NO LEIDO".
        descricao = QStringLiteral("AP%1 NO LEIDO").arg(Enviadas() + 1, 7, 10, QLatin1Char('0'));
        break;
    case Falha::BytesAleatorios:
        bytes = BytesAleatorios(25);
        descricao = Visivel(bytes);
        break;
    default:
        descricao = MensagemAplipack(leitura);
    }
    // Only random bytes are pre-filled; every other case sends the Latin-1 of its description, and
    // each message ends with CRLF.
    if (bytes.isEmpty())
        bytes = descricao.toLatin1();
    cliente_->write(bytes + "\r\n");
    Enviou(descricao, falha);
    // No answer comes back, so the next step is scheduled right after the write.
    ProximoDepoisDoIntervalo();
}

// --- Asuan ---------------------------------------------------------------------------------

SimuladorAsuan::~SimuladorAsuan() {
    // The serving thread calls back into this object: it ends first.
    plc_.reset();
}

bool SimuladorAsuan::Inicia() {
    // The register map covers DTR, DSR and all 32 data registers, with at least 1000 registers:
    // the defaults 99, 98 and 0 give last 99, so 1000.
    const int ultimo = std::max({o.registradorDTR, o.registradorDSR, o.registradorDados + 31});
    plc_ = std::make_unique<ModbusServer>(std::max(ultimo + 1, 1000));
    // The write callback is queued onto this object's thread, so Verifica never runs on the
    // serving thread.
    plc_->onWrite([this] {
        QMetaObject::invokeMethod(
            this, [this] { Verifica(); }, Qt::QueuedConnection);
    });
    if (!plc_->start(o.host.toStdString(), o.porta)) {
        QTextStream(stderr) << "line-sim: " << QString::fromStdString(plc_->error()) << '\n';
        return false;
    }
    Registra(QStringLiteral("PLC listening on ") + Endereco(o.host, plc_->port()) +
             QStringLiteral(" (DTR HR%1, DSR HR%2, data HR%3[0..31])")
                 .arg(o.registradorDTR)
                 .arg(o.registradorDSR)
                 .arg(o.registradorDados));
    espera_.setSingleShot(true);
    // On a handshake timeout DTR is lowered so the data is no longer offered, and the sequence
    // moves on.
    connect(&espera_, &QTimer::timeout, this, [this] {
        if (estado_ != Estado::EsperaLeitura)
            return;
        Registra(QStringLiteral("not taken: ") + descricao_);
        plc_->setValue(o.registradorDTR, 0);
        estado_ = Estado::Parado;
        ProximoDepoisDoIntervalo();
    });
    Proximo();
    return true;
}

void SimuladorAsuan::Envia(const Leitura& leitura, Falha falha) {
    falha_ = falha;
    QByteArray bytes = TextoLeitura(leitura).toLatin1();
    if (falha == Falha::Malformada)
        bytes = bytes.left(20);
    else if (falha == Falha::BytesAleatorios)
        bytes = BytesAleatorios(32);
    // There are 32 data registers, one character each, so longer text is cut and the cut is
    // logged.
    if (bytes.size() > 32) {
        Registra(QStringLiteral("cut to 32 characters: ") + Visivel(bytes));
        bytes.truncate(32);
    }
    codigos_.clear();
    // Each byte becomes a register value from 0 to 255.
    for (char c : bytes)
        codigos_.append(static_cast<unsigned char>(c));
    descricao_ = Visivel(bytes);

    if (falha == Falha::CLPSome) {
        const int porta = plc_->port(); // the same port, also when the first one was any free one
        plc_->stop();
        Registra(QStringLiteral("PLC gone"));
        // Parado while the PLC is gone, so Verifica does nothing; after ausenciaCLPMs it restarts
        // and waits for DSR, and a failed restart ends with status 1.
        estado_ = Estado::Parado;
        QTimer::singleShot(o.ausenciaCLPMs, this, [this, porta] {
            if (!plc_->start(o.host.toStdString(), porta)) {
                Falhou(QString::fromStdString(plc_->error()));
                return;
            }
            Registra(QStringLiteral("PLC back"));
            estado_ = Estado::EsperaPronto;
            Verifica();
        });
        return;
    }
    if (falha == Falha::Desconexao) {
        // Only the client connections are cut; the registers keep their values and the handshake
        // goes on as usual.
        plc_->dropClients();
        Registra(QStringLiteral("PLC dropped its clients"));
    }
    estado_ = Estado::EsperaPronto;
    // Checked at once in case DSR is already 1; otherwise the next write by the system triggers
    // Verifica.
    Verifica();
}

void SimuladorAsuan::Verifica() {
    // Only these two transitions exist: ready while waiting to place the data, then DTR back to 0
    // while waiting for the read. Any other write is ignored.
    if (estado_ == Estado::EsperaPronto && plc_->value(o.registradorDSR) == 1) {
        Coloca();
    } else if (estado_ == Estado::EsperaLeitura && plc_->value(o.registradorDTR) == 0) {
        espera_.stop();
        estado_ = Estado::Parado;
        Respondeu(QStringLiteral("taken: ") + descricao_);
        ProximoDepoisDoIntervalo();
    }
}

void SimuladorAsuan::Coloca() {
    // Padded to 32 with zeros so a short text clears what a longer previous one left.
    std::vector<uint16_t> dados(32, 0);
    for (int i = 0; i < codigos_.size(); ++i)
        dados[size_t(i)] = codigos_[i];
    plc_->setValues(o.registradorDados, dados);
    // The data registers are written before DTR is raised.
    plc_->setValue(o.registradorDTR, 1);
    estado_ = Estado::EsperaLeitura;
    // A reading counts as sent only when it is placed, not when Envia prepares it.
    Enviou(descricao_, falha_);
    espera_.start(o.esperaRespostaMs);
}

// --- serial reader and scale ---------------------------------------------------------------

SimuladorSerial::~SimuladorSerial() {
    // Removes the links this run created, then deletes each notifier before closing its
    // descriptors.
    for (const QString& link : std::as_const(links_))
        QFile::remove(link);
    for (Terminal* t : {&leitor_, &balanca_}) {
        delete t->leitura;
        if (t->mestre >= 0)
            ::close(t->mestre);
        if (t->escravo >= 0)
            ::close(t->escravo);
    }
}

bool SimuladorSerial::Abre(Terminal& t) {
    char nome[256] = {};
    if (openpty(&t.mestre, &t.escravo, nome, nullptr, nullptr) != 0) {
        QTextStream(stderr) << "line-sim: openpty: " << strerror(errno) << '\n';
        return false;
    }
    // The side the system opens stays open here too, so the pair lives between its runs.
    termios modo{};
    // Raw mode on the system's side, so bytes pass without echo or line translation.
    tcgetattr(t.escravo, &modo);
    cfmakeraw(&modo);
    tcsetattr(t.escravo, TCSANOW, &modo);
    // Non-blocking, so the drain loop and writes on the master never block the event loop.
    fcntl(t.mestre, F_SETFL, fcntl(t.mestre, F_GETFL) | O_NONBLOCK);
    fcntl(t.mestre, F_SETFD, FD_CLOEXEC);
    fcntl(t.escravo, F_SETFD, FD_CLOEXEC);
    t.dispositivo = QString::fromLocal8Bit(nome);
    // Whatever the system sends to the device is read and dropped.
    t.leitura = new QSocketNotifier(t.mestre, QSocketNotifier::Read);
    const int mestre = t.mestre;
    // Captures the descriptor's value, not the Terminal, so the lambda needs no reference into
    // this object.
    connect(t.leitura, &QSocketNotifier::activated, this, [mestre] {
        char lixo[512];
        // Reads until read returns 0 or fails, which on the non-blocking master includes when
        // nothing is left to read.
        while (::read(mestre, lixo, sizeof lixo) > 0) {
        }
    });
    return true;
}

void SimuladorSerial::Escreve(const Terminal& t, const QByteArray& bytes) {
    // A full device (nobody reading it) drops the bytes, as a line with nobody listening does.
    if (::write(t.mestre, bytes.constData(), size_t(bytes.size())) < 0) {
    }
}

bool SimuladorSerial::Inicia() {
    if (!Abre(leitor_) || !Abre(balanca_))
        return false;
    Registra(QStringLiteral("reader: ") + leitor_.dispositivo);
    Registra(QStringLiteral("scale: ") + balanca_.dispositivo);
    if (!o.prefixoLinks.isEmpty()) {
        // COM1 is the scale and COM2 the reader, as on the demo plant's workstation.
        const QVector<QPair<QString, QString>> pares{
            {o.prefixoLinks + QLatin1Char('0'), balanca_.dispositivo},
            {o.prefixoLinks + QLatin1Char('1'), leitor_.dispositivo}};
        for (const auto& [link, alvo] : pares) {
            const QFileInfo existente(link);
            // exists() follows links, so a dangling link reports false and isSymLink() catches it;
            // only links are replaced, never a regular file.
            if (existente.exists() || existente.isSymLink()) {
                if (!existente.isSymLink()) {
                    QTextStream(stderr)
                        << "line-sim: " << link << " exists and is not a link; not replaced\n";
                    return false;
                }
                QFile::remove(link);
            }
            if (!QFile::link(alvo, link)) {
                QTextStream(stderr) << "line-sim: cannot create the link " << link << '\n';
                return false;
            }
            // Recorded so the destructor removes it.
            links_.append(link);
            Registra(QStringLiteral("link: %1 -> %2").arg(link, alvo));
        }
    }
    if (o.portaBalancaRede > 0) {
        balancaRede_ = new QTcpServer(this);
        if (!balancaRede_->listen(QHostAddress(o.host), quint16(o.portaBalancaRede))) {
            QTextStream(stderr) << "line-sim: cannot listen on "
                                << Endereco(o.host, o.portaBalancaRede) << ": "
                                << balancaRede_->errorString() << '\n';
            return false;
        }
        // Network clients get the same frames as the device; anything they send is dropped.
        connect(balancaRede_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = balancaRede_->nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
            }
        });
        Registra(QStringLiteral("network scale: ") + Endereco(o.host, balancaRede_->serverPort()));
    }
    // Frames go out every quadroMs, also between boxes, when the weight is 0.
    connect(&quadros_, &QTimer::timeout, this, &SimuladorSerial::Quadro);
    quadros_.start(o.quadroMs);
    pesagem_.setSingleShot(true);
    connect(&pesagem_, &QTimer::timeout, this, &SimuladorSerial::FimDaPesagem);
    ProximoDepoisDoIntervalo();
    return true;
}

void SimuladorSerial::Quadro() {
    // While the scale is dead, no frame goes out on either the device or the network.
    if (balancaMuda_)
        return;
    const QByteArray quadro = QuadroBalanca(gramas_);
    Escreve(balanca_, quadro);
    if (!balancaRede_)
        return;
    // Accepted sockets are children of the server, and deleteLater removes them once they
    // disconnect.
    for (QTcpSocket* s : balancaRede_->findChildren<QTcpSocket*>())
        if (s->state() == QAbstractSocket::ConnectedState)
            s->write(quadro);
}

void SimuladorSerial::Envia(const Leitura& leitura, Falha falha) {
    QByteArray codigo = CodigoBarras(leitura).toLatin1();
    // Malformada drops the last of the 25 barcode characters.
    if (falha == Falha::Malformada)
        codigo = codigo.left(24);
    else if (falha == Falha::BytesAleatorios)
        codigo = BytesAleatorios(25);
    gramas_ = leitura.gramas;
    // The scale is dead only for this box; FimDaPesagem restores it.
    balancaMuda_ = falha == Falha::BalancaMorta;
    Quadro();                           // the box is on the scale before the reader reads it
    tcflush(leitor_.escravo, TCIFLUSH); // a barcode nobody read before is gone
    Escreve(leitor_, codigo + '\r');
    // Built readings also log their weight; raw ones log only the bytes.
    Enviou(Visivel(codigo) +
               (leitura.bruta() ? QString() : QStringLiteral(" (%1 g)").arg(leitura.gramas)),
           falha);
    // The box stays on the scale for pesagemMs: with the defaults, 3500 plus a 1000 ms interval
    // gives one reading every 4.5 s.
    pesagem_.start(o.pesagemMs);
}

void SimuladorSerial::FimDaPesagem() {
    // The box leaves the scale, so frames show 0 until the next reading.
    gramas_ = 0;
    balancaMuda_ = false;
    ProximoDepoisDoIntervalo();
}
