// The library as the host drives it: DBSync with the session parameters, the console opened
// modally (behind the clock check) or not, and LibExit.

#include "common/dialog_service.h"
#include "console/production_console.h"
#include "db/database.h"
#include "db/datetime.h"
#include "db/engine/plant.h"
#include "dialogs/error_dialog.h"
#include "dialogs/pesquisa_global2.h"
#include "host/data_module.h"
#include "host/library.h"
#include "plant_fixture.h"
#include "recording_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cmath>

// Global dialogs owned by the library. The tests read their button texts to see the session's
// language, and check that LibraryExit leaves them null.
extern TF_Erro* F_Erro;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

namespace {

// Whole seconds since the epoch; two readings of the local clock are in the same second only if
// these are equal.
qint64 secondOf(const QDateTime& t) {
    return t.toSecsSinceEpoch();
}

} // namespace

// Every test starts with a fresh plant, a loaded library and an installed RecordingDialogs, so
// messages the library shows end up in dialogs_.texts(). Whether and when DBSync runs is left to
// each test.
class TestLibrary : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dbSyncTakesAndConsumesTheSessionParameters();
    void languageOfTheSession_data();
    void languageOfTheSession();
    void clockBoundaries_data();
    void clockBoundaries();
    void modalOpeningChecksTheServerClock_data();
    void modalOpeningChecksTheServerClock();
    void nonModalOpeningsMakeNewConsoles();
    void libExitReleasesTheGlobalObjects();

private:
    int insertSession(const QString& name, const QString& value, int order);
    std::unique_ptr<PlantFixture> plant_;
    RecordingDialogs dialogs_;
};

void TestLibrary::init() {
    plant_ = std::make_unique<PlantFixture>(true);
    dialogs_.clear();
    DialogService::install(&dialogs_);
    LibraryLoad();
}

void TestLibrary::cleanup() {
    // Consoles opened non-modally outlive their test, so they are deleted here before LibraryExit.
    // The dialog service and the plant are released after it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TF_ProducaoAutomatizada*>(w))
            delete w;
    }
    LibraryExit();
    DialogService::install(nullptr);
    plant_.reset();
}

// A session parameter row: c_value holds the value and n_value the order. The order is what DBSync
// sorts the resulting parameters by.
int TestLibrary::insertSession(const QString& name, const QString& value, int order) {
    return plant_->session().exec(
        QStringLiteral(
            "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (:n, :v, :o)"),
        {{QStringLiteral("n"), name}, {QStringLiteral("v"), value}, {QStringLiteral("o"), order}});
}

void TestLibrary::dbSyncTakesAndConsumesTheSessionParameters() {
    // Inserted in the order 2, 1, 3, yet read back as company, language, maxrows, sorted by
    // n_value. "*BDE*" is stripped, so "*BDE*MAX*BDE*ROWS" becomes MAXROWS. The row without the
    // prefix is not taken.
    insertSession(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 2);
    insertSession(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("1"), 1);
    insertSession(QStringLiteral("*BDE*MAX*BDE*ROWS"), QStringLiteral("-1"), 3);
    insertSession(QStringLiteral("OUTRA SESSAO"), QStringLiteral("x"), 0);
    LibraryDBSync(plant_->handle());
    db::Database& database = DataModule_Library->Database1;
    QVERIFY(database.Connected());
    // The library uses the host's handle instead of opening its own, so it does not own it.
    QVERIFY(!database.OwnsHandle());
    QCOMPARE(database.Params(),
             (QStringList{QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("LANGUAGE=3"),
                          QStringLiteral("MAXROWS=-1")}));
    QCOMPARE(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), 3);
    // Only "OUTRA SESSAO" is left; the three *BDE* rows were deleted as they were read.
    QCOMPARE(plant_->session()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM korva.korva_session"))
                 .toInt(),
             1);

    // The rows were consumed: a second DBSync finds none.
    LibraryDBSync(plant_->handle());
    // With no rows the parameters are empty and the language falls back to 1. The connection,
    // still the host's, stays open.
    QVERIFY(database.Params().isEmpty());
    QCOMPARE(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), 1);
    QVERIFY(database.Connected());
}

void TestLibrary::languageOfTheSession_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("language");
    // The global dialogs, made when the library loaded, in the session's language.
    QTest::addColumn<QStringList>("dialogTexts");
    QTest::newRow("Spanish") << "2" << 2 << QStringList{"&Cancelar", "Cerrar"};
    QTest::newRow("English") << "3" << 3 << QStringList{"&Cancel", "Close"};
    // A value that is not a number, or no row at all, falls back to language 1, Portuguese.
    QTest::newRow("not a number") << "inglês" << 1 << QStringList{"&Cancela", "Fechar"};
    QTest::newRow("missing") << QString() << 1 << QStringList{"&Cancela", "Fechar"};
}

void TestLibrary::languageOfTheSession() {
    QFETCH(QString, value);
    QFETCH(int, language);
    QFETCH(QStringList, dialogTexts);
    // A null value means the row is not inserted at all, unlike an empty string.
    if (!value.isNull())
        insertSession(QStringLiteral("*BDE*LANGUAGE"), value, 1);
    LibraryDBSync(plant_->handle());
    QCOMPARE(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), language);
    // The dialogs were made in init's LibraryLoad before any language was known. Their texts here
    // show that DBSync retranslated them.
    QCOMPARE((QStringList{F_PesquisaGlobal2->B_Cancela->text(), F_Erro->Fechar1->text()}),
             dialogTexts);
}

