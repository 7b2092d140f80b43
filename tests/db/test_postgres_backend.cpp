// The data access layer on a PostgreSQL server of the test's own: statements of the plant
// dialect translated for the server, values of every kind bound and fetched, rows affected, the
// server's failures in the codes the system translates, transactions and savepoints with
// statement-level undo, and connections adopted or owned.

#include "db/database.h"
#include "db/datetime.h"
#include "db/postgres_scripts.h"
#include "db/query.h"
#include "db/transaction.h"
#include "postgres_server.h"

#include <QtTest>
#include <libpq-fe.h>

class TestPostgresBackend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void valuesRoundTrip();
    void sameParameterTwiceAndRowsAffected();
    void failuresKeepTheSystemsCodes_data();
    void failuresKeepTheSystemsCodes();
    void transactionsAndSavepoints();
    void failingStatementInsideATransactionUndoesOnlyItself();
    void adoptedConnectionStaysWithItsOwner();
    void preparedStatementsFollowTheServer();
    void unreachableServerIsAClearError();
    void sessionEndedByTheServer();

private:
    void Exec(const QString& sql) {
        db::Query q;
        q.SetSQL(sql);
        q.ExecSQL();
    }
    // A command of the server's own, outside the dialect (a schema of the plant).
    void Raw(const char* sql) {
        PGresult* r = PQexec(static_cast<PGconn*>(database_->NativeHandle()), sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        QVERIFY2(ok, sql);
    }
    // The server ends the session of database_ (as a restart of the server does).
    void EndSession() {
        QVERIFY(TestPostgresServer::EndSession(
            server_.ConnInfo(), PQbackendPID(static_cast<PGconn*>(database_->NativeHandle()))));
    }
    QString Scalar(const QString& sql) {
        db::Query q;
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsString();
    }

    TestPostgresServer server_;
    std::unique_ptr<db::Database> database_;
};

void TestPostgresBackend::initTestCase() {
    QVERIFY2(server_.Start(), qPrintable(server_.Error()));
}

void TestPostgresBackend::init() {
    database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database_->OpenPostgres(server_.ConnInfo());
    Raw("DROP SCHEMA IF EXISTS korva_pcp CASCADE");
    db::InstallPostgresDialect(*database_);
    Exec(QStringLiteral("CREATE TABLE korva_pcp.teste_caixa (id NUMBER(10) PRIMARY KEY, "
                        "numero VARCHAR2(20) NOT NULL, peso NUMBER(12,3), nota VARCHAR2(40), "
                        "data DATE, foto BLOB)"));
}

void TestPostgresBackend::cleanup() {
    database_.reset();
}

void TestPostgresBackend::valuesRoundTrip() {
    const double data = db::toDateTimeNumber(QDateTime(QDate(2026, 12, 15), QTime(7, 30, 5)));
    db::Query insert;
    insert.SetSQL(
        QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero, peso, nota, data, foto) "
                       "VALUES (:id, :numero, :peso, :nota, :data, :foto)"));
    insert.ParamByName(QStringLiteral("id")).SetAsInteger(1);
    insert.ParamByName(QStringLiteral("numero")).SetAsString(QStringLiteral("00001234007"));
    insert.ParamByName(QStringLiteral("peso")).SetAsFloat(19.54);
    insert.ParamByName(QStringLiteral("nota")).SetAsString(QString()); // the empty text is Null
    insert.ParamByName(QStringLiteral("data")).SetAsDateTime(data);
    insert.ParamByName(QStringLiteral("foto"))
        .SetValue(db::FieldType::Blob, QByteArray("\x00\x01\xff", 3));
    QCOMPARE(insert.ExecSQL(), 1);

    db::Query q;
    q.SetSQL(
        QStringLiteral("SELECT id, numero, peso, nota, data, foto FROM korva_pcp.teste_caixa"));
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    QCOMPARE(q.FieldByName(QStringLiteral("numero")).AsString(), QStringLiteral("00001234007"));
    QCOMPARE(q.FieldByName(QStringLiteral("PESO")).AsFloat(), 19.54);
    QVERIFY(q.FieldByName(QStringLiteral("NOTA")).IsNull());
    QCOMPARE(q.FieldByName(QStringLiteral("DATA")).DataType(), db::FieldType::DateTime);
    QCOMPARE(q.FieldByName(QStringLiteral("DATA")).AsDateTime(), data);
    QCOMPARE(q.FieldByName(QStringLiteral("FOTO")).Value().toByteArray(),
             QByteArray("\x00\x01\xff", 3));
}

