// plantdb as installers and scripts use it: create, seed, and answer statements of the plant's
// dialect in one session, with its output format and exit codes.

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

Run plantdb(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(PLANTDB), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestPlantdb : public QObject {
    Q_OBJECT

private slots:
    void initSeedAndQuery();
    void errorsGoToStandardErrorWithAFailingExit();
};

void TestPlantdb::initSeedAndQuery() {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("init")}).code, 0);
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("init")}).code,
             1); // never over an existing one
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("seed")}).code, 0);
    const Run summary = plantdb({QStringLiteral("--db"), db, QStringLiteral("summary")});
    QCOMPARE(summary.code, 0);
    QVERIFY(summary.out.contains(QLatin1String("korva_pcp.linha_producao: 5")));

    // One session: the company set by the first block is what the next statement reads.
    const Run run = plantdb(
        {QStringLiteral("--db"), db, QStringLiteral("sql"),
         QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
         QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"),
         QStringLiteral("select user \"USER\" from dual"),
         QStringLiteral("SELECT 10/4 X, '  blanks kept ' T, NULL N, TRUNC(SYSDATE) D FROM DUAL"),
         QStringLiteral("delete korva.korva_session where name like '*BDE*%'"),
         QStringLiteral("--param"), QStringLiteral("empresa:n=1")});
    QCOMPARE(run.code, 0);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(run.out, QStringLiteral("rows affected: 0\nEMPRESA\n1\nUSER\nKORVA\nX\tT\tN\tD\n2.5\t "
                                     " blanks kept \t\t%1 00:00:00\n"
                                     "rows affected: 0\n")
                          .arg(today));

    const Run sequence = plantdb(
        {QStringLiteral("--db"), db, QStringLiteral("sql"),
         QStringLiteral(
             " select korva_pcp.sq_producao_automatica.nextval id_producao_automatica from dual")});
    QCOMPARE(sequence.code, 0);
    QVERIFY(sequence.out.startsWith(QLatin1String("ID_PRODUCAO_AUTOMATICA\n")));

    QCOMPARE(
        plantdb({QStringLiteral("--db"), db, QStringLiteral("role"), QStringLiteral("KORVA_USER")},
                "segredo\n")
            .code,
        0);
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("sql"),
                      QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY segredo")})
                 .code,
             0);
}

void TestPlantdb::errorsGoToStandardErrorWithAFailingExit() {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("summary")}).code,
             1); // no such database
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("init")}).code, 0);
    const Run bad = plantdb({QStringLiteral("--db"), db, QStringLiteral("sql"),
                             QStringLiteral("SELECT 1 FROM DUAL"),
                             QStringLiteral("SELECT * FROM korva.nao_existe")});
    QCOMPARE(bad.code, 1);
    QCOMPARE(bad.out, QStringLiteral("1\n1\n"));
    QVERIFY(bad.err.contains(QLatin1String("KORVA__NAO_EXISTE")) ||
            bad.err.contains(QLatin1String("no such table")));
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("frobnicate")}).code, 2);
}

QTEST_GUILESS_MAIN(TestPlantdb)
#include "test_plantdb.moc"
