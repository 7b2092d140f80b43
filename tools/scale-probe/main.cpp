// scale-probe: commissioning aid for a workstation's scale. It reads the scale's frames through
// the same code as the production console and prints, for every frame it parses, one line:
//   <weight with a decimal point>\t<1 stable | 0>\t<1 accepted | 0>
//
//   scale-probe --db FILE [--empresa N] [--estacao NAME] [--item N] [--detect] [frame options]
//   scale-probe --device NAME [serial options] [frame options]      (COM3, /dev/ttyUSB0, ...)
//   scale-probe --host HOST:PORT [frame options]
//   scale-probe --stdin  [frame options]   one frame per input line, as the serial scale
//   scale-probe --stream [frame options]   input in chunks, as a network scale sends them
//
// Frame options are named after the peripheral parametrisation fields they set:
// --PosicoesInicioPeso,
// --TamanhoString, --NumeroDecimais, --PosicoesInicioEstab, --CaracterEstab,
// --UtilizaEstabilizacaoBalanca, --QuantidadeVerificacaoPeso, --TamanhoBuffer, --CaracterInicio,
// --CaracterFim, --protocoloBalancaPrix. Serial options likewise: --BitsSegundos, --BitsDados,
// --BitsParada, --Paridade, --ControleFluxo. With --db, the options override the database's
// values. Numeric options outside what their field holds are refused.
//
// Exit status: 0 at the end of the input, after --frames frames or --seconds seconds; 1 when
// the scale cannot be reached, or when its serial device or network connection goes away (the
// peripheral routines' warning is written to standard error); 2 for a wrong command line.
#include "common/dialog_service.h"
#include "common/u_korva.h"
#include "db/database.h"
#include "db/database_error.h"
#include "db/engine/plant.h"
#include "db/format.h"
#include "peripherals/device_watch.h"
#include "peripherals/packet_splitter.h"
#include "peripherals/port_routines.h"
#include "peripherals/serial_device.h"
#include "peripherals/text_routines.h"
#include "peripherals/weight_reading.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <limits>
#include <memory>

namespace {

// Boxes of the peripheral routines go to standard error instead of the screen.
class ConsoleDialogs : public DialogService {
public:
    Button messageBox(const QString& text, const QString& caption, Icon, Buttons) override {
        QString t = text;
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "scale-probe: %s %s\n", qPrintable(caption), qPrintable(t));
        return Ok;
    }
    void standardMessage(const QString& text, int, bool) override {
        std::fprintf(stderr, "scale-probe: %s\n", qPrintable(text));
    }
};

struct Sonda {
    LeituraPeso leitura;
    qint64 limiteFrames = 0;
    qint64 frames = 0;

    // True once the requested number of frames was printed; frames still queued in the same
    // reception are then left alone.
    bool Completo() const { return limiteFrames > 0 && frames >= limiteFrames; }

    // Prints the parser's state after one parsed frame; quits after the requested count.
    void Imprime() {
        QString peso = db::floatToText(leitura.Peso_Gravar);
        peso.replace(db::formatSettings().decimalSeparator, QLatin1Char('.'));
        std::printf("%s\t%d\t%d\n", qPrintable(peso), int(leitura.objBalanca.PesoEstavel()),
                    int(leitura.objBalanca.StringProcessada()));
        std::fflush(stdout);
        ++frames;
        if (Completo())
            QCoreApplication::exit(0);
    }
    void Pacote(const QString& pacote) {
        if (Completo())
            return;
        QString texto;
        leitura.PassoBalancaSerial(pacote, 0, texto);
        if (!texto.isEmpty())
            Imprime();
    }
    // Every frame the chunk completes is printed (a chunk may hold several).
    void Pedaco(const QString& recebido) {
        QString texto;
        for (bool quadro = leitura.PassoBalancaRede(recebido, 0, texto); quadro && !Completo();
             quadro = leitura.PassoBalancaRede(QString(), 0, texto)) {
            if (!texto.isEmpty())
                Imprime();
        }
    }
};

// The plant database opened with --db, closed on every way out.
struct Banco {
    sqlite3* handle = nullptr;
    std::unique_ptr<db::Database> database;
    ~Banco() {
        database.reset();
        if (handle)
            db::engine::closePlantFile(handle);
    }
};

int Uso(const QString& erro) {
    std::fprintf(stderr, "scale-probe: %s\n", qPrintable(erro));
    std::fprintf(stderr, "usage: scale-probe (--db FILE [--empresa N] [--estacao NAME] [--item N] "
                         "[--detect] | --device NAME | --host HOST:PORT | --stdin | --stream) "
                         "[options]; see --help\n");
    return 2;
}