void TestPostgresBackend::sameParameterTwiceAndRowsAffected() {
    for (int id = 1; id <= 3; ++id)
        Exec(QStringLiteral(
                 "INSERT INTO korva_pcp.teste_caixa (id, numero, peso) VALUES (%1, 'C%1', %1)")
                 .arg(id));
    db::Query q;
    q.SetSQL(
        QStringLiteral("UPDATE korva_pcp.teste_caixa SET peso = peso + :d WHERE peso < :d + 2"));
    q.ParamByName(QStringLiteral("d")).SetAsFloat(0.5);
    QCOMPARE(q.ExecSQL(), 2);
    QCOMPARE(Scalar(QStringLiteral("SELECT SUM(peso) FROM korva_pcp.teste_caixa")),
             QStringLiteral("7"));
}

void TestPostgresBackend::failuresKeepTheSystemsCodes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("unique") << "INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (1, 'B')"
                            << "ORA-00001: unique constraint (KORVA_PCP.TESTE_CAIXA_PKEY) violated";
    QTest::newRow("not null")
        << "INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (2, NULL)"
        << "ORA-01400: cannot insert NULL into (\"KORVA_PCP\".\"TESTE_CAIXA\".\"NUMERO\")";
    QTest::newRow("no table") << "SELECT * FROM korva_pcp.nada"
                              << "ORA-00942: table or view does not exist";
    QTest::newRow("no column") << "SELECT nada FROM korva_pcp.teste_caixa"
                               << "ORA-00904: \"NADA\": invalid identifier";
    QTest::newRow("two rows for one value")
        << "SELECT (SELECT id FROM korva_pcp.teste_caixa) X FROM korva_pcp.teste_caixa"
        << "ORA-01427: single-row subquery returns more than one row";
    QTest::newRow("refused by the dialect") << "SELEC 1"
                                            << "Statement not supported";
}

void TestPostgresBackend::failuresKeepTheSystemsCodes() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (1, 'A')"));
    Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (3, 'C')"));
    try {
        Exec(sql);
        QFAIL("no failure");
    } catch (const db::DatabaseError& e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

void TestPostgresBackend::transactionsAndSavepoints() {
    {
        db::Transaction t(*database_);
        Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (1, 'A')"));
        {
            db::Transaction inner(*database_);
            Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (2, 'B')"));
        } // undone
        {
            db::Transaction inner(*database_);
            Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (3, 'C')"));
            inner.Commit();
        }
        t.Commit();
    }
    {
        db::Transaction t(*database_);
        Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (4, 'D')"));
    } // rolled back
    QCOMPARE(Scalar(QStringLiteral("SELECT SUM(id * id) X FROM korva_pcp.teste_caixa")),
             QStringLiteral("10"));
}

void TestPostgresBackend::failingStatementInsideATransactionUndoesOnlyItself() {
    // One text with parameters: prepared by its first run, then sent with its savepoint in one
    // round trip, the failing run too.
    const auto insere = [](int id, const QString& numero) {
        db::Query q;
        q.SetSQL(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (:id, :n)"));
        q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("n")).SetAsString(numero);
        q.ExecSQL();
    };
    db::Transaction t(*database_);
    insere(1, QStringLiteral("A"));
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, insere(1, QStringLiteral("B")));
    insere(2, QStringLiteral("C"));
    // Refused while the server prepares it (a column it does not have), not while it runs.
    QVERIFY_THROWS_EXCEPTION(
        db::DatabaseError,
        Exec(QStringLiteral("UPDATE korva_pcp.teste_caixa SET nao_existe = 1 WHERE id = 2")));
    insere(3, QStringLiteral("D"));
    t.Commit();
    QCOMPARE(Scalar(QStringLiteral("SELECT SUM(id * id) X FROM korva_pcp.teste_caixa")),
             QStringLiteral("14"));
}

