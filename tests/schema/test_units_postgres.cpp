// The plant schema's stored units on both back ends: the embedded engine's (C++, schema/units)
// and a PostgreSQL server's (PL/pgSQL, schema/postgres), each a demo plant, called through the
// data access layer with the statements the system runs. Every case runs on both, so the two
// implementations are held to the same results and error texts.

#include "plant_fixture.h"
#include "postgres_plant.h"

#include "db/database.h"
#include "db/datetime.h"
#include "db/engine/plant.h"
#include "db/engine/stored_units.h"
#include "db/postgres_scripts.h"
#include "db/query.h"

#include <QFile>
#include <QtTest>
#include <cmath>
#include <libpq-fe.h>
#include <memory>

using namespace db;

namespace {

// The databases of the two back ends (Query's database name).
const QString kEmbedded = QStringLiteral("Embedded");
const QString kServer = QStringLiteral("Server");

// Sets each entry of params on the parameter of the same name and returns q itself, so a call can
// chain straight into Open or ExecSQL; an empty map binds nothing.
Query& bind(Query& q, const QVariantMap& params) {
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.ParamByName(it.key()).SetValue(it.value());
    return q;
}

// A statement that fails where it should not ends the test program: its text and the error
// tell which.
[[noreturn]] void unexpected(const QString& database, const QString& sql, const DatabaseError& e) {
    // Logs the database name, the statement and the message on separate lines before the error
    // leaves the case, so a failure on one back end can be told from the same failure on the
    // other.
    qWarning().noquote() << database << "failed:" << sql << "\n" << e.message();
    // A bare throw rethrows the DatabaseError being handled, so this helper may only be called
    // from inside a catch block; the exception then propagates out of the test function.
    throw;
}

// First column of the first row (Null when there is none).
QVariant value(const QString& database, const QString& sql, const QVariantMap& params = {}) {
    // Opens the statement as a query and reads field 0 of the current row; an empty result gives
    // an invalid QVariant, which the cases compare with isNull to tell a Null result from an empty
    // string.
    try {
        Query q(database);
        q.SetSQL(sql);
        bind(q, params).Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    } catch (const DatabaseError& e) {
        // unexpected never returns, so no value is needed after the catch.
        unexpected(database, sql, e);
    }
}

// Runs a statement that returns no rows and gives back ExecSQL's count; any DatabaseError is
// logged and rethrown, so a failure here ends the case.
int exec(const QString& database, const QString& sql, const QVariantMap& params = {}) {
    try {
        Query q(database);
        q.SetSQL(sql);
        return bind(q, params).ExecSQL();
    } catch (const DatabaseError& e) {
        unexpected(database, sql, e);
    }
}

// Runs a statement that should fail and returns its error message; if it succeeds, the result is
// an empty string, and the callers' checks on the text then fail.
QString errorOf(const QString& database, const QString& sql, const QVariantMap& params = {}) {
    try {
        Query q(database);
        q.SetSQL(sql);
        bind(q, params).ExecSQL();
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

// One data row per back end: "<back end>: <name>", with the database as the first column.
QTestData& newRow(const QString& database, const char* name) {
    // For database "Server" and name "demo plant" the row is named "Server: demo plant"; the
    // database is streamed as the first column, so callers must declare "database" first and
    // stream the other columns after it.
    return QTest::newRow(qPrintable(database + QStringLiteral(": ") + QLatin1String(name)))
           << database;
}

// Declares only the database column and adds one row per back end, Embedded first, so a case whose
// _data slot calls this runs once on each.
void addBackends() {
    QTest::addColumn<QString>("database");
    for (const QString& database : {kEmbedded, kServer})
        newRow(database, "demo plant");
}

// Asks the back end's own mensagem_erro unit to reword an error text; the map key "1" matches the
// :1 placeholder in the statement.
QString mensagemErro(const QString& database, const QString& error) {
    return value(database,
                 QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                 {{QStringLiteral("1"), error}})
        .toString();
}

// Rows of a query in the server's own language (the support schema is outside the dialect).
QList<QStringList> serverRows(Database& database, const char* sql) {
    // Bypasses Query and runs sql through libpq on the connection's native handle, cast to PGconn,
    // so it only works on a server connection.
    PGresult* r = PQexec(static_cast<PGconn*>(database.NativeHandle()), sql);
    QList<QStringList> rows;
    // Only a result with rows is read; any other status is logged and gives an empty list, which
    // then fails the callers' count comparisons.
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(r); ++row) {
            QStringList values;
            // libpq gives every value as text; SQL NULL becomes a null QString and anything else
            // its UTF-8 text, so callers can tell NULL from empty text with isNull.
            for (int c = 0; c < PQnfields(r); ++c)
                values << (PQgetisnull(r, row, c) ? QString()
                                                  : QString::fromUtf8(PQgetvalue(r, row, c)));
            rows << values;
        }
    } else {
        qWarning() << sql << PQresultErrorMessage(r);
    }
    // The result is freed on both paths; rows holds QString copies, so nothing refers to it
    // afterwards.
    PQclear(r);
    return rows;
}

} // namespace

// Qt runs these private slots in declaration order, and the cases share both plants: rows inserted
// and session settings made by one case are still there in later ones, which several cases rely
// on.
class TestUnitsPostgres : public QObject {
    Q_OBJECT

    std::unique_ptr<PlantFixture> plant_;
    // Connection named kEmbedded over the raw handle that plant_ opens; Query finds it by that
    // name.
    std::unique_ptr<Database> embedded_;
    // Server-side demo plant; it supplies the connection info and the owner connection that runs
    // set-up scripts.
    std::unique_ptr<PostgresPlantFixture> serverPlant_;
    // Connection named kServer, logged in as the demo plant's user; every server case and
    // serverRows use it.
    std::unique_ptr<Database> server_;

private slots:
    // Builds both plants and both connections before any case runs; a failure to reach the server
    // fails the whole run with its message.
    void initTestCase();
    // Releases in the reverse order of creation, so each connection is closed before the plant
    // whose handle or server it depends on.
    void cleanupTestCase();

