// The plug-in in a host that has no Qt application object: the library makes its own when the
// host hands over its session, and LibExit closes the consoles the host left open and frees that
// application object, so that unloading the library leaves nothing of it behind.

#include "plant_fixture.h"
#include "plugin_entry_points.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QtTest>

class TestPluginOwnApplication : public QObject {
    Q_OBJECT

private slots:
    void applicationGoesWithLibExit();
};

void TestPluginOwnApplication::applicationGoesWithLibExit() {
    QVERIFY(!QCoreApplication::instance());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ClientName", "DEMO-ESTACAO");
    PlantFixture plant(true);

    QLibrary plugin(QStringLiteral(PA_PLUGIN_FILE));
    QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
    const PluginEntryPoints entradas(plugin);
    QVERIFY(entradas.resolved());
    const auto dbSync = entradas.dbSync;
    const auto open = entradas.open;
    const auto libExit = entradas.libExit;

    dbSync(nullptr, plant.handle(), nullptr);
    QVERIFY(QCoreApplication::instance());
    open(nullptr, 0);
    open(nullptr, 0);

    libExit();
    QVERIFY(!QCoreApplication::instance());
    QVERIFY(plugin.unload());
    // The host's connection is its own again.
    QCOMPARE(plant.session().scalar(QStringLiteral("SELECT NVL(NULL, 7) FROM DUAL")).toInt(), 7);
}

QTEST_APPLESS_MAIN(TestPluginOwnApplication)
#include "test_plugin_own_application.moc"
