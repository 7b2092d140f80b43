// erp-host as the demo and the end-to-end tests run it: its options are checked before anything
// is opened.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestErpHost : public QObject {
    Q_OBJECT

private slots:
    void numbersOutOfRangeAreRefused_data();
    void numbersOutOfRangeAreRefused();
};

void TestErpHost::numbersOutOfRangeAreRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("quit-after huge") << QStringList{"--quit-after", "1e10"} << "--quit-after 1e10";
    QTest::newRow("quit-after negative") << QStringList{"--quit-after", "-1"} << "--quit-after -1";
    QTest::newRow("quit-after nan") << QStringList{"--quit-after", "nan"} << "--quit-after nan";
    QTest::newRow("language") << QStringList{"--language", "4"} << "--language 4";
    QTest::newRow("company text") << QStringList{"--company", "x"} << "--company x";
    QTest::newRow("clock-offset inf")
        << QStringList{"--clock-offset", "inf"} << "--clock-offset inf";
}

// A number that is no number or out of range is refused with exit 2 and a message naming the
// option; no database is created.
void TestErpHost::numbersOutOfRangeAreRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    QProcess p;
    p.start(QStringLiteral(ERP_HOST), QStringList{QStringLiteral("--db"), db} + args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(message), qPrintable(message));
    QVERIFY(!QFile::exists(db));
}

QTEST_GUILESS_MAIN(TestErpHost)
#include "test_erp_host.moc"