    // Each _data slot that only calls addBackends gives its case one row per back end; the _data
    // slots declared without a body build fuller tables.
    void sessionCompanyAndLanguage_data() { addBackends(); }
    void sessionCompanyAndLanguage();
    void companyOfAUserWithoutCompanies_data() { addBackends(); }
    void companyOfAUserWithoutCompanies();
    void errorWording_data();
    void errorWording();
    void errorWordingOfTheBackEndsErrors_data() { addBackends(); }
    void errorWordingOfTheBackEndsErrors();
    void accountingInconsistenciesPerUser_data() { addBackends(); }
    void accountingInconsistenciesPerUser();
    void layoutUseAndScalePort_data() { addBackends(); }
    void layoutUseAndScalePort();
    void lotLedger_data() { addBackends(); }
    void lotLedger();
    void boxDeletionRecordsTheReason_data() { addBackends(); }
    void boxDeletionRecordsTheReason();
    void orderState_data();
    void orderState();
    void orderVisibleInShift_data();
    void orderVisibleInShift();
    void lotLabel_data();
    void lotLabel();
    void grossTare_data();
    void grossTare();
    // These three cases have no _data slot: each runs once, against the server connection and the
    // embedded registry.
    void serverCatalogueListsEveryUnit();
    void sessionSetUpAgainAfterTheServerDroppedIt();
    void unitsInstallAgain();
};

void TestUnitsPostgres::initTestCase() {
    plant_ = std::make_unique<PlantFixture>(true);
    embedded_ = std::make_unique<Database>(kEmbedded);
    // AdoptHandle hands the plant's open handle to the Database named kEmbedded, which the
    // embedded cases address by that name.
    embedded_->AdoptHandle(plant_->handle());

    // On the server, the session's user (USER) is the login's: the demo plant's user KORVA.
    try {
        // The owner connection runs the role script; the role is created only when it is missing,
        // so a server that already has it is reused as is.
        serverPlant_ = std::make_unique<PostgresPlantFixture>(true, QStringLiteral("ServerOwner"));
        RunServerScript(serverPlant_->database(),
                        QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE "
                                       "rolname = 'korva') THEN CREATE ROLE korva LOGIN "
                                       "SUPERUSER; END IF; END $$"));
        server_ = std::make_unique<Database>(kServer);
        // The connection the cases use logs in as that role, so the server's USER is the role's
        // name.
        server_->OpenPostgres(serverPlant_->connInfo(), QStringLiteral("korva"));
    } catch (const DatabaseError& e) {
        QFAIL(qPrintable(e.message()));
    }
    // The role is created in lower case but USER reads back in upper case, which the later cases
    // comparing user columns with upper-case names depend on.
    QCOMPARE(value(kServer, QStringLiteral("SELECT USER FROM DUAL")), QVariant("KORVA"));
}

void TestUnitsPostgres::cleanupTestCase() {
    server_.reset();
    serverPlant_.reset();
    embedded_.reset();
    plant_.reset();
}

// Traces the session company through Get_Empresa and SET_EMPRESA, then the number format that
// SET_NLS_PARAMETERS installs.
void TestUnitsPostgres::sessionCompanyAndLanguage() {
    QFETCH(QString, database);
    // The function is called without parentheses, the way the system's statements read it.
    const QString get = QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual");
    const QString set = QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    // before any SET_EMPRESA: the lowest company the user may work with
    QCOMPARE(value(database, get), QVariant(qint64(1)));
    // After company 7 is set, the read-back is 7, typed as a 64-bit integer on both back ends.
    exec(database, set, {{QStringLiteral("empresa"), 7}});
    QCOMPARE(value(database, get), QVariant(qint64(7)));
    // A Null company is refused with the ORA-20000 business error rather than stored.
    const QString none = errorOf(database, set, {{QStringLiteral("empresa"), QVariant()}});
    QVERIFY2(none.startsWith(QStringLiteral("ORA-20000: Empresa não informada.")),
             qPrintable(none));
    // Text that is not a number gives the invalid-number code ORA-01722, and the following check
    // shows the company stays 7.
    const QString text =
        errorOf(database, set, {{QStringLiteral("empresa"), QStringLiteral("sete")}});
    QVERIFY2(text.startsWith(QStringLiteral("ORA-01722")), qPrintable(text));
    QCOMPARE(value(database, get), QVariant(qint64(7)));
    // A float 1.0 is accepted as company 1; this leaves the session at company 1, which
    // companyOfAUserWithoutCompanies and the inconsistency case, run later, expect.
    exec(database, set, {{QStringLiteral("empresa"), 1.0}});
    QCOMPARE(value(database, get), QVariant(qint64(1)));
    // the company in a statement, as the system reads its logo
    QCOMPARE(value(database, QStringLiteral("SELECT COUNT(1) FROM KORVA_FIS.EMPRESA WHERE "
                                            "CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"))
                 .toInt(),
             1);

    // In '9G990D00', G is the group separator and D the decimal mark; after this call they are '.'
    // and ',', so 1234.5 prints as 1.234,50, trimmed because the formatted text can carry leading
    // blanks.
    exec(database, QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    QCOMPARE(value(database, QStringLiteral("SELECT TO_CHAR(1234.5, '9G990D00') FROM DUAL"))
                 .toString()
                 .trimmed(),
             QStringLiteral("1.234,50"));
}

// Another session, of a user who may work with no company: GET_EMPRESA is Null, and the
// first session keeps its company.
void TestUnitsPostgres::companyOfAUserWithoutCompanies() {
    // The second session gets its own name, for example "ServerVisitor", so Query can address it
    // apart from the main one.
    QFETCH(QString, database);
    const QString visitor = database + QStringLiteral("Visitor");
    // handle stays null on the server path, so the closing step releases a plant file only when
    // this case opened it.
    sqlite3* handle = nullptr;
    Database other(visitor);
    try {
        if (database == kEmbedded) {
            // The embedded plant file is opened a second time with visitante as the session user.
            handle = engine::openPlantFile(plant_->path(), QStringLiteral("visitante"));
            other.AdoptHandle(handle);
        } else {
            // On the server the role is created through the main connection if it is missing, then
            // the second session logs in as it.
            RunServerScript(*server_, QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM "
                                                     "pg_roles WHERE rolname = 'visitante') THEN "
                                                     "CREATE ROLE visitante LOGIN SUPERUSER; END "
                                                     "IF; END $$"));
            other.OpenPostgres(serverPlant_->connInfo(), QStringLiteral("visitante"));
        }
    } catch (const DatabaseError& e) {
        QFAIL(qPrintable(e.message()));
    }
    const QString get = QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL");
    // USER reads back in upper case here too, as for the main user.
    QCOMPARE(value(visitor, QStringLiteral("SELECT USER FROM DUAL")), QVariant("VISITANTE"));
    // visitante may work with no company, so GET_EMPRESA gives Null instead of the lowest-company
    // default that the main session got.
    QVERIFY(value(visitor, get).isNull());
    // The other session does not disturb the main one, which still holds company 1 from the
    // previous case.
    QCOMPARE(value(database, get), QVariant(qint64(1)));
    // The Database is closed before its adopted handle is released.
    other.Close();
    if (handle)
        engine::closePlantFile(handle);
}