void TestLibrary::clockBoundaries_data() {
    QTest::addColumn<double>("difference"); // server minus local, in seconds
    QTest::addColumn<bool>("divergent");
    QTest::newRow("equal") << 0.0 << false;
    QTest::newRow("three hours ahead") << 10800.0 << false;
    QTest::newRow("three hours behind") << -10800.0 << false;
    QTest::newRow("three hours and a second ahead") << 10801.0 << true;
    QTest::newRow("three hours and a second behind") << -10801.0 << true;
}

void TestLibrary::clockBoundaries() {
    QFETCH(double, difference);
    QFETCH(bool, divergent);
    // Local time carries milliseconds, the server's does not.
    const double local = db::toDateTimeNumber(QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0, 730)));
    const double server = db::toDateTimeNumber(
        QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0)).addSecs(qint64(difference)));
    // Both values are date-time numbers from toDateTimeNumber, the server's first.
    QCOMPARE(RelogioDivergente(server, local), divergent);
}

void TestLibrary::modalOpeningChecksTheServerClock_data() {
    QTest::addColumn<int>("offsetSeconds");
    QTest::addColumn<bool>("opens");
    QTest::newRow("exactly three hours ahead") << 10800 << true;
    QTest::newRow("exactly three hours behind") << -10800 << true;
    QTest::newRow("three hours and a second ahead") << 10801 << false;
    QTest::newRow("three hours and a second behind") << -10801 << false;
}

void TestLibrary::modalOpeningChecksTheServerClock() {
    QFETCH(int, offsetSeconds);
    QFETCH(bool, opens);
    LibraryDBSync(plant_->handle());
    // The engine's offset is in days: 10800 s gives 0.125 of a day.
    db::engine::setClockOffset(plant_->session(), offsetSeconds / 86400.0);
    // The server's clock and ours are read a moment apart; a run that crossed a second is
    // repeated, so that the boundary is checked exactly.
    for (int attempt = 0; attempt < 5; ++attempt) {
        dialogs_.clear();
        bool shown = false;
        // A modal opening does not return until the console closes. This timer, firing every 5 ms
        // while LibraryOpenConsole runs, records whether the console came up modal and closes it.
        QTimer closer;
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, [&] {
            if (F_ProducaoAutomatizada && F_ProducaoAutomatizada->isVisible()) {
                shown = F_ProducaoAutomatizada->isModal() ||
                        F_ProducaoAutomatizada->windowModality() != Qt::NonModal;
                F_ProducaoAutomatizada->close();
            }
        });
        closer.start();
        const QDateTime before = QDateTime::currentDateTime();
        LibraryOpenConsole(true);
        const QDateTime after = QDateTime::currentDateTime();
        closer.stop();
        // If the local clock passed a second boundary during the opening, the comparison may have
        // been made one second off the boundary. Such an attempt is retried; the fifth is judged
        // regardless.
        if (secondOf(before) != secondOf(after) && attempt < 4)
            continue;
        QCOMPARE(shown, opens);
        // A refused opening shows exactly one dialog, the clock message, and no console.
        QCOMPARE(dialogs_.texts(), opens ? QStringList() : QStringList{TextoRelogioDivergente()});
        QVERIFY(!F_ProducaoAutomatizada); // destroyed before returning in both cases
        return;
    }
}

void TestLibrary::nonModalOpeningsMakeNewConsoles() {
    LibraryDBSync(plant_->handle());
    // One whole day is far past the three-hour limit; it still produces no dialog.
    db::engine::setClockOffset(plant_->session(), 1.0); // no clock check for non-modal openings
    LibraryOpenConsole(false);
    QPointer<TF_ProducaoAutomatizada> first(F_ProducaoAutomatizada);
    LibraryOpenConsole(false);
    QPointer<TF_ProducaoAutomatizada> second(F_ProducaoAutomatizada);
    // Every non-modal call makes a new console, and F_ProducaoAutomatizada points to the latest.
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(dialogs_.texts().isEmpty());
    second->close();
    // The QPointer turns null only when the widget is deleted. QTRY_VERIFY runs events until then,
    // and closing the second console leaves the first alive.
    QTRY_VERIFY(!second); // releases itself on close
    QVERIFY(first);
    first->close();
    QTRY_VERIFY(!first);
}

void TestLibrary::libExitReleasesTheGlobalObjects() {
    LibraryDBSync(plant_->handle());
    QVERIFY(F_Erro && DataModule_Library);
    // Frees the global dialogs, the data module and the registration of the database named
    // "Data_Base".
    LibraryExit();
    QVERIFY(!F_Erro);
    QVERIFY(!DataModule_Library);
    QVERIFY(!db::Database::Find(QStringLiteral("Data_Base")));
    // The host's connection is still its own and still works.
    QCOMPARE(plant_->session().scalar(QStringLiteral("SELECT 10/4 FROM DUAL")).toDouble(), 2.5);
    LibraryExit(); // a second call finds nothing to free
}

QTEST_MAIN(TestLibrary)
#include "test_library.moc"
