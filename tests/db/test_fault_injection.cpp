// The engine's fault injection for tests: the nth chosen statement or a seeded share of them
// fail with the server's error before doing anything; stored units' own statements are never
// chosen; the plan's text is parsed strictly.

#include "db/engine/fault_injection.h"
#include "plant_fixture.h"

#include <QtTest>

using db::DatabaseError;
using db::engine::FaultPlan;

// Tests the engine's fault injection through a fixture session. Each test installs a plan with
// setFaultPlan, runs statements, and checks the errors that come back and the faultsInjected
// count. A plan comes either from text, parsed by the Plano helper, or from a FaultPlan filled in
// directly. The cleanup slot clears the plan after every test, so no plan carries over into the
// next test or into the fixture's own statements. The last two slots parse plan texts and compare
// each field, or the parser's error message, against a table of rows.
class TestFaultInjection : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { db::engine::setFaultPlan(std::nullopt); }
    void nthChosenStatementFailsOnceAndDoesNothing();
    void seededProbabilityRepeats();
    void statementsOfStoredUnitsAreNotChosen();
    void eachFaultIsLogged();
    void plansParse_data();
    void plansParse();
};

namespace {

// Parses plan text and stops the whole run with the parser's message on failure. A mistyped plan
// in a test therefore cannot run with a half-filled plan.
FaultPlan Plano(const QString& texto) {
    FaultPlan plano;
    QString erro;
    if (!db::engine::parseFaultPlan(texto, plano, &erro))
        qFatal("%s", qPrintable(erro));
    return plano;
}

// Runs `sql`; the error's text, or empty when it ran.
QString Erro(db::engine::Session& s, const QString& sql) {
    try {
        s.exec(sql);
        return QString();
    } catch (const DatabaseError& e) {
        // Only DatabaseError is caught, so any other exception still fails the test.
        return e.message();
    }
}

} // namespace

void TestFaultInjection::nthChosenStatementFailsOnceAndDoesNothing() {
    PlantFixture banco;
    auto& s = banco.session();
    s.exec(QStringLiteral("CREATE TABLE korva.falhas (n NUMBER(5))"));
    // The match pattern limits choosing to INSERTs into korva.falhas, so the third insert (n=3) is
    // the third chosen statement.
    db::engine::setFaultPlan(Plano(QStringLiteral("nth=3;match=^insert into korva\\.falhas")));
    QStringList erros;
    for (int n = 1; n <= 5; ++n) {
        erros << Erro(s, QStringLiteral("INSERT INTO korva.falhas (n) VALUES (%1)").arg(n));
        // Statements the plan does not choose are not counted.
        QVERIFY(Erro(s, QStringLiteral("SELECT COUNT(*) FROM korva.falhas")).isEmpty());
    }
    // Only the third insert fails. With no error key, the plan uses the communication-channel
    // error shown.
    QCOMPARE(erros, (QStringList{QString(), QString(),
                                 QStringLiteral("ORA-03113: end-of-file on communication channel"),
                                 QString(), QString()}));
    QCOMPARE(db::engine::faultsInjected(), 1);
    // Clearing the plan also resets the counter, as the check after the SELECT shows.
    db::engine::setFaultPlan(std::nullopt);
    QStringList linhas;
    for (const QVariantList& linha :
         s.select(QStringLiteral("SELECT n FROM korva.falhas ORDER BY n")).rows)
        linhas << linha.at(0).toString();
    // Row 3 is missing because the failed insert changed nothing.
    QCOMPARE(linhas, (QStringList{"1", "2", "4", "5"}));
    QCOMPARE(db::engine::faultsInjected(), 0);

    // Another of the server's errors, by its code.
    db::engine::setFaultPlan(Plano(QStringLiteral("nth=1;error=ORA-00060")));
    QCOMPARE(Erro(s, QStringLiteral("DELETE FROM korva.falhas")),
             QStringLiteral("ORA-00060: deadlock detected while waiting for resource"));
    // nth=1 fails exactly once, so the next chosen statement runs normally.
    QCOMPARE(Erro(s, QStringLiteral("DELETE FROM korva.falhas WHERE n = 1")), QString());
}

void TestFaultInjection::seededProbabilityRepeats() {
    PlantFixture banco;
    auto& s = banco.session();
    // Runs 400 identical statements under a 25% plan with the given seed and records each outcome
    // as '.' or 'x'. Equal seeds must give equal strings.
    const auto padrao = [&s](quint32 semente) {
        FaultPlan plano;
        plano.probability = 0.25;
        plano.seed = semente;
        db::engine::setFaultPlan(plano);
        QString falhas;
        for (int i = 0; i < 400; ++i)
            falhas += Erro(s, QStringLiteral("SELECT 1 FROM dual")).isEmpty() ? QLatin1Char('.')
                                                                              : QLatin1Char('x');
        return falhas;
    };
    const QString primeiro = padrao(7);
    // Installing the plan restarts the counter, so it equals the number of x's from this single
    // run.
    QCOMPARE(db::engine::faultsInjected(), primeiro.count(QLatin1Char('x')));
    QCOMPARE(padrao(7), primeiro);
    QVERIFY(padrao(8) != primeiro);
    const qsizetype falhas = primeiro.count(QLatin1Char('x'));
    // At 0.25 of 400, about 100 statements fail. The range 60 to 140 rejects a wrong share, and
    // the pattern is printed if the check fails.
    QVERIFY2(falhas > 60 && falhas < 140, qPrintable(primeiro));

    // The first chosen statements are spared, then the share fails.
    db::engine::setFaultPlan(Plano(QStringLiteral("after=50;probability=1")));
    // after=50 spares the first 50 chosen statements. With probability 1, the 51st must fail.
    for (int i = 0; i < 50; ++i)
        QVERIFY(Erro(s, QStringLiteral("SELECT 1 FROM dual")).isEmpty());
    QVERIFY(!Erro(s, QStringLiteral("SELECT 1 FROM dual")).isEmpty());
}