// Each row maps an error text to what mensagem_erro should say; engine-style texts ("UNIQUE
// constraint failed", "NOT NULL constraint failed") and server-style ORA texts go through the same
// unit, so each back end must reword both styles.
void TestUnitsPostgres::errorWording_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("wording");
    for (const QString& database : {kEmbedded, kServer}) {
        auto row = [&](const char* name, const char* error, const char* wording) {
            newRow(database, name) << QString::fromUtf8(error) << QString::fromUtf8(wording);
        };
        // A registered constraint name gets its own fixed wording.
        row("registered constraint",
            "ORA-00001: unique constraint (KORVA_PCP.PK_LOTE_ENTRADA) violated",
            "Caixa já registrada no estoque.");
        // Engine texts name schema and table joined by a double underscore; a registered column
        // gets its own wording just as a registered constraint does.
        row("registered column, engine text",
            "UNIQUE constraint failed: KORVA_PCP__PRE_ETIQUETA.ID_ALFA",
            "Identificador de pré-etiqueta já utilizado.");
        // A constraint without its own wording gets the generic text plus the constraint name on a
        // second line.
        row("other constraint", "ORA-00001: unique constraint (KORVA_PCP.UK_OUTRA) violated",
            "Registro já cadastrado. Não é permitido gravar informações duplicadas.\n"
            "Restrição: UK_OUTRA");
        // The field line drops the schema: KORVA_PCP__LOTE_SEPARACAO.DATA_LOTE becomes
        // LOTE_SEPARACAO.DATA_LOTE, and the server's quoted three-part name below becomes
        // LOTE_ENTRADA.PESO.
        row("not null, engine text",
            "NOT NULL constraint failed: KORVA_PCP__LOTE_SEPARACAO.DATA_LOTE",
            "Campo obrigatório não informado.\nCampo: LOTE_SEPARACAO.DATA_LOTE");
        row("not null, server text",
            "ORA-01400: cannot insert NULL into (\"KORVA_PCP\".\"LOTE_ENTRADA\".\"PESO\")",
            "Campo obrigatório não informado.\nCampo: LOTE_ENTRADA.PESO");
        // A check with no constraint name gives the generic wording with no second line.
        row("check, no name", "CHECK constraint failed: x > 0",
            "Valor não permitido para o campo.");
        // A business error keeps its own text without the ORA-20001 prefix, and the ORA-06512
        // trace line is removed.
        row("business rule with trace",
            "ORA-20001: Lote de entrada não informado para a conta corrente.\n"
            "ORA-06512: at line 3",
            "Lote de entrada não informado para a conta corrente.");
        row("several rows", "ORA-01427: single-row subquery returns more than one row",
            "A consulta retornou mais de um registro onde apenas um era esperado.");
        // The error code is matched regardless of case.
        row("date, lower case", "ora-01843: not a valid month", "Data inválida.");
        // The engine's lock text, which has no code, is still reworded.
        row("locked", "database is locked",
            "Registro em uso por outro usuário. Tente novamente em instantes.");
        // An unknown code keeps its first line unchanged, prefix included; only the trace lines
        // are dropped.
        row("unknown keeps the text without trace",
            "ORA-04088: error during execution of trigger 'X'\n"
            "ORA-06512: at \"KORVA.X\", line 4",
            "ORA-04088: error during execution of trigger 'X'");
        // Empty input gives Null, checked in the case by isNull.
        row("empty", "", "");
    }
}

void TestUnitsPostgres::errorWording() {
    QFETCH(QString, database);
    QFETCH(QString, error);
    QFETCH(QString, wording);
    const QVariant result = value(
        database, QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
        {{QStringLiteral("1"), error}});
    QCOMPARE(result.toString(), wording);
    // The result is Null exactly when the expected wording is empty, so the empty row must give
    // Null, not an empty string.
    QCOMPARE(result.isNull(), wording.isEmpty());
}

