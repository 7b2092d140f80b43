// The data access layer: named databases, queries with parameters and navigation, fields,
// transactions, adoption of a host's handle and use from several threads at once.

#include "child_process.h"
#include "db/connection.h"
#include "db/database.h"
#include "db/format.h"
#include "db/query.h"
#include "db/transaction.h"
#include "plant_fixture.h"

#include <QtTest>
#include <atomic>
#include <future>
#include <latch>
#include <set>
#include <sqlite3.h>
#include <thread>

using namespace db;

// Each slot is one Qt Test case; a slot ending in _data supplies the rows for the slot of the same
// name without that suffix.
class TestDataAccess : public QObject {
    Q_OBJECT

private slots:
    void registryIgnoresCase();
    void queryParametersFieldsAndNavigation();
    void hugeNumbersAreNoIntegersAndNoDates();
    void transactionsCommitRollbackAndNest();
    void adoptedHandleStaysWithItsOwner();
    void ownConnectionChecksLoginAndRunsAfterConnect();
    void severalThreadsShareOneDatabase();
    void sequenceValuesNeverComeBack();
    void writersWaitForAnotherWriter_data();
    void writersWaitForAnotherWriter();
    void closeWaitsForTransactionsOfOtherThreads();
    void guardsEndingOutOfOrder_data();
    void guardsEndingOutOfOrder();
    void severalThreadsInstallTheDialectOnOneHandle();
};

namespace {

// main checks for this as the first of exactly three arguments; sequenceValuesNeverComeBack passes
// it, then the plant file and the round count, to copies of this executable.
const char* const kSequenceCheck = "--draw-sequence-values";

// Draws `count` values of korva_pcp.sq_teste through `database`, each in a transaction that is
// committed or rolled back in turn, with a draw outside any transaction now and then.
QVector<qint64> drawSequenceValues(Database& database, int count) {
    QVector<qint64> values;
    auto draw = [&values] {
        Query q;
        q.SetSQL(QStringLiteral("SELECT korva_pcp.sq_teste.NEXTVAL V FROM DUAL"));
        q.Open();
        values.append(q.FieldByName(QStringLiteral("V")).AsLargeInt());
    };
    // Each round records two values: one drawn by a SELECT, and CURRVAL read after the INSERT,
    // which shows the value the INSERT took.
    for (int i = 0; i < count; ++i) {
        Transaction tx(database);
        draw();
        Query insert;
        insert.SetSQL(QStringLiteral(
            "INSERT INTO korva_pcp.teste (id, fio) VALUES (korva_pcp.sq_teste.NEXTVAL, 0)"));
        insert.ExecSQL();
        Query current;
        current.SetSQL(QStringLiteral("SELECT korva_pcp.sq_teste.CURRVAL V FROM DUAL"));
        current.Open();
        values.append(current.FieldByName(QStringLiteral("V")).AsLargeInt());
        // Even rounds commit; on odd rounds tx is destroyed without Commit and rolls back, so the
        // values drawn in rolled-back work are also checked for reuse.
        if (i % 2 == 0)
            tx.Commit();
        // Rounds 0, 3, 6... record a third value: for count 200 that is 67 more, so the call
        // returns 2*200 + 67 = 467 values.
        if (i % 3 == 0)
            draw();
    }
    return values;
}

// The other process of sequenceValuesNeverComeBack: draws from the file named in its
// arguments and prints the values, one a line.
int drawingProcess(int argc, char** argv) {
    // argv[2] is the plant file and argv[3] the number of rounds; main only comes here with
    // exactly these arguments.
    QCoreApplication app(argc, argv);
    sqlite3* handle = engine::openPlantFile(QString::fromLocal8Bit(argv[2]));
    int status = 0;
    {
        // The inner block destroys database before closePlantFile, so the library lets go of the
        // adopted handle before the handle is closed.
        Database database(QStringLiteral("Data_Base"));
        database.AdoptHandle(handle);
        try {
            for (const qint64 value : drawSequenceValues(database, std::atoi(argv[3])))
                std::printf("%lld\n", static_cast<long long>(value));
        } catch (const DatabaseError& e) {
            // The message goes to stderr and the exit status becomes 1; the parent shows
            // standardError when exitCode is not 0.
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            status = 1;
        }
    }
    engine::closePlantFile(handle);
    return status;
}

// The Query is built without a database name; each caller first adopts a handle into a Database
// named Data_Base, and that is where the table is created.
void createTestTable(bool withSequence) {
    Query q;
    q.SetSQL(QStringLiteral("CREATE TABLE korva_pcp.teste (id NUMBER, fio NUMBER)"));
    q.ExecSQL();
    if (withSequence) {
        q.SetSQL(QStringLiteral("CREATE SEQUENCE korva_pcp.sq_teste"));
        q.ExecSQL();
    }
}

int countRows() {
    Query c;
    c.SetSQL(QStringLiteral("SELECT COUNT(*) N FROM korva_pcp.teste"));
    c.Open();
    return c.FieldByName(QStringLiteral("N")).AsInteger();
}

// Only id is set, so fio stays null in rows added this way.
void insertRow(int id) {
    Query i;
    i.SetSQL(QStringLiteral("INSERT INTO korva_pcp.teste (id) VALUES (:id)"));
    i.ParamByName(QStringLiteral("id")).SetAsInteger(id);
    i.ExecSQL();
}

} // namespace

