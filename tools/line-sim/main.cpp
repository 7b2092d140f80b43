// line-sim: plays an automated line for the console, the tests, the demo and the benchmarks.
//
//   line-sim torfresma|aplipack|asuan|serial (--readings FILE | --db FILE [--line N])
//            [--host H] [--port P] [--interval MS] [--count N] [--seed N]
//            [--fault-every N [--faults KIND,...]] [--answer-timeout MS]
//            [--dtr N] [--dsr N] [--data N] [--vanish-ms MS]              (asuan)
//            [--link-prefix DIR/ttyS] [--scale-port P] [--weigh-ms MS]   (serial)
//
// Only loopback addresses are accepted. One line per event on standard output, a summary at the
// end ("readings sent: N, faults: F, answers received: M"); SIGINT or SIGTERM ends the run with
// the summary. Exit code 0, 1 when the line's side could not be set up, 2 for bad options.

#include "simulators.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>

#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket pair that carries signals into the event loop: the handler writes to end 1 and the
// notifier in main watches end 0. Both stay -1 until main creates the pair, which happens before
// the handlers are installed.
int sinal[2] = {-1, -1};

// Signal handler: it only writes one byte, because write may be called from a handler while Qt
// calls may not. The notifier then runs Simulador::Encerra on the main thread. A failed write is
// ignored, and the empty block only consumes the result.
void AoSinal(int) {
    const char c = 1;
    if (::write(sinal[1], &c, 1) < 0) {
    }
}

// Prints the message and a pointer to --help on standard error and gives 2, the exit code for bad
// options, so that main can simply write return Uso(...).
int Uso(const QString& mensagem) {
    QTextStream(stderr) << "line-sim: " << mensagem << "\n(see line-sim --help)\n";
    return 2;
}

// Reads an optional integer option into *valor. An absent option keeps the default already in
// *valor and counts as valid. A non-number or a value below minimo gives false and leaves *valor
// untouched: --interval -5 fails with minimo 0, and --fault-every 0 fails with minimo 1. Upper
// bounds are left to the caller.
bool Numero(const QCommandLineParser& p, const QString& opcao, int minimo, int* valor) {
    if (!p.isSet(opcao))
        return true;
    bool ok = false;
    const int n = p.value(opcao).toInt(&ok);
    if (!ok || n < minimo)
        return false;
    *valor = n;
    return true;
}

} // namespace