void TestUnitsPostgres::errorWordingOfTheBackEndsErrors() {
    QFETCH(QString, database);
    // what the back end really says when a box is registered twice, or when the shelf
    // statement finds two boxes with one number
    const QString duplicate = errorOf(
        database,
        QStringLiteral("insert into korva_pcp.lote_entrada (id_lote_entrada) values (900)"));
    QVERIFY(!duplicate.isEmpty());
    QCOMPARE(mensagemErro(database, duplicate), QStringLiteral("Caixa já registrada no estoque."));
    // Two boxes numbered DUP make the scalar subquery below find two rows.
    exec(database, QStringLiteral("insert into korva_pcp.lote_entrada (id_lote_entrada, "
                                  "numero_caixa) values (9901, 'DUP')"));
    exec(database, QStringLiteral("insert into korva_pcp.lote_entrada (id_lote_entrada, "
                                  "numero_caixa) values (9902, 'DUP')"));
    // The update fails, so item 109 is left as it was.
    const QString twoRows = errorOf(
        database,
        QStringLiteral(
            "update korva_pcp.item_prateleira set id_lote_entrada = (select id_lote_entrada from "
            "korva_pcp.lote_entrada where numero_caixa = :numero_caixa) where id_item_prateleira = "
            "109"),
        {{QStringLiteral("numero_caixa"), QStringLiteral("DUP")}});
    QCOMPARE(
        mensagemErro(database, twoRows),
        QStringLiteral("A consulta retornou mais de um registro onde apenas um era esperado."));
    // a unit's own error keeps its text
    const QString ledger = errorOf(
        database, QStringLiteral("BEGIN korva_pcp.pkg_conta_corrente_lote.incluir(NULL, NULL, "
                                 "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                 "NULL, NULL, NULL, 'E', 0); END;"));
    QCOMPARE(mensagemErro(database, ledger),
             QStringLiteral("Lote de entrada não informado para a conta corrente."));
    // Removes the two DUP boxes so later cases on lote_entrada do not see them; box 900 was not
    // inserted by this case.
    exec(database,
         QStringLiteral("delete korva_pcp.lote_entrada where id_lote_entrada in (9901, 9902)"));
}

void TestUnitsPostgres::accountingInconsistenciesPerUser() {
    QFETCH(QString, database);
    const QString add =
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(:e, "
                       ":d, :c, :esp, :doc, :descr); END;");
    // Null company and date: the checks below show they become the session's company, 1, and the
    // current time.
    QVariantMap row{{QStringLiteral("e"), QVariant()},
                    {QStringLiteral("d"), QVariant()},
                    {QStringLiteral("c"), 55},
                    {QStringLiteral("esp"), QStringLiteral("NF-E")},
                    {QStringLiteral("doc"), QStringLiteral("123")},
                    {QStringLiteral("descr"), QStringLiteral("Conta contábil não parametrizada")}};
    exec(database, add, row);
    // A second note, for account 56, with the same document and text.
    row[QStringLiteral("c")] = 56;
    exec(database, add, row);
    // four arguments, the date given
    exec(database,
         QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(1, "
                        "SYSDATE, 57, 'NF-E'); END;"));
    // a pending inconsistency of another user
    exec(database, QStringLiteral("INSERT INTO korva_fis.inconsistencia_pendente "
                                  "(id_inconsistencia_pendente, usuario, codigo_empresa, data, "
                                  "chave, especie) VALUES (99, 'OPERADOR', 1, SYSDATE, 99, 'X')"));

    // grava_inconsistencia moves this user's pending notes into inconsistencia_contabilizacao:
    // three rows come out, keys 55, 56 and 57, while OPERADOR's pending note, key 99, is not among
    // them.
    exec(database,
         QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    Query shown(database);
    // descricao_erro is cut to 250 characters under the alias DESCRICAO.
    shown.SetSQL(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao "
                                "from korva_fis.inconsistencia_contabilizacao i order by i.chave"));
    shown.Open();
    // The cursor stands on the first row by key, key 55.
    QCOMPARE(shown.RecordCount(), 3);
    QCOMPARE(shown.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 1);
    QCOMPARE(shown.FieldByName(QStringLiteral("USUARIO")).AsString(), QStringLiteral("KORVA"));
    QCOMPARE(shown.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
             QStringLiteral("Conta contábil não parametrizada"));
    // Dates are read as day counts, so a tolerance of 0.01 days is about 14 minutes.
    const double now = value(database, QStringLiteral("SELECT SYSDATE FROM DUAL")).toDouble();
    QVERIFY(qAbs(shown.FieldByName(QStringLiteral("DATA")).AsDateTime() - now) < 0.01);
    // Last moves to key 57, written by the four-argument call, which had no document.
    shown.Last();
    QCOMPARE(shown.FieldByName(QStringLiteral("CHAVE")).AsInteger(), 57);
    QVERIFY(shown.FieldByName(QStringLiteral("DOCUMENTO")).IsNull());

    // One block clears the pending notes and empties the results table.
    exec(database, QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_"
                                  "inconsistencia;  DELETE KORVA_FIS.INCONSISTENCIA_"
                                  "CONTABILIZACAO;END;"));
    QCOMPARE(value(database,
                   QStringLiteral("SELECT COUNT(1) FROM korva_fis.inconsistencia_contabilizacao"))
                 .toInt(),
             0);
    // The other user's pending note survives the clearing.
    QCOMPARE(
        value(database, QStringLiteral("SELECT usuario FROM korva_fis.inconsistencia_pendente"))
            .toString(),
        QStringLiteral("OPERADOR"));
    // the user's own pending notes are forgotten, another user's stay
    exec(database, add, row);
    // The second clearing removes the note this user just added; the count of 1 is OPERADOR's
    // note.
    exec(database,
         QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;"));
    QCOMPARE(value(database, QStringLiteral("SELECT COUNT(1) FROM "
                                            "korva_fis.inconsistencia_pendente"))
                 .toInt(),
             1);
    // Removes OPERADOR's note too, so later cases find the pending table empty.
    exec(database, QStringLiteral("DELETE korva_fis.inconsistencia_pendente"));
}

void TestUnitsPostgres::layoutUseAndScalePort() {
    QFETCH(QString, database);
    Query use(database);
    // The statement is given as a list of lines, the way the system sends this block.
    use.SetSQL(QStringList{
        QStringLiteral(" begin "),
        QStringLiteral("   korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "),
        QStringLiteral(" end; ")});
    // The parameter is looked up in upper case while the statement writes it in lower case, and it
    // is bound as a float though the id is whole.
    use.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(3);
    use.ExecSQL();
    const double now = value(database, QStringLiteral("SELECT SYSDATE FROM DUAL")).toDouble();
    // A tolerance of 0.0001 days is under 9 seconds, so the unit must stamp the current time.
    QVERIFY(qAbs(value(database, QStringLiteral("SELECT data_utilizacao FROM korva_ven.layout_exp "
                                                "WHERE id_layout_exp = 3"))
                     .toDouble() -
                 now) < 0.0001);
    // Only the given layout gets a date; layout 1 keeps Null.
    QVERIFY(value(database, QStringLiteral("SELECT data_utilizacao FROM korva_ven.layout_exp "
                                           "WHERE id_layout_exp = 1"))
                .isNull());
    // ExecSQL throws on error, so reaching the next step shows that an unknown id raises nothing.
    use.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(777); // unknown: nothing
    use.ExecSQL();

    const QString port =
        QStringLiteral("begin korva_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca("
                       ":p_id_parametro_balanca_item, :p_porta); end;");
    const QString read = QStringLiteral(
        "SELECT porta FROM korva_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 1");
    // Keeps the demo plant's own port so it can be restored at the end.
    const QString before = value(database, read).toString();
    exec(database, port,
         {{QStringLiteral("p_id_parametro_balanca_item"), 1.0},
          {QStringLiteral("p_porta"), QStringLiteral(" COM7 ")}});
    // The port is stored trimmed.
    QCOMPARE(value(database, read).toString(), QStringLiteral("COM7"));
    exec(database, port,
         {{QStringLiteral("p_id_parametro_balanca_item"), 1.0},
          {QStringLiteral("p_porta"), QStringLiteral("  ")}});
    // A blank port leaves the stored one unchanged.
    QCOMPARE(value(database, read).toString(), QStringLiteral("COM7"));
    // Restores the original port, so later runs start from the demo plant's value.
    exec(database, port,
         {{QStringLiteral("p_id_parametro_balanca_item"), 1.0},
          {QStringLiteral("p_porta"), before}});
}

void TestUnitsPostgres::lotLedger() {
    QFETCH(QString, database);
    // :id fills both the entry lot and the origin lot; the box number, date, weight 19.54 and the
    // other values are fixed, and :es is the entry type.
    const QString incluir =
        QStringLiteral("BEGIN korva_pcp.pkg_conta_corrente_lote.incluir(:id, NULL, NULL, NULL, "
                       "NULL, NULL, 1001, 101, "
                       "'00000900001', TRUNC(SYSDATE), 19.54, :id, 10, 'PRD', NULL, :es, 0); END;");
    exec(database, incluir,
         {{QStringLiteral("id"), 900}, {QStringLiteral("es"), QStringLiteral("S")}});
    // ' e ' is stored as 'E', trimmed and upper-cased, as the second record shows.
    exec(database, incluir,
         {{QStringLiteral("id"), 900}, {QStringLiteral("es"), QStringLiteral(" e ")}});
    Query rows(database);
    rows.SetSQL(
        QStringLiteral("SELECT * FROM korva_pcp.conta_corrente_lote WHERE id_lote_entrada = 900 "
                       "ORDER BY id_conta_corrente_lote"));
    // Rows are ordered by id, so the first record is the 'S' entry.
    rows.Open();
    QCOMPARE(rows.RecordCount(), 2);
    QCOMPARE(rows.FieldByName(QStringLiteral("ENTRADA_SAIDA")).AsString(), QStringLiteral("S"));
    QCOMPARE(rows.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsString(),
             QStringLiteral("00000900001"));
    QCOMPARE(rows.FieldByName(QStringLiteral("PESO")).AsFloat(), 19.54);
    QCOMPARE(rows.FieldByName(QStringLiteral("ID_LOTE_ORIGEM")).AsInteger(), 900);
    QCOMPARE(rows.FieldByName(QStringLiteral("ESTORNO")).AsInteger(), 0);
    QCOMPARE(rows.FieldByName(QStringLiteral("USUARIO_CRIACAO")).AsString(),
             QStringLiteral("KORVA"));
    // The unit assigns the row's id, at least 1000 here.
    QVERIFY(rows.FieldByName(QStringLiteral("ID_CONTA_CORRENTE_LOTE")).AsInteger() >= 1000);
    rows.Next();
    QCOMPARE(rows.FieldByName(QStringLiteral("ENTRADA_SAIDA")).AsString(), QStringLiteral("E"));

    // A Null entry lot is refused with ORA-20001 before anything is written.
    const QString none = errorOf(database, incluir,
                                 {{QStringLiteral("id"), QVariant()}, {QStringLiteral("es"), "S"}});
    QVERIFY2(none.startsWith(
                 QStringLiteral("ORA-20001: Lote de entrada não informado para a conta corrente.")),
             qPrintable(none));
    // A type other than E or S is refused with ORA-20002, which quotes the value.
    const QString wrong =
        errorOf(database, incluir, {{QStringLiteral("id"), 900}, {QStringLiteral("es"), "X"}});
    QVERIFY2(wrong.startsWith(QStringLiteral("ORA-20002: Tipo de lançamento da conta corrente "
                                             "inválido: \"X\" (use E ou S).")),
             qPrintable(wrong));
    // 31 nines for a column of 30 give the length error with actual and maximum lengths, in the
    // same wording on both back ends.
    const QString tooLong = errorOf(
        database,
        QStringLiteral("BEGIN korva_pcp.pkg_conta_corrente_lote.incluir(900, NULL, NULL, NULL, "
                       "NULL, NULL, 1001, 101, :numero, NULL, NULL, NULL, NULL, NULL, NULL, 'E', "
                       "0); END;"),
        {{QStringLiteral("numero"), QString(31, QLatin1Char('9'))}});
    QVERIFY2(tooLong.startsWith(QStringLiteral("ORA-12899: value too large for column "
                                               "\"KORVA_PCP\".\"CONTA_CORRENTE_LOTE\".\"NUMERO_"
                                               "CAIXA\" (actual: 31, maximum: 30)")),
             qPrintable(tooLong));
    // The three failed calls wrote nothing, so only the two entries remain.
    QCOMPARE(value(database, QStringLiteral("SELECT COUNT(1) FROM korva_pcp.conta_corrente_lote "
                                            "WHERE id_lote_entrada = 900"))
                 .toInt(),
             2);
    // Removes the entries of lot 900 so a rerun of this case starts again from none.
    exec(database,
         QStringLiteral("DELETE korva_pcp.conta_corrente_lote WHERE id_lote_entrada = 900"));
}

void TestUnitsPostgres::boxDeletionRecordsTheReason() {
    QFETCH(QString, database);
    const QString box =
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso) "
                       "VALUES (:id, :numero, 10)");
    // Two boxes, each of weight 10, to delete in two different ways.
    exec(database, box,
         {{QStringLiteral("id"), 9801}, {QStringLiteral("numero"), QStringLiteral("CX9801")}});
    exec(database, box,
         {{QStringLiteral("id"), 9802}, {QStringLiteral("numero"), QStringLiteral("CX9802")}});
    // A package variable is read like a column; it is 0 before the deletion.
    QCOMPARE(value(database, QStringLiteral("SELECT korva_pcp.pkg_lote_entrada."
                                            "v_cancelando_impressao FROM DUAL")),
             QVariant(qint64(0)));

    // The flag and the reason are set, the box is deleted and the flag is reset in one block on
    // one session, so the deletion sees the flag at 1 and later deletions see 0.
    exec(database,
         QStringLiteral("BEGIN korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 1; "
                        "korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :motivo; "
                        "delete from korva_pcp.lote_entrada where id_lote_entrada = "
                        ":id_lote_entrada; "
                        "korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 0; END;"),
         {{QStringLiteral("motivo"), QStringLiteral("04-Falha na impressão")},
          {QStringLiteral("id_lote_entrada"), 9801}});
    // A plain deletion, with the flag back at 0.
    exec(database, QStringLiteral("DELETE korva_pcp.lote_entrada WHERE id_lote_entrada = 9802"));

    // Each deleted box is copied with its user, flag and reason into lote_entrada_excluida; the
    // order by id puts 9801 first.
    Query removed(database);
    removed.SetSQL(QStringLiteral(
        "SELECT * FROM korva_pcp.lote_entrada_excluida WHERE id_lote_entrada IN (9801, 9802) "
        "ORDER BY id_lote_entrada"));
    removed.Open();
    QCOMPARE(removed.RecordCount(), 2);
    QCOMPARE(removed.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsString(),
             QStringLiteral("CX9801"));
    QCOMPARE(removed.FieldByName(QStringLiteral("CANCELAMENTO_IMPRESSAO")).AsInteger(), 1);
    QCOMPARE(removed.FieldByName(QStringLiteral("MOTIVO")).AsString(),
             QStringLiteral("04-Falha na impressão"));
    QCOMPARE(removed.FieldByName(QStringLiteral("USUARIO_EXCLUSAO")).AsString(),
             QStringLiteral("KORVA"));
    removed.Next();
    QCOMPARE(removed.FieldByName(QStringLiteral("CANCELAMENTO_IMPRESSAO")).AsInteger(), 0);
    // The block left v_motivo_nao_impressao set, so a Null MOTIVO here shows that no reason is
    // written for a deletion made with the flag at 0.
    QVERIFY(removed.FieldByName(QStringLiteral("MOTIVO")).IsNull());
}