// The whole-number options and the values each accepts: what the parser's and the port's
// fields hold, and what a timer or a read can take.
struct OpcaoInteira {
    const char* nome;
    qint32 minimo;
    qint32 maximo;
};

const OpcaoInteira OpcoesInteiras[] = {
    {"PosicoesInicioPeso", 0, 32767},
    {"TamanhoString", 0, 32767},
    {"NumeroDecimais", 0, 32767},
    {"PosicoesInicioEstab", 0, 32767},
    {"UtilizaEstabilizacaoBalanca", 0, 1},
    {"QuantidadeVerificacaoPeso", 0, 32767},
    {"TamanhoBuffer", 0, 32767},
    {"CaracterInicio", 0, 255},
    {"CaracterFim", 0, 255},
    {"protocoloBalancaPrix", 0, 1},
    {"BitsSegundos", 110, 256000},
    {"BitsDados", 5, 8},
    {"empresa", 0, std::numeric_limits<qint32>::max()},
    {"item", 0, std::numeric_limits<qint32>::max()},
    {"frames", 0, std::numeric_limits<qint32>::max()},
    // Milliseconds of a timer interval.
    {"seconds", 0, std::numeric_limits<qint32>::max() / 1000},
    {"chunk", 1, 1024 * 1024},
};

const OpcaoInteira& Faixa(const QString& nome) {
    for (const OpcaoInteira& o : OpcoesInteiras) {
        if (nome == QLatin1String(o.nome))
            return o;
    }
    Q_UNREACHABLE();
}

// Reads a whole-number option into `destino` when it is given; a value that is no whole number
// or lies outside the option's range is refused with a message in `erro`.
bool Inteiro(const QCommandLineParser& p, const QString& nome, qint32& destino, QString& erro) {
    if (!p.isSet(nome))
        return true;
    const OpcaoInteira& faixa = Faixa(nome);
    bool ok = false;
    const qint64 v = p.value(nome).trimmed().toLongLong(&ok);
    if (!ok || v < faixa.minimo || v > faixa.maximo) {
        erro = QStringLiteral("--%1 needs a whole number from %2 to %3, got \"%4\"")
                   .arg(nome)
                   .arg(faixa.minimo)
                   .arg(faixa.maximo)
                   .arg(p.value(nome));
        return false;
    }
    destino = qint32(v);
    return true;
}

