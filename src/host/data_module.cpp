/*
 * Builds the library's data module around one named database component. The component gets a
 * starting parameter list, a hook that opens a connection from the installation settings when it
 * must connect by itself, and a hook that runs after each such connection to set the role, the
 * language settings and the company. Construction also tries to load and activate the grid
 * localiser from an INI file beside the program. Destruction deactivates the localiser before the
 * database is closed.
 */
#include "data_module.h"

#include "common/app_error.h"
#include "common/installation_settings.h"
#include "db/postgres_backend.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// A role password is written into the statement as a quoted identifier. Characters that could
// end the identifier, or that no password identifier holds, are refused instead of being
// passed on.
QString quotedRolePassword(const QString& password) {
    // An empty setting gets its own "not configured" error, separate from the invalid-character
    // error below.
    if (password.isEmpty())
        throw AppError(
            QObject::tr("A senha do papel da aplicação não está configurada na instalação."));
    for (const QChar c : password) {
        // Rejects the double quote, every control character below 0x20 and DEL. For example, a
        // password containing a tab or a quote throws before any statement is built.
        if (c == QLatin1Char('"') || c.unicode() < 0x20 || c == QChar(0x7F))
            throw AppError(QObject::tr("A senha do papel da aplicação configurada na instalação "
                                       "contém caracteres inválidos."));
    }
    // Wrapping in double quotes gives the quoted identifier that the SET ROLE statement below
    // takes.
    return QLatin1Char('"') + password + QLatin1Char('"');
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent), Database1(QStringLiteral("Data_Base")), siLangDispatcher_Main(this) {
    // The design-time list is only the starting point; LibraryDBSync later replaces it with the
    // host session's parameters.
    Database1.SetParams(DesignTimeParams());
    Database1.SetAfterConnect([this](db::Database& database) { Database1AfterConnect(database); });
    // Used when the component has to connect without a session handed to it; it then opens from
    // the installation settings.
    Database1.SetConnectOnDemand(
        [this](db::Database& database) { ConnectFromInstallationSettings(database); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // Deactivating uninstalls the localiser from the application's translators; SetActive does
    // nothing when no application object exists.
    cxLocalizer.SetActive(false);
    Database1.Close();
}

QStringList TDataModule_Library::DesignTimeParams() {
    return {QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("DEFAULT COMPANY=1")};
}

void TDataModule_Library::DataModuleCreate() {
    // Without an application object, applicationDirPath cannot be asked for, so the current
    // directory is used instead.
    const QString folder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString file = QDir(folder).filePath(QStringLiteral("traducaodevexpress.ini"));
    // A missing file is not an error; the localiser just stays inactive.
    if (!QFileInfo::exists(file))
        return;
    if (cxLocalizer.LoadFromFile(file)) {
        // Index 1 selects the first section of the file; if loading failed, the localiser is never
        // activated.
        cxLocalizer.SetLanguageIndex(1);
        cxLocalizer.SetActive(true);
    }
}

void TDataModule_Library::ConnectFromInstallationSettings(db::Database& database) {
    const ConnectionSettings settings = connectionSettings();
    // An empty server name means nothing is configured; the message includes the settings file's
    // path.
    if (settings.serverName.isEmpty())
        throw AppError(tr("A conexão com o banco de dados não está configurada na instalação (%1).")
                           .arg(installationSettingsPath()));
    if (db::IsPostgresUri(settings.serverName))
        database.OpenPostgres(settings.serverName, settings.userName, settings.password);
    else
        database.Open(settings.serverName, settings.userName, settings.password);
}

void TDataModule_Library::Database1AfterConnect(db::Database& database) {
    // One query object runs the three statements in order on the same named connection; the role
    // is set before the two package calls.
    db::Query q(database.Name());
    q.SetSQL(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") +
             quotedRolePassword(connectionSettings().rolePassword));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    q.ExecSQL();
    bool ok = false;
    // DEFAULT COMPANY is read from the component's parameters; the design-time list gives "1", and
    // a missing or non-numeric value also falls back to 1.
    double company = database.Param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    if (!ok)
        company = 1;
    q.SetSQL(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    // Bound as a float, so both "2" and "2.0" in the parameters arrive as 2.
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(company);
    q.ExecSQL();
}
