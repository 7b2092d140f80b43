// The data access layer: named databases, queries with parameters and navigation, fields,
// transactions, adoption of a host's handle and use from several threads at once.

#include "db/database.h"
#include "db/format.h"
#include "db/query.h"
#include "db/transaction.h"
#include "plant_fixture.h"

#include <QtTest>
#include <atomic>
#include <latch>
#include <sqlite3.h>
#include <thread>

using namespace db;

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
    void severalThreadsInstallTheDialectOnOneHandle();
};

void TestDataAccess::registryIgnoresCase() {
    Database database(QStringLiteral("Data_Base"));
    QCOMPARE(Database::Find(QStringLiteral("data_base")), &database);
    QCOMPARE(&Database::ByName(QStringLiteral("DATA_BASE")), &database);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Database(QStringLiteral("data_BASE")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::ByName(QStringLiteral("outra")));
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
    insert.SetSQL({QStringLiteral("INSERT INTO korva_pcp.teste (id, nome, quando, peso)"),
                   QStringLiteral("VALUES (:Id, :nome, :quando, :peso)")});
    QCOMPARE(insert.Params().size(), 4);
    for (int i = 1; i <= 3; ++i) {
        insert.ParamByName(QStringLiteral("ID")).SetAsInteger(i);
        insert.ParamByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("caixa %1").arg(i));
        insert.ParamByName(QStringLiteral("quando"))
            .SetAsDateTime(QDateTime(QDate(2024, 5, i), QTime(8, 30)));
        insert.ParamByName(QStringLiteral("peso")).SetAsFloat(i * 1.25);
        QCOMPARE(insert.ExecSQL(), 1);
    }
    QVERIFY_THROWS_EXCEPTION(DatabaseError, insert.ParamByName(QStringLiteral("nada")));

    Query q(QStringLiteral("DATA_BASE"));
    q.SetSQL(QStringLiteral("SELECT id, nome, quando, peso, nome nome FROM korva_pcp.teste WHERE "
                            "id >= :minimo ORDER BY id"));
    Query unset;
    unset.SetSQL(q.SQL());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, unset.Open()); // a parameter without value
    q.ParamByName(QStringLiteral("MINIMO")).SetAsString(QStringLiteral("2"));
    q.Open();
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.FieldNames(),
             (QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("QUANDO"),
                          QStringLiteral("PESO"), QStringLiteral("NOME_1")}));
    QCOMPARE(q.FieldByName(QStringLiteral("id")).DataType(), FieldType::Float);
    QCOMPARE(q.FieldByName(QStringLiteral("quando")).DataType(), FieldType::DateTime);
    QCOMPARE(q.FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("caixa 2"));
    QCOMPARE(q.FieldByName(QStringLiteral("peso")).AsString(), QStringLiteral("2,5"));
    QCOMPARE(q.FieldByName(QStringLiteral("quando")).AsString(),
             QStringLiteral("02/05/2024 08:30:00"));
    QCOMPARE(q.FieldByName(QStringLiteral("quando")).AsQDateTime(),
             QDateTime(QDate(2024, 5, 2), QTime(8, 30)));
    QCOMPARE(q.Fields(0).AsInteger(), 2);
    q.Next();
    QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsFloat(), 3.0);
    q.Next();
    QVERIFY(q.Eof());
    QVERIFY(q.FieldByName(QStringLiteral("ID")).IsNull());
    QVERIFY(q.Locate(QStringLiteral("nome"), QStringLiteral("caixa 2")));
    QCOMPARE(q.RecNo(), 0);
    QVERIFY(q.Locate(QStringLiteral("ID"), 3));
    QCOMPARE(q.RecNo(), 1);
    QVERIFY(!q.Locate(QStringLiteral("ID"), 9));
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
    for (const char* name : {"N", "M"}) {
        try {
            q.FieldByName(QString::fromLatin1(name)).AsLargeInt();
            QFAIL("a number beyond 64-bit integers must be refused");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().startsWith(QLatin1String("ORA-01455")), qPrintable(e.message()));
        }
    }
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
        QVERIFY(!database.OwnsHandle());
        Query q;
        q.SetSQL(QStringLiteral("SELECT 10/4 X FROM DUAL"));
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("X")).AsFloat(), 2.5);
    }
    // The owner goes on using its connection with the dialect after the library let it go.
    QCOMPARE(plant.session().scalar(QStringLiteral("SELECT 10/4 FROM DUAL")).toDouble(), 2.5);

    // A plain connection that nobody prepared gets the dialect while adopted and loses it after.
    sqlite3* raw = nullptr;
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
    QVERIFY(sqlite3_prepare_v2(raw, "SELECT ORA_ENGINE_ID()", -1, &stmt, nullptr) != SQLITE_OK);
    sqlite3_finalize(stmt);
    QCOMPARE(sqlite3_close(raw), SQLITE_OK);
}

void TestDataAccess::ownConnectionChecksLoginAndRunsAfterConnect() {
    PlantFixture plant;
    engine::setLogin(plant.session(), QStringLiteral("operador"), QStringLiteral("s3nha"));
    Database database(QStringLiteral("Data_Base"));
    bool ran = false;
    database.SetAfterConnect([&ran](Database& d) {
        Query q(d.Name());
        q.SetSQL(QStringLiteral("select user \"USER\" from dual"));
        q.Open();
        ran = q.FieldByName(QStringLiteral("USER")).AsString() == QLatin1String("OPERADOR");
    });
    try {
        database.Open(plant.path(), QStringLiteral("operador"), QStringLiteral("errada"));
        QFAIL("a wrong password must fail");
    } catch (const DatabaseError& e) {
        QVERIFY(e.message().contains(QLatin1String("ORA-01017")));
        QVERIFY(!e.message().contains(QLatin1String("errada")));
    }
    QVERIFY(!database.Connected());
    database.Open(plant.path(), QStringLiteral("OPERADOR"), QStringLiteral("s3nha"));
    QVERIFY(ran);
    QVERIFY(database.OwnsHandle());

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
    QCOMPARE(check.FieldByName(QStringLiteral("D")).AsInteger(), threads * perThread);
}

// Threads that install the dialect on one handle at the same moment share one installation,
// and the last of their uninstalls leaves the handle as it was.
void TestDataAccess::severalThreadsInstallTheDialectOnOneHandle() {
    PlantFixture plant;
    sqlite3* raw = nullptr;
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
    for (int round = 0; round < 10; ++round) {
        std::vector<engine::Session*> sessions(threads, nullptr);
        std::latch installing(threads);
        std::latch uninstalling(threads);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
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

QTEST_GUILESS_MAIN(TestDataAccess)
#include "test_data_access.moc"