// Every whole-number option given, checked before anything is opened.
bool VerificaInteiros(const QCommandLineParser& p, QString& erro) {
    for (const OpcaoInteira& o : OpcoesInteiras) {
        qint32 valor = 0;
        if (!Inteiro(p, QLatin1String(o.nome), valor, erro))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scale-probe"));
    ConsoleDialogs dialogos;
    DialogService::install(&dialogos);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Reads a scale's frames as the production console does and prints, per parsed frame, "
        "the weight, 1/0 for stable and 1/0 for accepted, tab-separated."));
    p.addHelpOption();
    for (const OpcaoInteira& o : OpcoesInteiras)
        p.addOption({QLatin1String(o.nome),
                     QStringLiteral("whole number from %1 to %2").arg(o.minimo).arg(o.maximo),
                     QStringLiteral("N")});
    p.addOption({QStringLiteral("CaracterEstab"), QStringLiteral("stability character"),
                 QStringLiteral("C")});
    p.addOption({QStringLiteral("BitsParada"), QStringLiteral("stop bits: 1, 1.5 or 2"),
                 QStringLiteral("N")});
    p.addOption({QStringLiteral("Paridade"),
                 QStringLiteral("parity: Nenhum, Par, Ímpar, Marca or Espaço"),
                 QStringLiteral("TEXT")});
    p.addOption({QStringLiteral("ControleFluxo"),
                 QStringLiteral("flow control: Nenhum, Hardware or Software"),
                 QStringLiteral("TEXT")});
    p.addOption(
        {QStringLiteral("db"), QStringLiteral("plant database file"), QStringLiteral("FILE")});
    p.addOption({QStringLiteral("user"), QStringLiteral("session user (default KORVA)"),
                 QStringLiteral("NAME")});
    p.addOption({QStringLiteral("estacao"), QStringLiteral("workstation (default: this one)"),
                 QStringLiteral("NAME")});
    p.addOption(
        {QStringLiteral("detect"), QStringLiteral("search the scale's serial port as "
                                                  "the console does (saves a found port)")});
    p.addOption({QStringLiteral("device"), QStringLiteral("serial port"), QStringLiteral("NAME")});
    p.addOption(
        {QStringLiteral("host"), QStringLiteral("network scale"), QStringLiteral("HOST:PORT")});
    p.addOption(
        {QStringLiteral("stdin"), QStringLiteral("frames from standard input, one per line")});
    p.addOption({QStringLiteral("stream"), QStringLiteral("standard input in chunks, as a network "
                                                          "scale sends it")});
    p.process(app);

    const int modos = int(p.isSet(QStringLiteral("db"))) + int(p.isSet(QStringLiteral("device"))) +
                      int(p.isSet(QStringLiteral("host"))) + int(p.isSet(QStringLiteral("stdin"))) +
                      int(p.isSet(QStringLiteral("stream")));
    if (modos != 1)
        return Uso(
            QStringLiteral("choose exactly one of --db, --device, --host, --stdin, --stream"));
    QString erroOpcao;
    if (!VerificaInteiros(p, erroOpcao))
        return Uso(erroOpcao);
    double bitsParada = 1;
    if (p.isSet(QStringLiteral("BitsParada"))) {
        long double v = 0;
        const QString texto = p.value(QStringLiteral("BitsParada"));
        if (!TextoParaNumero(texto, QLatin1Char('.'), v) || (v != 1 && v != 1.5L && v != 2))
            return Uso(QStringLiteral("--BitsParada needs 1, 1.5 or 2, got \"%1\"").arg(texto));
        bitsParada = double(v);
    }

    Banco banco;
    TParametrizacaoPeriferico r;
    r.Parametrizado = true;
    r.BitsSegundos = 9600;
    r.BitsDados = 8;
    r.BitsParada = 1;
    try {
        if (p.isSet(QStringLiteral("db"))) {
            const QString arquivo = p.value(QStringLiteral("db"));
            if (!QFile::exists(arquivo))
                return Uso(QStringLiteral("%1 does not exist").arg(arquivo));
            banco.handle = db::engine::openPlantFile(arquivo, p.isSet(QStringLiteral("user"))
                                                                  ? p.value(QStringLiteral("user"))
                                                                  : QStringLiteral("KORVA"));
            banco.database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
            banco.database->AdoptHandle(banco.handle);
            qint32 empresa = 1;
            qint32 item = 0;
            QString erro;
            if (!Inteiro(p, QStringLiteral("empresa"), empresa, erro) ||
                !Inteiro(p, QStringLiteral("item"), item, erro))
                return Uso(erro);
            const QString estacao = p.isSet(QStringLiteral("estacao"))
                                        ? p.value(QStringLiteral("estacao")).toUpper()
                                        : NomeEstacao();
            r = CarregaParametrizacaoPeriferico(empresa, estacao, item);
            if (!r.Parametrizado) {
                std::fprintf(stderr,
                             "scale-probe: no scale parametrisation for workstation %s of "
                             "company %d\n",
                             qPrintable(estacao), empresa);
                return 1;
            }
        }
    } catch (const db::DatabaseError& e) {
        std::fprintf(stderr, "scale-probe: %s\n", qPrintable(e.message()));
        return 1;
    }

    QString erro;
    const struct {
        const char* opcao;
        qint32* campo;
    } campos[] = {{"PosicoesInicioPeso", &r.PosicoesInicioPeso},
                  {"TamanhoString", &r.TamanhoString},
                  {"NumeroDecimais", &r.NumeroDecimais},
                  {"PosicoesInicioEstab", &r.PosicoesInicioEstab},
                  {"UtilizaEstabilizacaoBalanca", &r.UtilizaEstabilizacaoBalanca},
                  {"QuantidadeVerificacaoPeso", &r.QuantidadeVerificacaoPeso},
                  {"TamanhoBuffer", &r.TamanhoBuffer},
                  {"CaracterInicio", &r.CaracterInicio},
                  {"CaracterFim", &r.CaracterFim},
                  {"BitsSegundos", &r.BitsSegundos},
                  {"BitsDados", &r.BitsDados}};
    for (const auto& c : campos) {
        if (!Inteiro(p, QLatin1String(c.opcao), *c.campo, erro))
            return Uso(erro);
    }
    qint32 prix = r.protocoloBalancaPrix;
    if (!Inteiro(p, QStringLiteral("protocoloBalancaPrix"), prix, erro))
        return Uso(erro);
    r.protocoloBalancaPrix = qint16(prix);
    if (p.isSet(QStringLiteral("CaracterEstab")))
        r.CaracterEstab = p.value(QStringLiteral("CaracterEstab")).left(1);
    if (p.isSet(QStringLiteral("BitsParada")))
        r.BitsParada = bitsParada;
    if (p.isSet(QStringLiteral("Paridade")))
        r.Paridade = ParidadeDoTexto(p.value(QStringLiteral("Paridade")));
    if (p.isSet(QStringLiteral("ControleFluxo")))
        r.ControleFluxo = ControleFluxoDoTexto(p.value(QStringLiteral("ControleFluxo")), cfNenhum);

    Sonda sonda;
    ConfiguraBalancaGenerica(sonda.leitura.objBalanca, r);
    sonda.leitura.SetPesagemAtiva(true);
    qint32 limite = 0;
    qint32 segundos = 0;
    qint32 pedaco = 4096;
    if (!Inteiro(p, QStringLiteral("frames"), limite, erro) ||
        !Inteiro(p, QStringLiteral("seconds"), segundos, erro) ||
        !Inteiro(p, QStringLiteral("chunk"), pedaco, erro))
        return Uso(erro);
    sonda.limiteFrames = limite;

    QFile entrada;
    if (p.isSet(QStringLiteral("stdin")) || p.isSet(QStringLiteral("stream"))) {
        if (!entrada.open(stdin, QIODevice::ReadOnly))
            return Uso(QStringLiteral("cannot read standard input"));
        const bool linhas = p.isSet(QStringLiteral("stdin"));
        for (;;) {
            const QByteArray dados = linhas ? entrada.readLine() : entrada.read(pedaco);
            if (dados.isEmpty())
                break;
            QByteArray texto = dados;
            if (linhas) {
                if (texto.endsWith('\n'))
                    texto.chop(1);
                if (texto.endsWith('\r'))
                    texto.chop(1);
                sonda.Pacote(QString::fromLatin1(texto));
            } else {
                sonda.Pedaco(QString::fromLatin1(texto));
            }
            if (sonda.Completo())
                break;
        }
        return 0;
    }

    if (segundos > 0)
        QTimer::singleShot(segundos * 1000, &app, [] { QCoreApplication::exit(0); });

    QSerialPort porta;
    PacketSplitter pacote;
    QTcpSocket socket;
    // A device or network scale that goes away ends the run with 1, after the peripheral
    // routines' warning; it may go while the connection is still being checked, before the
    // event loop below runs.
    bool perdido = false;
    const auto terminaNaPerda = [&](QObject* conexao) {
        QObject::connect(DeviceWatch::of(conexao), &DeviceWatch::deviceLost, &app, [&] {
            perdido = true;
            QCoreApplication::exit(1);
        });
    };
    const bool rede =
        p.isSet(QStringLiteral("host")) ||
        (!p.isSet(QStringLiteral("device")) && r.balancaComunicacao == QLatin1String("I"));
    if (rede) {
        if (p.isSet(QStringLiteral("host"))) {
            const QString endereco = p.value(QStringLiteral("host"));
            const qsizetype doisPontos = endereco.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const uint numero = doisPontos > 0 ? endereco.mid(doisPontos + 1).toUInt(&ok) : 0;
            if (!ok || numero == 0 || numero > 65535)
                return Uso(QStringLiteral("--host needs HOST:PORT"));
            r.balancaIP = endereco.left(doisPontos);
            r.balancaIpPorta = qint16(quint16(numero));
        }
        QObject::connect(&socket, &QTcpSocket::readyRead, &app,
                         [&] { sonda.Pedaco(QString::fromLatin1(socket.readAll())); });
        terminaNaPerda(&socket);
        ConfiguraPortaBalanca(&socket, r);
        if (!VerificaConexaoSocket(&socket))
            return 1;
    } else {
        if (p.isSet(QStringLiteral("device")))
            r.PortaComunicacao = p.value(QStringLiteral("device"));
        pacote.SetComPort(&porta);
        ConfiguraPacoteBalanca(pacote, r);
        QObject::connect(&pacote, &PacketSplitter::Pacote, &app,
                         [&](const QString& texto) { sonda.Pacote(texto); });
        DefinePortaSerial(porta, r.PortaComunicacao);
        terminaNaPerda(&porta);
        if (!ConfiguraPortaBalanca(&porta, r)) {
            if (r.PortaComunicacao.isEmpty())
                std::fprintf(stderr, "scale-probe: no serial port parametrised\n");
            if (!p.isSet(QStringLiteral("detect")))
                return 1;
        }
        if (p.isSet(QStringLiteral("detect"))) {
            r.detectar_porta_serial = 1;
            DetectaPortaBalanca(r, &porta);
            if (!porta.isOpen())
                return 1;
            std::fprintf(stderr, "scale-probe: scale on %s\n", qPrintable(NomePortaSerial(porta)));
        }
    }
    const int resultado = perdido ? 1 : app.exec();
    // The port is closed as it is: the probe leaves the installation's PORT.INI alone.
    porta.close();
    socket.abort();
    return resultado;
}