void TestDataAccess::registryIgnoresCase() {
    Database database(QStringLiteral("Data_Base"));
    QCOMPARE(Database::Find(QStringLiteral("data_base")), &database);
    QCOMPARE(&Database::ByName(QStringLiteral("DATA_BASE")), &database);
    // A second database whose name differs only in case is refused, as is a lookup of an
    // unregistered name.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Database(QStringLiteral("data_BASE")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::ByName(QStringLiteral("outra")));
    // Parameters are given as KEY=VALUE strings; Param looks the key up regardless of case and
    // returns an empty string for a key that was never set.
    database.SetParams({QStringLiteral("LANGUAGE=3"), QStringLiteral("DEFAULT COMPANY=1")});
    QCOMPARE(database.Param(QStringLiteral("default company")), QStringLiteral("1"));
    QVERIFY(database.Param(QStringLiteral("SERVER NAME")).isEmpty());
    Query q;
    q.SetSQL(QStringLiteral("SELECT 1 FROM DUAL"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.Open()); // not connected
}

void TestDataAccess::queryParametersFieldsAndNavigation() {
    PlantFixture plant;
    Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(plant.handle());
    Query ddl;
    ddl.SetSQL(QStringLiteral("CREATE TABLE korva_pcp.teste (id NUMBER, nome VARCHAR2(20), quando "
                              "DATE, peso NUMBER(10,3))"));
    ddl.ExecSQL();

    Query insert;
    // SetSQL also accepts the text as a list of lines.
    insert.SetSQL({QStringLiteral("INSERT INTO korva_pcp.teste (id, nome, quando, peso)"),
                   QStringLiteral("VALUES (:Id, :nome, :quando, :peso)")});
    QCOMPARE(insert.Params().size(), 4);
    for (int i = 1; i <= 3; ++i) {
        // Parameter names are matched regardless of case: ":Id" in the text is set here as "ID".
        insert.ParamByName(QStringLiteral("ID")).SetAsInteger(i);
        insert.ParamByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("caixa %1").arg(i));
        insert.ParamByName(QStringLiteral("quando"))
            .SetAsDateTime(QDateTime(QDate(2024, 5, i), QTime(8, 30)));
        // Row 2 gets 2 * 1.25 = 2.5, which AsString later shows as "2,5", with a comma as decimal
        // separator.
        insert.ParamByName(QStringLiteral("peso")).SetAsFloat(i * 1.25);
        QCOMPARE(insert.ExecSQL(), 1);
    }
    QVERIFY_THROWS_EXCEPTION(DatabaseError, insert.ParamByName(QStringLiteral("nada")));

    // A Query can name its database explicitly, in any case.
    Query q(QStringLiteral("DATA_BASE"));
    q.SetSQL(QStringLiteral("SELECT id, nome, quando, peso, nome nome FROM korva_pcp.teste WHERE "
                            "id >= :minimo ORDER BY id"));
    Query unset;
    // Copying only the text does not carry over the parameter's value, so Open must fail.
    unset.SetSQL(q.SQL());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, unset.Open()); // a parameter without value
    // The value is given as the string "2", yet the comparison still matches ids 2 and 3, hence
    // the two records.
    q.ParamByName(QStringLiteral("MINIMO")).SetAsString(QStringLiteral("2"));
    q.Open();
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.FieldNames(),
             (QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("QUANDO"),
                          QStringLiteral("PESO"), QStringLiteral("NOME_1")}));
    // A NUMBER column without precision is reported as Float, not as an integer type.
    QCOMPARE(q.FieldByName(QStringLiteral("id")).DataType(), FieldType::Float);
    QCOMPARE(q.FieldByName(QStringLiteral("quando")).DataType(), FieldType::DateTime);
    QCOMPARE(q.FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("caixa 2"));
    QCOMPARE(q.FieldByName(QStringLiteral("peso")).AsString(), QStringLiteral("2,5"));
    // Dates are shown day first, as dd/MM/yyyy HH:mm:ss.
    QCOMPARE(q.FieldByName(QStringLiteral("quando")).AsString(),
             QStringLiteral("02/05/2024 08:30:00"));
    QCOMPARE(q.FieldByName(QStringLiteral("quando")).AsQDateTime(),
             QDateTime(QDate(2024, 5, 2), QTime(8, 30)));
    // Fields takes a zero-based column index.
    QCOMPARE(q.Fields(0).AsInteger(), 2);
    q.Next();
    QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsFloat(), 3.0);
    q.Next();
    QVERIFY(q.Eof());
    // Past the last record Eof is set and every field reads as null.
    QVERIFY(q.FieldByName(QStringLiteral("ID")).IsNull());
    QVERIFY(q.Locate(QStringLiteral("nome"), QStringLiteral("caixa 2")));
    // RecNo is zero-based: "caixa 2" is the first of the two selected rows.
    QCOMPARE(q.RecNo(), 0);
    QVERIFY(q.Locate(QStringLiteral("ID"), 3));
    QCOMPARE(q.RecNo(), 1);
    QVERIFY(!q.Locate(QStringLiteral("ID"), 9));
    // A failed Locate leaves the current record where the previous Locate put it.
    QCOMPARE(q.RecNo(), 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.FieldByName(QStringLiteral("inexistente")));

    // Changing the text keeps the value of a parameter that remains.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) N FROM korva_pcp.teste WHERE id >= :MINIMO"));
    q.Open();
    QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), 2);
    database.Close();
}

