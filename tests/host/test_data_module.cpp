// The library's data module: its own connection from the installation settings with the three
// after-connect statements, the role password checked by the engine, the grid localiser file
// and the language dispatcher.

#include "common/app_error.h"
#include "common/installation_settings.h"
#include "common/u_korva.h"
#include "db/query.h"
#include "host/data_module.h"
#include "plant_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds a fresh plant fixture in init and removes the settings file in cleanup. So a
// test that does not call writeSettings starts with no instalacao.ini at all, which is the case
// missingSettingsAreExplained relies on.
class TestDataModule : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void designTimeParameters();
    void ownConnectionRunsItsThreeStatements();
    void wrongRolePasswordFailsTheConnection_data();
    void wrongRolePasswordFailsTheConnection();
    void missingSettingsAreExplained();
    void gridLocaliserFromTheProgramFolder();
    void languageNumbers();

private:
    void writeSettings(const QString& rolePassword);
    QTemporaryDir settingsDir_;
    std::unique_ptr<PlantFixture> plant_;
};

void TestDataModule::initTestCase() {
    // Set once for the whole run, before any module is made; the path is inside the temporary
    // directory, whose file cleanup deletes after each test.
    qputenv("PRODUCAO_AUTOMATIZADA_CONFIG",
            settingsDir_.filePath(QStringLiteral("instalacao.ini")).toLocal8Bit());
}

void TestDataModule::init() {
    plant_ = std::make_unique<PlantFixture>(true);
    // The login and password given to the engine here are the same ones writeSettings stores, and
    // KORVA_USER's password is "Papel#2024". Only a settings file carrying that exact role
    // password can connect, which is why the data-driven failures vary nothing else.
    db::engine::setLogin(plant_->session(), QStringLiteral("operador"),
                         QStringLiteral("s3nha operador"));
    db::engine::setRolePassword(plant_->session(), QStringLiteral("KORVA_USER"),
                                QStringLiteral("Papel#2024"));
}

void TestDataModule::cleanup() {
    plant_.reset();
    QFile::remove(settingsDir_.filePath(QStringLiteral("instalacao.ini")));
}

// The server is the fixture's path, and user and password match init's login. Only the role
// password differs between tests, including an empty one.
void TestDataModule::writeSettings(const QString& rolePassword) {
    auto settings = installationSettings();
    settings->setValue(QStringLiteral("conexao/servidor"), plant_->path());
    settings->setValue(QStringLiteral("conexao/usuario"), QStringLiteral("operador"));
    settings->setValue(QStringLiteral("conexao/senha"), QStringLiteral("s3nha operador"));
    settings->setValue(QStringLiteral("conexao/senhaPapel"), rolePassword);
}