void TestUnitsPostgres::orderState_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("periods"); // situacao codes in time order
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("code");
    for (const QString& database : {kEmbedded, kServer}) {
        // Each row uses its own order id, since orders stay in the plant from row to row; 9299 is
        // never inserted.
        newRow(database, "no history") << 9201 << QStringList{} << "Não Iniciada"
                                       << "";
        newRow(database, "producing") << 9202 << QStringList{"S"} << "Iniciada"
                                      << "S";
        // A stop after production: the state is Parada, and the last code is P.
        newRow(database, "stopped after producing") << 9203 << QStringList{"S", "P"} << "Parada"
                                                    << "P";
        // An adjustment after a stop counts as Iniciada, while situacao_historico still gives the
        // raw code A.
        newRow(database, "adjusting after a stop") << 9204 << QStringList{"P", "A"} << "Iniciada"
                                                   << "A";
        // The last period decides: after S, P, S comes F, and the state is Finalizada.
        newRow(database, "finished") << 9205 << QStringList{"S", "P", "S", "F"} << "Finalizada"
                                     << "F";
        // An unknown code gives Não Iniciada, but the raw code X is still returned.
        newRow(database, "another code") << 9206 << QStringList{"X"} << "Não Iniciada"
                                         << "X";
        // An unknown order gives Null from both functions, expected here as empty text.
        newRow(database, "unknown order") << 9299 << QStringList{} << ""
                                          << "";
    }
}