void TestFaultInjection::statementsOfStoredUnitsAreNotChosen() {
    // Without a company set, GET_EMPRESA reads the lowest permitted company with a statement of
    // its own: that one runs inside the caller's and is never failed.
    PlantFixture banco;
    auto& s = banco.session();
    // With probability 1, every statement the pattern matches would fail, including the unit's
    // inner read if it were chosen.
    db::engine::setFaultPlan(Plano(QStringLiteral("probability=1;match=empresas_permitidas")));
    QCOMPARE(Erro(s, QStringLiteral("SELECT korva.pkg_korva.get_empresa FROM dual")), QString());
    QCOMPARE(Erro(s, QStringLiteral("SELECT MIN(codigo_empresa) FROM korva.empresas_permitidas")),
             QStringLiteral("ORA-03113: end-of-file on communication channel"));
    // Only the direct SELECT was failed. The inner statement of get_empresa was not.
    QCOMPARE(db::engine::faultsInjected(), 1);
}

void TestFaultInjection::eachFaultIsLogged() {
    PlantFixture banco;
    auto& s = banco.session();
    QTemporaryDir pasta;
    const QString log = pasta.filePath(QStringLiteral("falhas.log"));
    db::engine::setFaultPlan(Plano(QStringLiteral("probability=1;error=ORA-03114;log=") + log));
    // The newline and indentation appear as single spaces in the log, as the expected text shows.
    Erro(s, QStringLiteral("SELECT 1\n  FROM dual"));
    Erro(s, QStringLiteral("SELECT 2 FROM dual"));
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each line holds the fault's sequence number, the bare error code and the statement,
    // separated by tabs.
    QCOMPARE(
        QString::fromUtf8(f.readAll()),
        QStringLiteral("1\tORA-03114\tSELECT 1 FROM dual\n2\tORA-03114\tSELECT 2 FROM dual\n"));
}

void TestFaultInjection::plansParse_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("plano"); // nth|after|probability|seed|error|match, or the error
    // Unset fields read as 0, the seed as 1, and the error and match as empty.
    QTest::newRow("nth") << "nth=12"
                         << "12|0|0|1||";
    // Spaces around keys and values are trimmed. match takes the rest of the text, ';' and '='
    // included, and a known code expands to its full message.
    QTest::newRow("all keys, match keeps ';' and '='")
        << " probability = 0.5 ;after=40;seed=9;error=ORA-03114;match=a=b;c"
        << "0|40|0.5|9|ORA-03114: not connected to ORACLE|a=b;c";
    // A code given with its own text is kept word for word.
    QTest::newRow("own error text") << "nth=1;error=ORA-01013: user requested cancel"
                                    << "1|0|0|1|ORA-01013: user requested cancel|";
    QTest::newRow("empty") << ""
                           << "0|0|0|1||";
    QTest::newRow("unknown key") << "every=3"
                                 << "unknown key 'every'";
    QTest::newRow("no value") << "nth"
                              << "'nth' is no key=value";
    QTest::newRow("negative nth") << "nth=-1"
                                  << "nth: expected a whole number from 0";
    QTest::newRow("after no number") << "after=x"
                                     << "after: expected a whole number from 0";
    QTest::newRow("probability above 1") << "probability=1.5"
                                         << "probability: expected a number from 0 to 1";
    QTest::newRow("unknown code") << "error=ORA-99999"
                                  << "error: expected ORA-03113, ORA-03114, ORA-00060 or "
                                     "\"ORA-NNNNN: text\"";
    QTest::newRow("bad expression") << "match=("
                                    << "match: invalid regular expression";
}

void TestFaultInjection::plansParse() {
    QFETCH(QString, texto);
    QFETCH(QString, plano);
    FaultPlan p;
    QString erro;
    if (db::engine::parseFaultPlan(texto, p, &erro)) {
        // Prints the parsed fields in the same order as the expected column, so 0.5 appears as
        // "0.5".
        QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(p.nth)
                     .arg(p.after)
                     .arg(p.probability)
                     .arg(p.seed)
                     .arg(p.error, p.match),
                 plano);
    } else {
        QCOMPARE(erro, plano);
    }
}

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "test_fault_injection.moc"