// A number far beyond 64-bit integers and any calendar is refused as an integer and gives no
// date, instead of being converted out of range.
void TestDataAccess::hugeNumbersAreNoIntegersAndNoDates() {
    PlantFixture plant;
    Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(plant.handle());
    Query q;
    q.SetSQL(QStringLiteral("SELECT 1e100 N, -1e19 M FROM DUAL"));
    q.Open();
    QCOMPARE(q.FieldByName(QStringLiteral("N")).AsFloat(), 1e100);
    // -1e19 is below the smallest 64-bit integer (about -9.22e18), so it is refused just like
    // 1e100.
    for (const char* name : {"N", "M"}) {
        try {
            q.FieldByName(QString::fromLatin1(name)).AsLargeInt();
            QFAIL("a number beyond 64-bit integers must be refused");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().startsWith(QLatin1String("ORA-01455")), qPrintable(e.message()));
        }
    }
    // Conversion to a date gives an invalid QDateTime instead of throwing.
    QVERIFY(!q.FieldByName(QStringLiteral("N")).AsQDateTime().isValid());
}

void TestDataAccess::transactionsCommitRollbackAndNest() {
    PlantFixture plant;
    Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(plant.handle());
    Query q;
    q.SetSQL(QStringLiteral("CREATE TABLE korva_pcp.teste (id NUMBER)"));
    q.ExecSQL();
    auto insert = [](int id) {
        Query i;
        i.SetSQL(QStringLiteral("INSERT INTO korva_pcp.teste (id) VALUES (:id)"));
        i.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        i.ExecSQL();
    };
    auto count = [] {
        Query c;
        c.SetSQL(QStringLiteral("SELECT COUNT(*) N FROM korva_pcp.teste"));
        c.Open();
        return c.FieldByName(QStringLiteral("N")).AsInteger();
    };
    {
        // Rows 1 and 3 survive: the guard inner is destroyed without Commit and takes only row 2
        // with it, and kept commits before the outer t does; count() is therefore 2.
        Transaction t(database);
        insert(1);
        {
            Transaction inner(database);
            insert(2);
        } // rolled back
        Transaction kept(database);
        insert(3);
        kept.Commit();
        t.Commit();
    }
    QCOMPARE(count(), 2);
    {
        // A guard destroyed without Commit rolls back, so row 4 is lost and the count stays at 2.
        Transaction t(database);
        insert(4);
    }
    QCOMPARE(count(), 2);
}