// Every option is checked before any socket or simulator exists, so a bad command line exits with
// 2 and sets nothing up. Then the readings are loaded (exit 1 on failure), the simulator is built,
// the signals are wired and the event loop runs until the simulator finishes.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("line-sim"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Plays an automated line on loopback."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("mode"),
                            QStringLiteral("torfresma, aplipack, asuan or serial"));
    // None of these options gets a default in the parser, so p.isSet tells an option given on the
    // command line from one left out. The defaults named in the help text come from padroes below
    // or from OpcoesSimulador.
    const QList<QCommandLineOption> opcoes{
        {QStringLiteral("readings"),
         QStringLiteral("Readings file: PRE-LABEL PRODUCT PIECES GRAMS a line, or raw texts."),
         QStringLiteral("file")},
        {QStringLiteral("db"),
         QStringLiteral("Plant database file or postgresql:// URI: the pre-labels of the line."),
         QStringLiteral("file")},
        {QStringLiteral("line"),
         QStringLiteral("Production line of --db (default: the demo plant's line of the mode)."),
         QStringLiteral("n")},
        {QStringLiteral("host"), QStringLiteral("Loopback address (default 127.0.0.1)."),
         QStringLiteral("address")},
        {QStringLiteral("port"),
         QStringLiteral("Port (defaults: torfresma 6001, aplipack 6002, asuan 15020)."),
         QStringLiteral("port")},
        {QStringLiteral("interval"), QStringLiteral("Pause between readings (default 1000)."),
         QStringLiteral("ms")},
        {QStringLiteral("count"),
         QStringLiteral("Readings to send, cycling the list (default: the list once)."),
         QStringLiteral("n")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the random bytes (default 1)."),
         QStringLiteral("n")},
        {QStringLiteral("fault-every"), QStringLiteral("Every N-th reading carries a fault."),
         QStringLiteral("n")},
        {QStringLiteral("faults"),
         QStringLiteral("Kinds in turn: malformed, no-read, disconnect, dead-scale, plc-vanish, "
                        "random-bytes (default: all the mode knows)."),
         QStringLiteral("kinds")},
        {QStringLiteral("answer-timeout"),
         QStringLiteral("Wait for an answer or the PLC handshake (default 15000)."),
         QStringLiteral("ms")},
        {QStringLiteral("connect-timeout"),
         QStringLiteral("torfresma: keep trying to connect this long (default 30000)."),
         QStringLiteral("ms")},
        {QStringLiteral("dtr"), QStringLiteral("asuan: DTR register (default 99)."),
         QStringLiteral("n")},
        {QStringLiteral("dsr"), QStringLiteral("asuan: DSR register (default 98)."),
         QStringLiteral("n")},
        {QStringLiteral("data"), QStringLiteral("asuan: first data register (default 0)."),
         QStringLiteral("n")},
        {QStringLiteral("vanish-ms"),
         QStringLiteral("asuan: how long the PLC stays away (default 2000)."),
         QStringLiteral("ms")},
        {QStringLiteral("link-prefix"),
         QStringLiteral("serial: make PREFIX0 (scale, COM1) and PREFIX1 (reader, COM2) links."),
         QStringLiteral("DIR/ttyS")},
        {QStringLiteral("scale-port"),
         QStringLiteral("serial: also serve the scale's frames on this TCP port."),
         QStringLiteral("port")},
        {QStringLiteral("weigh-ms"),
         QStringLiteral("serial: how long the box stays on the scale (default 3500)."),
         QStringLiteral("ms")},
    };
    p.addOptions(opcoes);
    p.process(app);

    const QStringList posicionais = p.positionalArguments();
    if (posicionais.size() != 1)
        return Uso(QStringLiteral("give one mode"));
    const QString modo = posicionais.first();
    // Per-mode defaults: the port the simulator uses and the production line whose pre-labels --db
    // reads.
    struct Padrao {
        int porta;
        int linha;
    };
    const QHash<QString, Padrao> padroes{{QStringLiteral("torfresma"), {6001, 1}},
                                         {QStringLiteral("aplipack"), {6002, 2}},
                                         {QStringLiteral("asuan"), {15020, 3}},
                                         {QStringLiteral("serial"), {0, 4}}};
    if (!padroes.contains(modo))
        return Uso(QStringLiteral("unknown mode %1").arg(modo));

    OpcoesSimulador o;
    // The mode's defaults are set first, because Numero leaves them unchanged when the option is
    // absent.
    o.porta = padroes[modo].porta;
    int linha = padroes[modo].linha;
    int semente = 1;
    // The || chain stops at the first bad option. port and scale-port are compared with 65535
    // right after being read. --port accepts 0, but torfresma rejects that value further down.
    if (!Numero(p, QStringLiteral("port"), 0, &o.porta) || o.porta > 65535 ||
        !Numero(p, QStringLiteral("interval"), 0, &o.intervaloMs) ||
        !Numero(p, QStringLiteral("count"), 0, &o.quantidade) ||
        !Numero(p, QStringLiteral("seed"), 0, &semente) ||
        !Numero(p, QStringLiteral("fault-every"), 1, &o.falhaACada) ||
        !Numero(p, QStringLiteral("answer-timeout"), 1, &o.esperaRespostaMs) ||
        !Numero(p, QStringLiteral("connect-timeout"), 0, &o.esperaConexaoMs) ||
        !Numero(p, QStringLiteral("line"), 0, &linha) ||
        !Numero(p, QStringLiteral("dtr"), 0, &o.registradorDTR) ||
        !Numero(p, QStringLiteral("dsr"), 0, &o.registradorDSR) ||
        !Numero(p, QStringLiteral("data"), 0, &o.registradorDados) ||
        !Numero(p, QStringLiteral("vanish-ms"), 0, &o.ausenciaCLPMs) ||
        !Numero(p, QStringLiteral("scale-port"), 1, &o.portaBalancaRede) ||
        o.portaBalancaRede > 65535 || !Numero(p, QStringLiteral("weigh-ms"), 0, &o.pesagemMs))
        return Uso(QStringLiteral("a numeric option has a bad value"));
    // Registers are 16-bit addresses. The data limit, 65504 + 31 = 65535, leaves room for 32
    // registers starting at the first data register.
    if (o.registradorDTR > 65535 || o.registradorDSR > 65535 || o.registradorDados > 65504)
        return Uso(QStringLiteral("a register is out of range"));
    // The seed was read as a non-negative int, so only 0 to INT_MAX reach the quint32.
    o.semente = quint32(semente);
    o.prefixoLinks = p.value(QStringLiteral("link-prefix"));

    // Loopback only.
    if (p.isSet(QStringLiteral("host"))) {
        const QString host = p.value(QStringLiteral("host"));
        // "localhost" is mapped by hand because QHostAddress parses only literal addresses. Any
        // other name gives a null address and exit 2.
        const QHostAddress endereco(host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1")
                                                                       : host);
        if (endereco.isNull() || !endereco.isLoopback())
            return Uso(QStringLiteral("%1 is not a loopback address (127.0.0.0/8, ::1)").arg(host));
        // The address is stored as QHostAddress prints it, so the simulator always gets a literal
        // and never a name.
        o.host = endereco.toString();
    }
    // The default port for torfresma is 6001, so only an explicit --port 0 reaches this check.
    if (modo == QLatin1String("torfresma") && o.porta == 0)
        return Uso(QStringLiteral("torfresma needs the console's port"));

    try {
        // Exactly one source of readings is allowed: giving both or neither gives exit 2, even
        // though the check sits inside the try.
        if (p.isSet(QStringLiteral("readings")) == p.isSet(QStringLiteral("db")))
            return Uso(QStringLiteral("give either --readings FILE or --db FILE"));
        // LeiturasDoBanco takes linha, which is either the mode's default or --line. File and
        // database errors arrive as std::exception and give exit 1.
        o.leituras = p.isSet(QStringLiteral("readings"))
                         ? LeiturasDoArquivo(p.value(QStringLiteral("readings")))
                         : LeiturasDoBanco(p.value(QStringLiteral("db")), linha);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "line-sim: " << QString::fromStdString(e.what()) << '\n';
        return 1;
    }
    if (o.leituras.isEmpty()) {
        QTextStream(stderr) << "line-sim: no readings\n";
        return 1;
    }
    // Without --count the list is sent once. An explicit --count, including 0, is kept as given.
    if (!p.isSet(QStringLiteral("count")))
        o.quantidade = int(o.leituras.size());

    // These are the faults the mode knows. --faults may name only these, in any order and with
    // repeats, and every name is appended in the order given.
    const QVector<Falha> aceitas = FalhasDoModo(modo);
    if (p.isSet(QStringLiteral("faults"))) {
        // SkipEmptyParts and trimmed let "no-read, ,disconnect" through as two names.
        for (const QString& nome :
             p.value(QStringLiteral("faults")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            Falha f;
            if (!FalhaDoNome(nome.trimmed(), &f) || !aceitas.contains(f))
                return Uso(QStringLiteral("%1 is not a fault of the %2 mode").arg(nome, modo));
            o.falhas.append(f);
        }
    } else {
        o.falhas = aceitas;
    }

    QTextStream saida(stdout);
    // saida lives until main returns, so the simulator can write its event lines to it throughout
    // app.exec.
    const std::unique_ptr<Simulador> simulador = CriaSimulador(modo, o, saida);

    // SIGINT and SIGTERM end the run with its summary.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sinal) != 0)
        return 1;
    QSocketNotifier aviso(sinal[0], QSocketNotifier::Read);
    // The notifier fires on the main thread, so Encerra never runs inside the signal handler.
    QObject::connect(&aviso, &QSocketNotifier::activated, simulador.get(), &Simulador::Encerra);
    std::signal(SIGINT, AoSinal);
    std::signal(SIGTERM, AoSinal);
    // With SIGPIPE ignored, writing to a peer that closed the connection returns an error instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // The connection is queued, so a finished emitted during Inicia, before app.exec runs, is
    // delivered once the loop starts and still ends it.
    QObject::connect(simulador.get(), &Simulador::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // When Inicia fails, the program exits with 1 without entering the event loop.
    if (!simulador->Inicia())
        return 1;
    app.exec();
    // After the loop, the simulator's own result is the exit code.
    return simulador->CodigoSaida();
}