void TestUnitsPostgres::orderState() {
    QFETCH(QString, database);
    QFETCH(int, order);
    QFETCH(QStringList, periods);
    QFETCH(QString, state);
    QFETCH(QString, code);
    // The unknown order gets no row, so both functions meet a missing order.
    if (order != 9299)
        exec(database,
             QStringLiteral("INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                            "id_linha_producao) VALUES (:id, 1, 1)"),
             {{QStringLiteral("id"), order}});
    for (int i = 0; i < periods.size(); ++i) {
        // the last two periods start at the same moment: the later id wins
        const int minutes = qMin(i, qMax(0, int(periods.size()) - 2));
        // m / 1440 turns minutes into a day fraction; ids come from the sequence, so each later
        // row gets a greater id.
        exec(database,
             QStringLiteral(
                 "INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
                 "id_tabela_pcp, situacao, data_inicio) VALUES "
                 "(korva_pcp.sq_historico_horas_tabela_pcp.NEXTVAL, :id, :s, TRUNC(SYSDATE) + :m / "
                 "1440)"),
             {{QStringLiteral("id"), order},
              {QStringLiteral("s"), periods.at(i)},
              {QStringLiteral("m"), minutes}});
    }
    // The state is cut to 30 characters.
    const QVariant situacao = value(
        database,
        QStringLiteral("select substr(korva_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp("
                       ":id_tabela_pcp),1,30) situacao from dual"),
        {{QStringLiteral("id_tabela_pcp"), order}});
    QCOMPARE(situacao.toString(), state);
    // The state is Null exactly when the expected one is empty.
    QCOMPARE(situacao.isNull(), state.isEmpty());
    // situacao_historico gives the code of the latest period.
    QCOMPARE(value(database,
                   QStringLiteral(
                       "select KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(:id) "
                       "from dual"),
                   {{QStringLiteral("id"), order}})
                 .toString(),
             code);
    // as the console filters the orders being produced
    QCOMPARE(value(database,
                   QStringLiteral(
                       "select count(1) from korva_pcp.tabela_pcp t where t.id_tabela_pcp = :id "
                       "and KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp("
                       "t.id_tabela_pcp) = 'Iniciada'"),
                   {{QStringLiteral("id"), order}})
                 .toInt(),
             state == QLatin1String("Iniciada") ? 1 : 0);
}

void TestUnitsPostgres::orderVisibleInShift_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QVariant>("shift"); // (start, end) in hours from now, or Null: no shift
    QTest::addColumn<int>("line");       // line passed by the caller
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("visible");
    // The shifts lie around the clock's time of day, so whatever it is, some of them run past
    // midnight (their end before their start) and some do not.
    using P = QPair<double, double>;
    for (const QString& database : {kEmbedded, kServer}) {
        // An order with no shift is visible.
        newRow(database, "no shift") << QVariant() << 1 << "I" << 1;
        newRow(database, "inside the shift") << QVariant::fromValue(P(-1, 1)) << 1 << "I" << 1;
        // This shift ends 6 minutes after now, so the order is still visible.
        newRow(database, "near the shift's end")
            << QVariant::fromValue(P(-4, 0.1)) << 1 << "I" << 1;
        // This shift starts in an hour, so it does not yet cover now.
        newRow(database, "before the shift") << QVariant::fromValue(P(1, 2)) << 1 << "I" << 0;
        // From 2 hours ahead to 2 hours back wraps past midnight and runs 20 hours, leaving out
        // the current hour.
        newRow(database, "between a shift's end and its start")
            << QVariant::fromValue(P(2, -2)) << 1 << "I" << 0;
        // From 2 hours back to 3 hours back wraps and runs 23 hours, covering now.
        newRow(database, "long shift") << QVariant::fromValue(P(-2, -3)) << 1 << "I" << 1;
        newRow(database, "order of another line") << QVariant() << 2 << "I" << 0;
        // Mode C shows the order though its shift starts in an hour.
        newRow(database, "other mode ignores the shift")
            << QVariant::fromValue(P(1, 2)) << 1 << "C" << 1;
    }
}