void TestDataAccess::adoptedHandleStaysWithItsOwner() {
    PlantFixture plant;
    {
        Database database(QStringLiteral("Data_Base"));
        database.AdoptHandle(plant.handle());
        // An adopted handle is not owned, so destroying database leaves it open for the fixture.
        QVERIFY(!database.OwnsHandle());
        Query q;
        q.SetSQL(QStringLiteral("SELECT 10/4 X FROM DUAL"));
        q.Open();
        // 10/4 gives 2.5: division in the dialect is not integer division.
        QCOMPARE(q.FieldByName(QStringLiteral("X")).AsFloat(), 2.5);
    }
    // The owner goes on using its connection with the dialect after the library let it go.
    QCOMPARE(plant.session().scalar(QStringLiteral("SELECT 10/4 FROM DUAL")).toDouble(), 2.5);

    // A plain connection that nobody prepared gets the dialect while adopted and loses it after.
    sqlite3* raw = nullptr;
    // This second connection is opened straight through SQLite and never goes through
    // openPlantFile.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(plant.path()).constData(), &raw,
                             SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    {
        Database database(QStringLiteral("Data_Base"));
        database.AdoptHandle(raw);
        Query q;
        q.SetSQL(QStringLiteral("SELECT NVL(NULL, 'x') V FROM DUAL"));
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("x"));
    }
    sqlite3_stmt* stmt = nullptr;
    // ORA_ENGINE_ID serves as a probe: once the Database is gone, the function is no longer known
    // on raw.
    QVERIFY(sqlite3_prepare_v2(raw, "SELECT ORA_ENGINE_ID()", -1, &stmt, nullptr) != SQLITE_OK);
    sqlite3_finalize(stmt);
    // sqlite3_close returns SQLITE_BUSY while statements are still unfinalized, so SQLITE_OK shows
    // the library left none open on raw.
    QCOMPARE(sqlite3_close(raw), SQLITE_OK);
}

void TestDataAccess::ownConnectionChecksLoginAndRunsAfterConnect() {
    PlantFixture plant;
    // The login is stored in the plant file, so Open below is checked against it.
    engine::setLogin(plant.session(), QStringLiteral("operador"), QStringLiteral("s3nha"));
    Database database(QStringLiteral("Data_Base"));
    bool ran = false;
    database.SetAfterConnect([&ran](Database& d) {
        // The callback reaches the database by its name; the name "USER" is quoted so that the
        // column keeps that exact label.
        Query q(d.Name());
        q.SetSQL(QStringLiteral("select user \"USER\" from dual"));
        q.Open();
        // The user was given as "operador" but is reported in upper case.
        ran = q.FieldByName(QStringLiteral("USER")).AsString() == QLatin1String("OPERADOR");
    });
    try {
        database.Open(plant.path(), QStringLiteral("operador"), QStringLiteral("errada"));
        QFAIL("a wrong password must fail");
    } catch (const DatabaseError& e) {
        QVERIFY(e.message().contains(QLatin1String("ORA-01017")));
        // The error names ORA-01017 but does not echo the rejected password.
        QVERIFY(!e.message().contains(QLatin1String("errada")));
    }
    QVERIFY(!database.Connected());
    // The user name is matched regardless of case.
    database.Open(plant.path(), QStringLiteral("OPERADOR"), QStringLiteral("s3nha"));
    QVERIFY(ran);
    // A connection opened by Open itself is owned, unlike an adopted one.
    QVERIFY(database.OwnsHandle());

    // A throwing callback makes Open fail and leaves the database disconnected.
    database.SetAfterConnect([](Database&) { throw DatabaseError(QStringLiteral("falhou")); });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, database.Open(plant.path(), QStringLiteral("operador"),
                                                          QStringLiteral("s3nha")));
    QVERIFY(!database.Connected());
}