void TestDataModule::designTimeParameters() {
    const QStringList params = TDataModule_Library::DesignTimeParams();
    // Eighteen parameters, beginning with the network protocol and ending with company 1. The
    // module built next takes them as its database's parameters without connecting.
    QCOMPARE(params.size(), 18);
    QCOMPARE(params.first(), QStringLiteral("NET PROTOCOL=TNS"));
    QVERIFY(params.contains(QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT")));
    QCOMPARE(params.last(), QStringLiteral("DEFAULT COMPANY=1"));
    TDataModule_Library module;
    QCOMPARE(module.Database1.Name(), QStringLiteral("Data_Base"));
    QCOMPARE(module.Database1.Param(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    // Before any connection or DBSync the dispatcher is on language 1, the first of LangNames.
    QCOMPARE(module.siLangDispatcher_Main.ActiveLanguage(), 1);
}

void TestDataModule::ownConnectionRunsItsThreeStatements() {
    writeSettings(QStringLiteral("Papel#2024"));
    TDataModule_Library module;
    QStringList params = module.Database1.Params();
    // Switching the company to 3 in the parameter list shows that the connection reads DEFAULT
    // COMPANY from the parameters current at the moment it connects.
    params.replaceInStrings(QStringLiteral("DEFAULT COMPANY=1"),
                            QStringLiteral("DEFAULT COMPANY=3"));
    module.Database1.SetParams(params);
    // SetParams leaves the database closed; nothing connects until a query needs the session.
    QVERIFY(!module.Database1.Connected());
    // The first statement connects: user, company of DEFAULT COMPANY, the session's language.
    QCOMPARE(UsuarioAtual(), QStringLiteral("OPERADOR"));
    // The module opened this connection itself from the settings. A connection handed over by a
    // host through DBSync is not owned (see test_library).
    QVERIFY(module.Database1.OwnsHandle());
    QCOMPARE(EmpresaAtual(), QVariant(3));
    db::Query q;
    q.SetSQL(QStringLiteral("SELECT TO_CHAR(1.5) V FROM DUAL"));
    q.Open();
    // The session's settings give 1.5 a comma decimal separator, so the engine formats it as
    // "1,5".
    QCOMPARE(q.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("1,5"));

    // Not a number: company 1.
    module.Database1.Close();
    // The database was closed, so EmpresaAtual connects again with the edited parameters. "três"
    // does not parse as a number, so the company falls back to 1.
    params.replaceInStrings(QStringLiteral("DEFAULT COMPANY=3"),
                            QStringLiteral("DEFAULT COMPANY=três"));
    module.Database1.SetParams(params);
    QCOMPARE(EmpresaAtual(), QVariant(1));
}

void TestDataModule::wrongRolePasswordFailsTheConnection_data() {
    QTest::addColumn<QString>("rolePassword");
    QTest::addColumn<QString>("message");
    // The wrong password fails in the engine with ORA-01979. An empty one gives the same "not
    // configured" message as a missing settings file. One with a double quote is refused with an
    // invalid-characters message.
    QTest::newRow("wrong") << "errada"
                           << "ORA-01979";
    QTest::newRow("not configured") << ""
                                    << "não está configurada";
    QTest::newRow("would end the quoted password") << "x\" IDENTIFIED BY y"
                                                   << "caracteres inválidos";
}

// Whatever the cause, the failure reaches the caller as an exception thrown by UsuarioAtual and
// leaves the database unconnected. The exception's text must name the cause without echoing the
// password.
void TestDataModule::wrongRolePasswordFailsTheConnection() {
    QFETCH(QString, rolePassword);
    QFETCH(QString, message);
    writeSettings(rolePassword);
    TDataModule_Library module;
    try {
        UsuarioAtual();
        QFAIL("the connection must fail");
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.contains(message), qPrintable(text));
        // Skipped for the empty password, since any text contains the empty string.
        if (!rolePassword.isEmpty())
            QVERIFY2(!text.contains(rolePassword), "the password must not be shown");
    }
    QVERIFY(!module.Database1.Connected());
}

void TestDataModule::missingSettingsAreExplained() {
    TDataModule_Library module;
    // No settings file exists here (cleanup removed it), so the first query throws an AppError
    // whose message explains that the connection is not configured.
    try {
        UsuarioAtual();
        QFAIL("without settings there is no connection");
    } catch (const AppError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("não está configurada")),
                 qPrintable(e.message()));
    }
}

// The localiser file lives in the program folder, not the temporary directory. It is read when a
// module is made: a module made before the file exists has an inactive localiser.
void TestDataModule::gridLocaliserFromTheProgramFolder() {
    const QString file = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("traducaodevexpress.ini"));
    {
        TDataModule_Library without;
        QVERIFY(!without.cxLocalizer.Active());
    }
    QFile ini(file);
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    // Two sections, hence two languages. The Portuguese one maps "Group by box" to "Agrupar por".
    ini.write("[Portuguese (Brazil)]\nGroup by box=Agrupar por\n\n[English]\nGroup by box=Group by "
              "box\n");
    ini.close();
    {
        TDataModule_Library module;
        QVERIFY(module.cxLocalizer.Active());
        QCOMPARE(module.cxLocalizer.Languages().size(), 2);
        // While the module lives, the translation for context Grid comes from the active language
        // 1, the Portuguese section.
        QCOMPARE(QCoreApplication::translate("Grid", "Group by box"),
                 QStringLiteral("Agrupar por"));
    }
    // Once the module is destroyed its translation is no longer installed, and the text comes back
    // untranslated.
    QCOMPARE(QCoreApplication::translate("Grid", "Group by box"), QStringLiteral("Group by box"));
    QFile::remove(file);
}

void TestDataModule::languageNumbers() {
    TDataModule_Library module;
    LanguageDispatcher& languages = module.siLangDispatcher_Main;
    QCOMPARE(LanguageDispatcher::LangNames(),
             (QStringList{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                          QStringLiteral("English")}));
    // Numbers follow LangNames from 1: 1 Portuguese, 2 Spanish, 3 English.
    languages.SetActiveLanguage(3);
    QCOMPARE(languages.ActiveLanguage(), 3);
    // Seven is outside 1..3, so the call is ignored and English stays active.
    languages.SetActiveLanguage(7);
    QCOMPARE(languages.ActiveLanguage(), 3);
    languages.SetActiveLanguage(1);
    QCOMPARE(languages.ActiveLanguage(), 1);
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "test_data_module.moc"