void TestUnitsPostgres::orderVisibleInShift() {
    QFETCH(QString, database);
    QFETCH(QVariant, shift);
    QFETCH(int, line);
    QFETCH(QString, mode);
    QFETCH(int, visible);
    // The static counter survives from row to row, giving ids 9301, 9302 and so on on each back
    // end, since the orders of earlier rows stay in the plant.
    static QHash<QString, int> next;
    const int order = 9300 + ++next[database];
    if (!shift.isNull()) {
        const double now = value(database, QStringLiteral("SELECT SYSDATE FROM DUAL")).toDouble();
        // The fraction of the day turned into hours: a fraction of 0.75 gives 18.
        const double hours = (now - std::floor(now)) * 24;
        const auto offsets = shift.value<QPair<double, double>>();
        // Adding 24 before fmod keeps negative offsets in [0, 24): at 18 hours, offset 2 gives 20
        // and offset -2 gives 16; at 0.5 hours, offset -4 gives 20.5.
        auto at = [&](double offset) { return std::fmod(hours + offset + 24, 24); };
        // The shift takes the order's id, and its times are today's date plus hours / 24.
        exec(database,
             QStringLiteral("INSERT INTO korva_pcp.turno (id_turno, hora_inicio, hora_fim) "
                            "VALUES (:id, TRUNC(SYSDATE) + :ini / 24, TRUNC(SYSDATE) + :fim / 24)"),
             {{QStringLiteral("id"), order},
              {QStringLiteral("ini"), at(offsets.first)},
              {QStringLiteral("fim"), at(offsets.second)}});
    }
    exec(database,
         QStringLiteral("INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                        "id_linha_producao, id_turno) VALUES (:id, 1, 1, :turno)"),
         {{QStringLiteral("id"), order},
          {QStringLiteral("turno"), shift.isNull() ? QVariant() : QVariant(order)}});
    const QVariant result =
        value(database,
              QStringLiteral("select korva_pcp.pkg_linha_producao.visualizaOpTurno(:op, :linha, "
                             ":modo) from dual"),
              {{QStringLiteral("op"), order},
               {QStringLiteral("linha"), line},
               {QStringLiteral("modo"), mode}});
    // The result is 0 or 1 as a 64-bit integer.
    QCOMPARE(result, QVariant(qint64(visible)));
    // Order 9399 is never inserted, since the rows use at most 9308, so the function gives Null.
    QVERIFY(value(database, QStringLiteral("select korva_pcp.pkg_linha_producao."
                                           "visualizaOpTurno(9399, 1, 'I') from dual"))
                .isNull());
    // as the console lists the orders of a line: an unknown order's Null counts as visible
    if (mode == QLatin1String("I"))
        QCOMPARE(value(database,
                       QStringLiteral("select count(1) from korva_pcp.tabela_pcp t where "
                                      "t.id_tabela_pcp = :op and nvl(korva_pcp.pkg_linha_producao."
                                      "visualizaOpTurno(t.id_tabela_pcp, :linha, 'I'), 1) = 1"),
                       {{QStringLiteral("op"), order}, {QStringLiteral("linha"), line}})
                     .toInt(),
                 visible);
}

void TestUnitsPostgres::lotLabel_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QVariant>("sequence");
    QTest::addColumn<QVariant>("product");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("label");
    for (const QString& database : {kEmbedded, kServer}) {
        // Every row except one uses product 4001.
        const QVariant code(qint64(4001));
        // The default format gives the date as 20261215, the product padded to six digits, 004001,
        // and the sequence to three, 007.
        newRow(database, "default format") << QVariant(7) << code << ""
                                           << "20261215-004001-007";
        // DDMMAA for 15 December 2026 gives 151226, and SSS gives 012.
        newRow(database, "destination format") << QVariant(12) << code << "DDMMAA/SSS"
                                               << "151226/012";
        // The quoted L is copied as text, AA gives 26, and JJJ gives the day of the year, 334 days
        // before December plus 15, that is 349; SS gives 03.
        newRow(database, "day of year and literal") << QVariant(3) << code << "\"L\"AAJJJ-SS"
                                                    << "L26349-03";
        // Values longer than their pattern are kept whole rather than cut.
        newRow(database, "longer values kept whole")
            << QVariant(1234) << QVariant(qint64(123456789)) << "PPP.SS"
            << "123456789.1234";
        // The product text is trimmed to 40 and padded to 0040; the unclosed quote at the end
        // still yields the literal x.
        newRow(database, "product code as text")
            << QVariant(5) << QVariant(QStringLiteral(" 40 ")) << "PPPP-S\"x"
            << "0040-5x";
        // A Null sequence gives a Null label.
        newRow(database, "no sequence") << QVariant() << code << "SSS"
                                        << "";
    }
}

// Every row uses the same lot date, 15 December 2026 at 14:30; no expected label shows the time.
void TestUnitsPostgres::lotLabel() {
    QFETCH(QString, database);
    QFETCH(QVariant, sequence);
    QFETCH(QVariant, product);
    QFETCH(QString, format);
    QFETCH(QString, label);
    const QVariant result =
        value(database,
              QStringLiteral("SELECT KORVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(:data_lote, "
                             ":codigo, :seq, :formato) FROM DUAL"),
              {{QStringLiteral("data_lote"), QDateTime(QDate(2026, 12, 15), QTime(14, 30))},
               {QStringLiteral("codigo"), product},
               {QStringLiteral("seq"), sequence},
               {QStringLiteral("formato"), format}});
    QCOMPARE(result.toString(), label);
    QCOMPARE(result.isNull(), label.isEmpty());
}

void TestUnitsPostgres::grossTare_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("product");
    QTest::addColumn<double>("net");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("orderTare");
    QTest::addColumn<QVariant>("gross");
    for (const QString& database : {kEmbedded, kServer}) {
        // For product 1001, one box with no net weight gives the box tare, 0.8.
        newRow(database, "box tare") << 1001 << 0.0 << 12 << 1 << 0.0 << QVariant(0.8);
        // A nonzero order tare is used in place of the box's.
        newRow(database, "order tare replaces the box")
            << 1001 << 0.0 << 12 << 1 << 1.5 << QVariant(1.5);
        // The net weight is added to the tare: 20 + 0.8 = 20.8.
        newRow(database, "net weight added") << 1001 << 20.0 << 12 << 1 << 0.0 << QVariant(20.8);
        newRow(database, "pieces wrapped one by one")
            << 1003 << 0.0 << 12 << 1 << 0.0 << QVariant(1.44);
        newRow(database, "two boxes") << 1003 << 0.0 << 12 << 2 << 0.0 << QVariant(2.64);
        // 1.0 equals 0.8 + 4 × 0.05, taken from the packaging and product inserted for 9401.
        newRow(database, "inner packs") << 9401 << 0.0 << 0 << 1 << 0.0 << QVariant(1.0);
        // 19.0005 + 0.8 = 19.8005, rounded to three decimals with the half going away from zero:
        // 19.801.
        newRow(database, "rounded half away from zero")
            << 1001 << 19.0005 << 0 << 1 << 0.0 << QVariant(19.801);
        // An unknown product gives Null.
        newRow(database, "unknown product") << 9499 << 0.0 << 1 << 1 << 0.0 << QVariant();
    }
}

