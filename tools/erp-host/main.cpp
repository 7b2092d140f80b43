// erp-host: plays the plant's ERP. Opens the plant database, an embedded file or a PostgreSQL
// server's database (creating and seeding it when it has no plant schema), writes the
// session-parameter rows, loads the plug-in and calls its entry points in the documented order:
// DBSync, Ex_F_ProducaoAutomatizada, LibExit.
//
//   erp-host [--db FILE | --db postgresql://USER@HOST[:PORT]/DATABASE] [--language N] [--company N]
//   [--modal] [--plugin FILE]
//            [--screenshot FILE.png] [--quit-after SECONDS] [--clock-offset DAYS]
//            [--start LINE] [--restart] [--unattended]
//
// Without a display it runs offscreen and unattended. --screenshot writes a picture of the
// console and --quit-after ends the run after that many seconds (both together: the picture is
// taken just before the end). --start selects the line of that id_linha_producao and starts
// automation as the operator would; --restart ticks the console's "restart automatically" box
// first, so that a run that ends on an unexpected failure starts again. --unattended writes every
// box the library shows to standard error and answers it with its default button. SIGTERM and
// SIGINT end the run as --quit-after does: the windows close (the acquisition thread ends and its
// ports close), LibExit runs, and the exit status is 0.
//
// On a server the password comes from ~/.pgpass (or the file PGPASSFILE names), never from the
// command line. The plug-in learns that the handle DBSync hands it is a server's connection from
// the installation settings (conexao/servidor a postgresql:// URI): without a settings file of
// its own (PRODUCAO_AUTOMATIZADA_CONFIG), erp-host gives it one that says so; --clock-offset is
// the embedded engine's alone.

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/postgres_backend.h"
#include "db/query.h"
#include "schema/plant_schema.h"
#include "unattended.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <sqlite3.h>

#if defined(__i386__)
#define PA_CALL __attribute__((regparm(3)))
#else
#define PA_CALL
#endif

using DBSyncFn = void PA_CALL (*)(void*, void*, void*);
using OpenConsoleFn = void PA_CALL (*)(void*, unsigned char);
using LibExitFn = void PA_CALL (*)();

namespace {

QTextStream err(stderr);

QWidget* consoleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String("F_ProducaoAutomatizada"))
            return w;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

bool writeScreenshot(const QString& file) {
    QWidget* window = consoleWindow();
    if (!window) {
        err << "erp-host: no console window to picture\n";
        return false;
    }
    const QPixmap picture = window->grab();
    if (!picture.save(file)) {
        err << "erp-host: cannot write " << file << "\n";
        return false;
    }
    return true;
}

