// The plug-in in a host that has no Qt application object: the library makes its own when the
// host hands over its session, and LibExit closes the consoles the host left open and frees that
// application object, so that unloading the library leaves nothing of it behind.

#include "plant_fixture.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QtTest>

#if defined(__i386__)
#define PA_CALL __attribute__((regparm(3)))
#else
#define PA_CALL
#endif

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
    auto dbSync = reinterpret_cast<void PA_CALL (*)(void*, void*, void*)>(plugin.resolve("DBSync"));
    auto open = reinterpret_cast<void PA_CALL (*)(void*, unsigned char)>(
        plugin.resolve("Ex_F_ProducaoAutomatizada"));
    auto libExit = reinterpret_cast<void PA_CALL (*)()>(plugin.resolve("LibExit"));
    QVERIFY(dbSync && open && libExit);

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