// A host and the library each adopt the host's connection (at the same time, as erp-host and
// the plug-in do): their statements do not meet, and the connection goes back to the host as
// it was, without statements of theirs.
void TestPostgresBackend::adoptedConnectionStaysWithItsOwner() {
    PGconn* host = PQconnectdb(server_.ConnInfo().toUtf8().constData());
    QCOMPARE(PQstatus(host), CONNECTION_OK);
    const auto resposta = [](const QString& database) {
        db::Query q(database);
        q.SetSQL(QStringLiteral("SELECT 41 + 1 AS resposta FROM DUAL"));
        q.Open();
        return q.FieldByName(QStringLiteral("RESPOSTA")).AsInteger();
    };
    {
        db::Database adopted(QStringLiteral("Host"));
        adopted.AdoptPostgres(host);
        QVERIFY(!adopted.OwnsHandle());
        QCOMPARE(adopted.NativeHandle(), static_cast<void*>(host));
        QVERIFY(adopted.Handle() == nullptr); // not an embedded engine's handle
        db::Database library(QStringLiteral("Biblioteca"));
        library.AdoptPostgres(host);
        for (int vez = 0; vez < 2; ++vez) {
            QCOMPARE(resposta(QStringLiteral("Host")), 42);
            QCOMPARE(resposta(QStringLiteral("Biblioteca")), 42);
        }
        library.Close();
        QCOMPARE(resposta(QStringLiteral("Host")), 42);
        adopted.Close();
    }
    // The host's connection still works, without prepared statements of ours.
    PGresult* r = PQexec(host, "SELECT count(*) FROM pg_prepared_statements");
    QCOMPARE(PQresultStatus(r), PGRES_TUPLES_OK);
    QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("0"));
    PQclear(r);
    PQfinish(host);
    QVERIFY(database_->OwnsHandle());
}

// Statements are prepared on the connection once; a definition that changes what one returns,
// or prepared statements dropped on the server, do not fail it, inside a transaction or not.
void TestPostgresBackend::preparedStatementsFollowTheServer() {
    Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (1, 'A')"));
    const QString todas = QStringLiteral("SELECT * FROM korva_pcp.teste_caixa");
    const auto colunas = [&] {
        db::Query q;
        q.SetSQL(todas);
        q.Open();
        return q.FieldCount();
    };
    QCOMPARE(colunas(), 6);
    QCOMPARE(colunas(), 6);
    Raw("ALTER TABLE korva_pcp.teste_caixa ADD COLUMN extra integer");
    QCOMPARE(colunas(), 7);
    {
        db::Transaction t(*database_);
        Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (2, 'B')"));
        Raw("ALTER TABLE korva_pcp.teste_caixa DROP COLUMN extra");
        QCOMPARE(colunas(), 6);
        Raw("DEALLOCATE ALL");
        QCOMPARE(colunas(), 6);
        Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (3, 'C')"));
        t.Commit();
    }
    QCOMPARE(Scalar(QStringLiteral("SELECT SUM(id) X FROM korva_pcp.teste_caixa")),
             QStringLiteral("6"));
}

void TestPostgresBackend::unreachableServerIsAClearError() {
    db::Database other(QStringLiteral("Outro"));
    // A socket folder where no server listens; the password must not reach the message.
    try {
        other.OpenPostgres(QStringLiteral("host=/nonexistent port=1 dbname=x user=u "
                                          "password=segredo connect_timeout=2"));
        QFAIL("connected");
    } catch (const db::DatabaseError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("ORA-12541: ")), qPrintable(e.message()));
        QVERIFY(!e.message().contains(QStringLiteral("segredo")));
    }
    QVERIFY(!other.Connected());
}

// A session the server ended fails its next statement as a lost connection; outside a
// transaction the statement after it runs on a new session with the settings and the dialect's
// support (a date plus days) of the first; inside one, nothing runs until the transaction ends,
// and its work is gone.
void TestPostgresBackend::sessionEndedByTheServer() {
    const QString umDiaDepois =
        QStringLiteral("SELECT TO_CHAR(TO_DATE('15/12/2026', 'DD/MM/YYYY') + 1, 'DD/MM/YYYY') X "
                       "FROM DUAL");
    const auto perdida = [this](const QString& sql) {
        try {
            Exec(sql);
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return QStringLiteral("ran");
    };
    EndSession();
    QVERIFY(perdida(umDiaDepois).startsWith(QStringLiteral("ORA-03113: ")));
    QCOMPARE(Scalar(umDiaDepois), QStringLiteral("16/12/2026"));

    {
        db::Transaction t(*database_);
        Exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (1, 'A')"));
        EndSession();
        const QString insere =
            QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, numero) VALUES (2, 'B')");
        QVERIFY(perdida(insere).startsWith(QStringLiteral("ORA-03113: ")));
        QVERIFY(perdida(insere).startsWith(QStringLiteral("ORA-03113: ")));
    }
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) X FROM korva_pcp.teste_caixa")),
             QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestPostgresBackend)
#include "test_postgres_backend.moc"