void writeSessionRows(db::Database& database, int language, int company) {
    db::Query q(database.Name());
    q.SetSQL(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral(
        "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (:name, :value, :ordem)"));
    const QString rows[][2] = {{QStringLiteral("*BDE*LANGUAGE"), QString::number(language)},
                               {QStringLiteral("*BDE*DEFAULT COMPANY"), QString::number(company)}};
    int ordem = 0;
    for (const auto& [name, value] : rows) {
        q.ParamByName(QStringLiteral("name")).SetAsString(name);
        q.ParamByName(QStringLiteral("value")).SetAsString(value);
        q.ParamByName(QStringLiteral("ordem")).SetAsInteger(++ordem);
        q.ExecSQL();
    }
    // The ERP's own session works for that company too.
    q.SetSQL(QStringLiteral(
        "BEGIN KORVA.SET_NLS_PARAMETERS; KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).SetAsInteger(company);
    q.ExecSQL();
}

// A server's database that has no plant schema yet gets it, with the demo plant.
void preparaServidor(db::Database& database) {
    try {
        db::Query q(database.Name());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.linha_producao"));
        q.Open();
        return;
    } catch (const db::DatabaseError& e) {
        if (!e.message().startsWith(QLatin1String("ORA-00942")))
            throw;
    }
    db::engine::createPlantSchema(database);
    db::engine::loadDemoPlant(database);
}

// The installation settings must tell the plug-in that its handle is a server's connection;
// without a settings file of the caller's, erp-host makes one that names the server. False
// (with the reason written) when the caller's file names another plant database.
bool configuraServidor(const QString& uri, const QTemporaryDir& pasta) {
    const QString proprio = qEnvironmentVariable("PRODUCAO_AUTOMATIZADA_CONFIG");
    if (!proprio.isEmpty()) {
        const QString servidor = QSettings(proprio, QSettings::IniFormat)
                                     .value(QStringLiteral("conexao/servidor"))
                                     .toString();
        if (db::IsPostgresUri(servidor))
            return true;
        err << "erp-host: the installation settings " << proprio
            << " do not name a PostgreSQL server (conexao/servidor), so the plug-in would not "
               "know the handle it is given\n";
        return false;
    }
    const QString arquivo = pasta.filePath(QStringLiteral("instalacao.ini"));
    {
        QSettings settings(arquivo, QSettings::IniFormat);
        settings.setValue(QStringLiteral("conexao/servidor"), uri);
    }
    qputenv("PRODUCAO_AUTOMATIZADA_CONFIG", arquivo.toLocal8Bit());
    return true;
}

// The number of an option, or an error naming it when it is no number or out of [low, high].
bool numberOption(const QCommandLineParser& parser, const QCommandLineOption& option, double low,
                  double high, double& value) {
    const QString text = parser.value(option);
    bool ok = false;
    value = text.toDouble(&ok);
    if (ok && std::isfinite(value) && value >= low && value <= high)
        return true;
    err << "erp-host: --" << option.names().constFirst() << " " << text
        << ": expected a number from " << low << " to " << high << "\n";
    return false;
}

} // namespace

// Closes the windows (a modal console ends as the operator would close it) and ends the event
// loops with `status`.
void encerra(int status) {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::exit(status);
}

namespace {

int executa(int argc, char** argv, QLibrary& plugin) {
    const bool semTela =
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (semTela && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("erp-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays the plant's ERP host for the automated production console."));
    parser.addHelpOption();
    const QString defaultDb =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("producao-automatizada/plant.db"));
    QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Plant database file."),
                                QStringLiteral("FILE"), defaultDb);
    QCommandLineOption languageOption(
        QStringLiteral("language"), QStringLiteral("Language: 1 Portuguese, 2 Spanish, 3 English."),
        QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption companyOption(QStringLiteral("company"), QStringLiteral("Company code."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption modalOption(QStringLiteral("modal"),
                                   QStringLiteral("Open the console modally."));
    QCommandLineOption pluginOption(QStringLiteral("plugin"),
                                    QStringLiteral("The plug-in library."), QStringLiteral("FILE"),
                                    QStringLiteral(PA_PLUGIN_DEFAULT));
    QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a picture of the console."),
                                        QStringLiteral("FILE.png"));
    QCommandLineOption quitOption(QStringLiteral("quit-after"),
                                  QStringLiteral("End the run after this many seconds."),
                                  QStringLiteral("SECONDS"));
    QCommandLineOption clockOption(
        QStringLiteral("clock-offset"),
        QStringLiteral("Move the database server's clock by this many days."),
        QStringLiteral("DAYS"));
    QCommandLineOption startOption(
        QStringLiteral("start"),
        QStringLiteral("Select the line of this id_linha_producao and start automation."),
        QStringLiteral("LINE"));
    QCommandLineOption unattendedOption(
        QStringLiteral("unattended"),
        QStringLiteral("Write every box to standard error and answer it with its default button "
                       "(implied without a display)."));
    QCommandLineOption restartOption(
        QStringLiteral("restart"),
        QStringLiteral("Tick the console's \"restart automatically\" box (before --start)."));
    parser.addOptions({dbOption, languageOption, companyOption, modalOption, pluginOption,
                       screenshotOption, quitOption, clockOption, startOption, restartOption,
                       unattendedOption});
    parser.process(app);

    // Numbers are checked before anything is opened.
    double language = 1, company = 1, clockOffset = 0, quitAfter = -1;
    if (!numberOption(parser, languageOption, 1, 3, language) ||
        !numberOption(parser, companyOption, 0, 999999999, company) ||
        (parser.isSet(clockOption) &&
         !numberOption(parser, clockOption, -36500, 36500, clockOffset)) ||
        (parser.isSet(quitOption) && !numberOption(parser, quitOption, 0, 86400, quitAfter)))
        return 2;
    double linhaInicial = -1;
    if (parser.isSet(startOption) &&
        (!numberOption(parser, startOption, 0, 9999999999, linhaInicial) ||
         linhaInicial != std::floor(linhaInicial)))
        return 2;

    const QString dbPath = parser.value(dbOption);
    const bool servidor = db::IsPostgresUri(dbPath);
    if (servidor && db::PostgresUriCarriesPassword(dbPath)) {
        err << "erp-host: --db: the password never goes on the command line; keep it in "
               "~/.pgpass (or the file PGPASSFILE names)\n";
        return 2;
    }
    if (servidor && parser.isSet(clockOption)) {
        err << "erp-host: --clock-offset moves the embedded engine's clock only\n";
        return 2;
    }
    QTemporaryDir configuracao;
    if (servidor && !configuraServidor(dbPath, configuracao))
        return 2;
    db::Database hostDatabase(QStringLiteral("ErpHost"));
    sqlite3* handle = nullptr;
    try {
        if (servidor) {
            hostDatabase.OpenPostgres(dbPath);
            preparaServidor(hostDatabase);
        } else {
            const bool create = !QFileInfo::exists(dbPath);
            if (create)
                QDir().mkpath(QFileInfo(dbPath).absolutePath());
            handle = db::engine::openPlantFile(dbPath, QStringLiteral("KORVA"), create);
            if (create) {
                db::engine::createPlantSchema(*db::engine::Session::of(handle));
                db::engine::loadDemoPlant(*db::engine::Session::of(handle));
            }
            if (parser.isSet(clockOption))
                db::engine::setClockOffset(*db::engine::Session::of(handle), clockOffset);
            hostDatabase.AdoptHandle(handle);
        }
        writeSessionRows(hostDatabase, int(language), int(company));
    } catch (const db::DatabaseError& e) {
        err << "erp-host: " << e.message() << "\n";
        hostDatabase.Close();
        db::engine::closePlantFile(handle);
        return 1;
    }

    plugin.setFileName(parser.value(pluginOption));
    if (!plugin.load()) {
        err << "erp-host: " << plugin.errorString() << "\n";
        hostDatabase.Close();
        db::engine::closePlantFile(handle);
        return 1;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(plugin.resolve("DBSync"));
    auto openConsole = reinterpret_cast<OpenConsoleFn>(plugin.resolve("Ex_F_ProducaoAutomatizada"));
    auto libExit = reinterpret_cast<LibExitFn>(plugin.resolve("LibExit"));
    if (!dbSync || !openConsole || !libExit) {
        err << "erp-host: the plug-in lacks its entry points\n";
        hostDatabase.Close();
        db::engine::closePlantFile(handle);
        return 1;
    }

    const QString screenshot = parser.value(screenshotOption);
    if (!screenshot.isEmpty() && quitAfter < 0)
        quitAfter = 3;
    int status = 0;
    if (quitAfter >= 0) {
        QTimer::singleShot(std::chrono::milliseconds(std::llround(quitAfter * 1000)), &app, [&] {
            if (!screenshot.isEmpty() && !writeScreenshot(screenshot))
                status = 1;
            encerra(status);
        });
    }
    EncerraComSinais([&] { encerra(status); });
    std::unique_ptr<OperadorAusente> operador;
    if (semTela || parser.isSet(unattendedOption))
        operador = std::make_unique<OperadorAusente>();
    const bool reinicia = parser.isSet(restartOption);
    if (linhaInicial >= 0 || reinicia) {
        // Once the console is shown (also inside a modal console's own loop).
        QTimer::singleShot(0, &app, [&] {
            if ((reinicia && !MarcaReinicio()) ||
                (linhaInicial >= 0 && !IniciaLinha(hostDatabase, int(linhaInicial)))) {
                status = 1;
                encerra(status);
            }
        });
    }

    dbSync(nullptr, hostDatabase.NativeHandle(), nullptr);
    const bool modal = parser.isSet(modalOption);
    openConsole(nullptr, modal ? 1 : 0);
    if (!modal)
        app.exec();
    operador.reset();
    libExit();
    hostDatabase.Close();
    db::engine::closePlantFile(handle);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QLibrary plugin;
    const int status = executa(argc, argv, plugin);
    // Only once the application object is gone: libraries that came with the plug-in (Qt
    // Network, through the error sound's Qt Multimedia) tie clean-ups of their own to its end.
    if (plugin.isLoaded())
        plugin.unload();
    return status;
}