void TestDataAccess::severalThreadsShareOneDatabase() {
    PlantFixture plant;
    Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(plant.handle());
    {
        Query q;
        q.SetSQL(QStringLiteral("CREATE TABLE korva_pcp.teste (id NUMBER, fio NUMBER)"));
        q.ExecSQL();
        q.SetSQL(QStringLiteral("CREATE SEQUENCE korva_pcp.sq_teste"));
        q.ExecSQL();
    }
    constexpr int threads = 4;
    constexpr int perThread = 150;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &failures, &database] {
            try {
                for (int i = 0; i < perThread; ++i) {
                    // Every 25th round inserts inside a committed transaction, mixing guarded
                    // writes with plain ones on the shared database.
                    if (i % 25 == 0) {
                        Transaction tx(database);
                        Query a;
                        a.SetSQL(QStringLiteral("INSERT INTO korva_pcp.teste (id, fio) VALUES "
                                                "(korva_pcp.sq_teste.NEXTVAL, :f)"));
                        a.ParamByName(QStringLiteral("f")).SetAsInteger(t);
                        a.ExecSQL();
                        tx.Commit();
                        continue;
                    }
                    Query insert;
                    insert.SetSQL(QStringLiteral("INSERT INTO korva_pcp.teste (id, fio) VALUES "
                                                 "(korva_pcp.sq_teste.NEXTVAL, :f)"));
                    insert.ParamByName(QStringLiteral("f")).SetAsInteger(t);
                    insert.ExecSQL();
                    Query select;
                    select.SetSQL(
                        QStringLiteral("SELECT COUNT(*) N FROM korva_pcp.teste WHERE fio = :f"));
                    select.ParamByName(QStringLiteral("f")).SetAsInteger(t);
                    select.Open();
                    // Only thread t writes fio = t and each round adds one such row, so after
                    // round i this thread must see exactly i + 1 of them.
                    if (select.FieldByName(QStringLiteral("N")).AsInteger() != i + 1)
                        ++failures;
                }
            } catch (const DatabaseError&) {
                ++failures;
            }
        });
    }
    for (auto& w : workers)
        w.join();
    QCOMPARE(failures.load(), 0);
    Query check;
    check.SetSQL(QStringLiteral("SELECT COUNT(*) N, COUNT(DISTINCT id) D FROM korva_pcp.teste"));
    check.Open();
    QCOMPARE(check.FieldByName(QStringLiteral("N")).AsInteger(), threads * perThread);
    // 4 * 150 = 600 rows with 600 distinct ids: no NEXTVAL value was handed out twice across the
    // threads.
    QCOMPARE(check.FieldByName(QStringLiteral("D")).AsInteger(), threads * perThread);
}

void TestDataAccess::sequenceValuesNeverComeBack() {
    PlantFixture plant;
    Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(plant.handle());
    createTestTable(true);
    // Two other processes and four threads here each run drawSequenceValues with 200 rounds
    // against the same file.
    constexpr int processes = 2;
    constexpr int threads = 4;
    constexpr int perWorker = 200;
    std::vector<std::unique_ptr<ChildProcess>> others;
    for (int p = 0; p < processes; ++p) {
        others.push_back(std::make_unique<ChildProcess>());
        // This executable is started again in its child mode.
        QVERIFY(others.back()->start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(kSequenceCheck), plant.path(), QString::number(perWorker)}));
    }
    std::vector<QVector<qint64>> drawn(threads);
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &drawn, &failures, &database] {
            try {
                drawn[t] = drawSequenceValues(database, perWorker);
            } catch (const DatabaseError& e) {
                qWarning("%s", qPrintable(e.message()));
                ++failures;
            }
        });
    }
    for (auto& w : workers)
        w.join();
    QCOMPARE(failures.load(), 0);
    // A multiset keeps duplicates, so comparing its size with that of a set built from it detects
    // any value drawn twice.
    std::multiset<qint64> values;
    for (const QVector<qint64>& list : drawn)
        values.insert(list.begin(), list.end());
    for (auto& other : others) {
        // Waits up to 120000 ms for each child.
        QVERIFY(other->waitForFinished(120000));
        QVERIFY2(other->exitCode() == 0, other->standardError().constData());
        for (const QByteArray& line : other->standardOutput().split('\n'))
            if (!line.isEmpty())
                values.insert(line.toLongLong());
    }
    // Each list holds 2*200 + (200+2)/3 = 400 + 67 = 467 values, so all six together give 2802.
    const int perList = perWorker * 2 + (perWorker + 2) / 3;
    QCOMPARE(int(values.size()), (threads + processes) * perList);
    QCOMPARE(int(std::set<qint64>(values.begin(), values.end()).size()), int(values.size()));
    // CURRVAL is this session's last value, also after its transaction was rolled back.
    qint64 last = 0;
    {
        // tx is destroyed without Commit, so the NEXTVAL draw is rolled back.
        Transaction tx(database);
        Query q;
        q.SetSQL(QStringLiteral("SELECT korva_pcp.sq_teste.NEXTVAL V FROM DUAL"));
        q.Open();
        last = q.FieldByName(QStringLiteral("V")).AsLargeInt();
    }
    Query current;
    current.SetSQL(QStringLiteral("SELECT korva_pcp.sq_teste.CURRVAL V FROM DUAL"));
    current.Open();
    QCOMPARE(current.FieldByName(QStringLiteral("V")).AsLargeInt(), last);
}