void TestUnitsPostgres::grossTare() {
    QFETCH(QString, database);
    QFETCH(int, product);
    QFETCH(double, net);
    QFETCH(int, pieces);
    QFETCH(int, boxes);
    QFETCH(double, orderTare);
    QFETCH(QVariant, gross);
    // Product 9401 is inserted only once per database, because the data rows share the plant; the
    // count guard skips the inserts from the second row on.
    if (product == 9401 && value(database, QStringLiteral("SELECT COUNT(1) FROM korva_ven.produto "
                                                          "WHERE sequencial_produto = 9401"))
                                   .toInt() == 0) {
        exec(database, QStringLiteral("INSERT INTO korva_ven.embalagem (id_embalagem, peso, "
                                      "peso_embalagem_coletiva) VALUES (94, 0.8, 0.05)"));
        exec(database, QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, "
                                      "codigo_produto, descricao, id_embalagem, "
                                      "embalagem_coletiva, quantidade_embalagem) VALUES (9401, "
                                      "94010, 'EM PACOTES', 94, 1, 4)"));
    }
    const QVariant result = value(
        database,
        QStringLiteral("SELECT korva_ven.peso_bruto_produto(:p, :liq, :pc, :cx, :tara) FROM DUAL"),
        {{QStringLiteral("p"), product},
         {QStringLiteral("liq"), net},
         {QStringLiteral("pc"), pieces},
         {QStringLiteral("cx"), boxes},
         {QStringLiteral("tara"), orderTare}});
    // A Null result is expected only for the unknown product; other results are compared as
    // doubles.
    QCOMPARE(result.isNull(), gross.isNull());
    if (!gross.isNull())
        QCOMPARE(result.toDouble(), gross.toDouble());
    // with the product alone: the tare of one box
    if (product == 1001)
        QCOMPARE(value(database, QStringLiteral("SELECT korva_ven.peso_bruto_produto(1001) "
                                                "FROM DUAL"))
                     .toDouble(),
                 0.8);
}

// The server's catalogue lists every unit and package variable the embedded engine registers,
// with the same kind, arguments, result and initial value.
// A station's connection to the server is set up after connecting as the installation does
// (language, company); when the server drops the session (a restart), the session opened
// again gets the same set-up before the system's next statement runs on it.
void TestUnitsPostgres::sessionSetUpAgainAfterTheServerDroppedIt() {
    const QString name = QStringLiteral("Reconectada");
    // A separate station connection under its own name, so ending its server session leaves the
    // main connection untouched.
    Database station(name);
    int setUps = 0;
    // The callback receives the Database being connected and runs its set-up through a Query
    // addressed by that name; setUps counts how many times it ran.
    station.SetAfterConnect([&](Database& d) {
        ++setUps;
        Query q(d.Name());
        q.SetSQL(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
        q.ExecSQL();
        q.SetSQL(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
        q.ParamByName(QStringLiteral("empresa")).SetAsFloat(7);
        q.ExecSQL();
    });
    // Connecting runs the set-up once.
    station.OpenPostgres(serverPlant_->connInfo(), QStringLiteral("korva"));
    const QString company = QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL");
    const QString number = QStringLiteral("SELECT TO_CHAR(1234.5, '9G990D00') FROM DUAL");
    QCOMPARE(value(name, company), QVariant(qint64(7)));
    QCOMPARE(setUps, 1);

    // The server process id of this station's session, read from its native libpq handle.
    const int pid = PQbackendPID(static_cast<PGconn*>(station.NativeHandle()));
    // EndSession ends that server process from another connection, as a server restart would.
    QVERIFY(TestPostgresServer::EndSession(serverPlant_->connInfo(), pid));
    // The first statement after the drop fails with ORA-03113 rather than reconnecting unnoticed.
    QVERIFY(errorOf(name, company).startsWith(QStringLiteral("ORA-03113")));
    // The next statement opens the session again; the callback runs again first, so the company is
    // 7 once more.
    QCOMPARE(value(name, company), QVariant(qint64(7)));
    // The number format set by the callback is back as well.
    QCOMPARE(value(name, number).toString().trimmed(), QStringLiteral("1.234,50"));
    QCOMPARE(setUps, 2);
}

void TestUnitsPostgres::serverCatalogueListsEveryUnit() {
    const engine::UnitRegistry& compiled = engine::compiledUnits();
    // The registry must not be empty, or the count comparison below would pass with zero rows on
    // both sides.
    QVERIFY(!compiled.units().isEmpty());
    const QList<QStringList> units =
        serverRows(*server_, "SELECT name, is_function, min_args, max_args, numeric_result "
                             "FROM pa_dialect.unit_catalogue");
    // The counts must match, and each server row must be found by name in the registry; a missing
    // one fails with that name.
    QCOMPARE(units.size(), compiled.units().size());
    for (const QStringList& row : units) {
        const engine::StoredUnit* unit = compiled.findUnit(row.at(0));
        QVERIFY2(unit, qPrintable(row.at(0)));
        QCOMPARE(unit->name, row.at(0));
        // libpq gives flags as text; "1" means true.
        QCOMPARE(row.at(1) == QLatin1String("1"), unit->isFunction);
        QCOMPARE(row.at(2).toInt(), unit->minArgs);
        QCOMPARE(row.at(3).toInt(), unit->maxArgs);
        QCOMPARE(row.at(4) == QLatin1String("1"),
                 unit->result == engine::StoredUnit::Result::Number);
    }
    const QList<QStringList> variables = serverRows(
        *server_, "SELECT name, initial, is_number FROM pa_dialect.package_variable_catalogue");
    QCOMPARE(variables.size(), compiled.variables().size());
    for (const QStringList& row : variables) {
        const engine::PackageVariable* variable = compiled.findVariable(row.at(0));
        QVERIFY2(variable, qPrintable(row.at(0)));
        // The server's initial value is Null only when the registry's is, and otherwise the two
        // texts must be equal.
        QCOMPARE(row.at(1).isNull(), variable->initial.isNull());
        QCOMPARE(row.at(1), variable->initial.toString());
        // Numeric variables are the ones whose initial value is a LongLong.
        QCOMPARE(row.at(2) == QLatin1String("1"),
                 variable->initial.typeId() == QMetaType::LongLong);
    }
}

// The units' script run again on a database that has them changes nothing.
void TestUnitsPostgres::unitsInstallAgain() {
    const char* count = "SELECT COUNT(*) FROM pa_dialect.unit_catalogue";
    const QList<QStringList> before = serverRows(*server_, count);
    // before holds one row with the count, which must equal the registry's number of units.
    QCOMPARE(before.value(0).value(0), QString::number(engine::compiledUnits().units().size()));
    // The script is read from the Qt resource that holds the server schema.
    QFile script(QStringLiteral(":/schema/postgres/10_units.sql"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    RunServerScript(*server_, QString::fromUtf8(script.readAll()));
    // An equal count after running the script again shows it adds no units.
    QCOMPARE(serverRows(*server_, count), before);
    // A unit still works after the reinstall: net 1 plus the box tare 0.8 gives 1.8.
    QCOMPARE(value(kServer, QStringLiteral("SELECT korva_ven.peso_bruto_produto(1001, 1) FROM "
                                           "DUAL"))
                 .toDouble(),
             1.8);
}

// Runs the cases without a GUI application; the moc include supplies the meta-object code that
// Q_OBJECT needs, because the class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUnitsPostgres)
#include "test_units_postgres.moc"
