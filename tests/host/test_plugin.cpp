// The plug-in as a host loads it: only the three entry points are visible, they run in the
// documented order on the host's connection, a console left open goes with LibExit, and the
// host's connection stays usable after the plug-in is gone.

#include "plant_fixture.h"

#include <QApplication>
#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <QtTest>

#if defined(__i386__)
#define PA_CALL __attribute__((regparm(3)))
#else
#define PA_CALL
#endif

class TestPlugin : public QObject {
    Q_OBJECT

private slots:
    void entryPointsInOrder();
};

void TestPlugin::entryPointsInOrder() {
    PlantFixture plant(true);
    plant.session().exec(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                                        "VALUES ('*BDE*LANGUAGE', '1', 1)"));

    QLibrary plugin(QStringLiteral(PA_PLUGIN_FILE));
    QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
    auto dbSync = reinterpret_cast<void PA_CALL (*)(void*, void*, void*)>(plugin.resolve("DBSync"));
    auto open = reinterpret_cast<void PA_CALL (*)(void*, unsigned char)>(
        plugin.resolve("Ex_F_ProducaoAutomatizada"));
    auto libExit = reinterpret_cast<void PA_CALL (*)()>(plugin.resolve("LibExit"));
    QVERIFY(dbSync && open && libExit);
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