void TestDataAccess::writersWaitForAnotherWriter_data() {
    QTest::addColumn<bool>("inTransaction");
    // Reads and then writes inside a transaction.
    QTest::newRow("transaction that reads before it writes") << true;
    // A SELECT of NEXTVAL over a table, outside any transaction.
    QTest::newRow("NEXTVAL selected from a table") << false;
}

void TestDataAccess::writersWaitForAnotherWriter() {
    QFETCH(bool, inTransaction);
    PlantFixture plant;
    Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(plant.handle());
    createTestTable(true);
    insertRow(1);
    // Another connection to the file writes for a moment.
    std::promise<void> writing;
    // The other connection has no dialect, so it names the table as it is stored in the file;
    // BEGIN IMMEDIATE takes the write lock right away.
    std::thread other([&plant, &writing] {
        sqlite3* handle = nullptr;
        sqlite3_open_v2(QFile::encodeName(plant.path()).constData(), &handle, SQLITE_OPEN_READWRITE,
                        nullptr);
        sqlite3_exec(handle, "BEGIN IMMEDIATE; INSERT INTO KORVA_PCP__TESTE (ID) VALUES (2)",
                     nullptr, nullptr, nullptr);
        // Signals only once the write lock is held, so the work below starts while the other
        // connection still writes.
        writing.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    });
    writing.get_future().wait();
    QString failure;
    try {
        if (inTransaction) {
            Transaction tx(database);
            const int before = countRows();
            insertRow(3);
            // Inside the transaction the new row is already counted.
            QCOMPARE(countRows(), before + 1);
            tx.Commit();
        } else {
            Query q;
            q.SetSQL(QStringLiteral("SELECT korva_pcp.sq_teste.NEXTVAL V FROM korva_pcp.teste"));
            q.Open();
            QVERIFY(q.RecordCount() >= 1);
        }
    } catch (const DatabaseError& e) {
        failure = e.message();
    }
    // Joined before any check can return from the test, since a joinable std::thread that is
    // destroyed ends the program.
    other.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // With the transaction: rows 1, 2 from the other connection, and 3; otherwise nothing was
    // inserted here, so only 1 and 2.
    QCOMPARE(countRows(), inTransaction ? 3 : 2);
}

