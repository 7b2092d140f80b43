// The plug-in as a host loads it: only the three entry points are visible, they run in the
// documented order on the host's connection, a console left open goes with LibExit, and the
// host's connection stays usable after the plug-in is gone. The plug-in carries no stored
// units: on the host's connection it runs the host's, and a connection of its own to a plant
// file has none.

#include "plant_fixture.h"
#include "plugin_entry_points.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

class TestPlugin : public QObject {
    Q_OBJECT

private slots:
    void unitsComeFromTheHost();
    void entryPointsInOrder();
};

namespace {

// Runs `work`, answering every modal window it opens with `answer` (which closes it).
void answeringModals(const std::function<void()>& work,
                     const std::function<void(QWidget*)>& answer) {
    QTimer timer;
    QPointer<QWidget> answered;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != answered) {
            answered = modal;
            answer(modal);
        }
    });
    timer.start(20);
    work();
}

} // namespace

void TestPlugin::unitsComeFromTheHost() {
    PlantFixture plant(true);
    db::engine::setLogin(plant.session(), QStringLiteral("operador"), QStringLiteral("s3nha"));
    db::engine::setRolePassword(plant.session(), QStringLiteral("KORVA_USER"),
                                QStringLiteral("Papel#2024"));
    QTemporaryDir settingsDir;
    const QString settingsFile = settingsDir.filePath(QStringLiteral("instalacao.ini"));
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("conexao/servidor"), plant.path());
        settings.setValue(QStringLiteral("conexao/usuario"), QStringLiteral("operador"));
        settings.setValue(QStringLiteral("conexao/senha"), QStringLiteral("s3nha"));
        settings.setValue(QStringLiteral("conexao/senhaPapel"), QStringLiteral("Papel#2024"));
    }
    QFile::setPermissions(settingsFile, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PRODUCAO_AUTOMATIZADA_CONFIG", settingsFile.toLocal8Bit());
    // A note of the accounting integration, pending for the host's user.
    plant.session().exec(QStringLiteral(
        "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(1, SYSDATE, "
        "4501, 'NF', '123', 'Conta contábil não encontrada'); END;"));

    QLibrary plugin(QStringLiteral(PA_PLUGIN_FILE));
    QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
    const PluginEntryPoints entradas(plugin);
    QVERIFY(entradas.resolved());
    const auto dbSync = entradas.dbSync;
    const auto open = entradas.open;
    const auto libExit = entradas.libExit;

    // Without the host's session the plug-in connects by itself: the after-connect block calls
    // a procedure that only a program with the schema's units has.
    QStringList boxes;
    answeringModals([&] { open(nullptr, 0); },
                    [&](QWidget* modal) {
                        if (auto* box = qobject_cast<QMessageBox*>(modal))
                            boxes << box->text();
                        modal->close();
                    });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QLatin1String(
                 "PLS-00201: identifier 'KORVA.SET_NLS_PARAMETERS' must be declared")),
             qPrintable(boxes.first()));

    // On the host's session the host's units serve the plug-in. A failure of the accounting
    // integration on DBSync makes the error dialog publish the pending notes (a block calling
    // a procedure), list them with the session's company (a statement calling a function) and
    // forget them (another procedure).
    plant.session().runScript(QStringLiteral(
        "CREATE TABLE korva.ctb_online (valor NUMBER NOT NULL);"
        "CREATE TRIGGER korva.tg_ctb_online BEFORE DELETE ON korva.korva_session FOR EACH ROW "
        "BEGIN INSERT INTO korva.ctb_online (valor) VALUES (NULL); END;"));
    plant.session().exec(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                                        "VALUES ('*BDE*LANGUAGE', '1', 1)"));
    QStringList listed;
    answeringModals([&] { dbSync(nullptr, plant.handle(), nullptr); },
                    [&](QWidget* modal) {
                        listed << modal->objectName();
                        if (auto* grid = modal->findChild<QTableView*>(QStringLiteral("Grid")))
                            listed << QString::number(grid->model()->rowCount());
                        modal->close();
                    });
    QCOMPARE(listed, (QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia"),
                                  QStringLiteral("1")}));
    QCOMPARE(plant.session()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM korva_fis.inconsistencia_pendente"))
                 .toInt(),
             0);
    QCOMPARE(
        plant.session()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM korva_fis.inconsistencia_contabilizacao"))
            .toInt(),
        0);

    libExit();
    QVERIFY(plugin.unload());
    qunsetenv("PRODUCAO_AUTOMATIZADA_CONFIG");
}

void TestPlugin::entryPointsInOrder() {
    PlantFixture plant(true);
    plant.session().exec(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                                        "VALUES ('*BDE*LANGUAGE', '1', 1)"));

    QLibrary plugin(QStringLiteral(PA_PLUGIN_FILE));
    QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
    const PluginEntryPoints entradas(plugin);
    QVERIFY(entradas.resolved());
    const auto dbSync = entradas.dbSync;
    const auto open = entradas.open;
    const auto libExit = entradas.libExit;
    // The libraries linked into the plug-in stay private to it.
    QVERIFY(!plugin.resolve("_ZN2db8Database4FindERK7QString"));

    dbSync(nullptr, plant.handle(), nullptr);
    QCOMPARE(
        plant.session().scalar(QStringLiteral("SELECT COUNT(*) FROM korva.korva_session")).toInt(),
        0);

    open(nullptr, 0);
    QPointer<QWidget> console;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada") && w->isVisible())
            console = w;
    }
    QVERIFY(console);
    console->close();
    QTRY_VERIFY(!console);

    // A console the host leaves open goes with LibExit, before the library is unloaded.
    open(nullptr, 0);
    QPointer<QWidget> aberto;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada") && w->isVisible())
            aberto = w;
    }
    QVERIFY(aberto);
    libExit();
    QVERIFY(aberto.isNull());
    QVERIFY(plugin.unload());
    QCoreApplication::processEvents();
    // The host's connection is its own again and keeps its dialect.
    QCOMPARE(plant.session().scalar(QStringLiteral("SELECT NVL(NULL, 10/4) FROM DUAL")).toDouble(),
             2.5);
}

QTEST_MAIN(TestPlugin)
#include "test_plugin.moc"