void TestDataAccess::closeWaitsForTransactionsOfOtherThreads() {
    PlantFixture plant;
    Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(plant.handle());
    createTestTable(false);
    std::promise<void> started;
    QString failure;
    std::thread worker([&database, &started, &failure] {
        try {
            Transaction tx(database);
            insertRow(1);
            // Signals after the first insert, so Close below is called while tx is open.
            started.set_value();
            // Close() is called meanwhile; the transaction goes on undisturbed.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            insertRow(2);
            tx.Commit();
        } catch (const DatabaseError& e) {
            failure = e.message();
        }
    });
    started.get_future().wait();
    database.Close();
    // Close() returned only once the transaction had ended.
    const qint64 rows =
        plant.session().scalar(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.teste")).toLongLong();
    worker.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(rows, 2);
    QVERIFY(!database.Connected());
    // A transaction on a closed database is refused.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Transaction{database});
}

void TestDataAccess::guardsEndingOutOfOrder_data() {
    QTest::addColumn<bool>("outerEndsFirst");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<int>("rowsKept");
    QTest::addColumn<int>("commitsRefused");
    QTest::newRow("in order, both committed") << false << true << true << 2 << 0;
    QTest::newRow("in order, inner rolled back") << false << true << false << 1 << 0;
    // An outer Commit while the inner guard is open is refused, and the inner Commit after it is
    // refused too: 2 refusals and no rows.
    QTest::newRow("outer committed while the inner is open") << true << true << true << 0 << 2;
    QTest::newRow("outer committed, inner then destroyed") << true << true << false << 0 << 1;
    QTest::newRow("outer destroyed, inner then committed") << true << false << true << 0 << 1;
    QTest::newRow("outer destroyed, inner then destroyed") << true << false << false << 0 << 0;
}

void TestDataAccess::guardsEndingOutOfOrder() {
    QFETCH(bool, outerEndsFirst);
    QFETCH(bool, outerCommits);
    QFETCH(bool, innerCommits);
    QFETCH(int, rowsKept);
    QFETCH(int, commitsRefused);
    PlantFixture plant;
    Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(plant.handle());
    createTestTable(false);
    int refused = 0;
    // The guards live in a thread of their own: when it ends, the connection must be free again.
    std::thread worker([&] {
        // The guard is reset even when Commit throws, so every guard is destroyed inside the
        // thread.
        auto end = [&refused](std::unique_ptr<Transaction>& guard, bool commit) {
            try {
                if (commit)
                    guard->Commit();
                guard.reset();
            } catch (const DatabaseError&) {
                ++refused;
                guard.reset();
            }
        };
        auto outer = std::make_unique<Transaction>(database);
        insertRow(1);
        auto inner = std::make_unique<Transaction>(database);
        insertRow(2);
        if (outerEndsFirst) {
            end(outer, outerCommits);
            end(inner, innerCommits);
        } else {
            end(inner, innerCommits);
            end(outer, outerCommits);
        }
    });
    worker.join();
    const std::shared_ptr<Connection> connection = database.GetConnection();
    // try_lock succeeds from the main thread only if no ended guard left the connection's mutex
    // held.
    QVERIFY(connection->mutex().try_lock());
    connection->mutex().unlock();
    QCOMPARE(refused, commitsRefused);
    QCOMPARE(countRows(), rowsKept);
}

// Threads that install the dialect on one handle at the same moment share one installation,
// and the last of their uninstalls leaves the handle as it was.
void TestDataAccess::severalThreadsInstallTheDialectOnOneHandle() {
    PlantFixture plant;
    sqlite3* raw = nullptr;
    // SQLITE_OPEN_FULLMUTEX lets the eight threads use the one handle at the same time.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(plant.path()).constData(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr),
             SQLITE_OK);
    auto dialectPresent = [raw] {
        sqlite3_stmt* stmt = nullptr;
        const bool present =
            sqlite3_prepare_v2(raw, "SELECT ORA_ENGINE_ID()", -1, &stmt, nullptr) == SQLITE_OK;
        sqlite3_finalize(stmt);
        return present;
    };
    constexpr int threads = 8;
    // Ten rounds repeat the race of simultaneous installs and uninstalls.
    for (int round = 0; round < 10; ++round) {
        std::vector<engine::Session*> sessions(threads, nullptr);
        std::latch installing(threads);
        std::latch uninstalling(threads);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                // The latch releases all eight threads together, so the installs overlap.
                installing.arrive_and_wait(); // all at once
                sessions[t] = &engine::install(raw);
            });
        }
        for (auto& w : workers)
            w.join();
        workers.clear();
        for (engine::Session* session : sessions)
            QCOMPARE(session, engine::Session::of(raw));
        QCOMPARE(sessions.front()->scalar(QStringLiteral("SELECT NVL(NULL, 7) FROM DUAL")).toInt(),
                 7);
        for (int t = 0; t < threads; ++t) {
            // One uninstall per install; the session must disappear only after the last of them.
            workers.emplace_back([&] {
                uninstalling.arrive_and_wait();
                engine::uninstall(raw);
            });
        }
        for (auto& w : workers)
            w.join();
        QVERIFY(engine::Session::of(raw) == nullptr);
        QVERIFY(!dialectPresent());
    }
    QCOMPARE(sqlite3_close(raw), SQLITE_OK);
}

int main(int argc, char** argv) {
    // The child mode is chosen before any QCoreApplication exists, since drawingProcess creates
    // its own.
    if (argc == 4 && qstrcmp(argv[1], kSequenceCheck) == 0)
        return drawingProcess(argc, argv);
    TestDataAccess test;
    QCoreApplication app(argc, argv);
    return QTest::qExec(&test, argc, argv);
}

#include "test_data_access.moc"
