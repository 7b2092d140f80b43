// The plant schema: DDL and demo plant load, and the stored units behave as schema/README.md
// documents, called the way the system calls them (through the data access layer).

#include "plant_fixture.h"

#include "db/database.h"
#include "db/datetime.h"
#include "db/engine/plant.h"
#include "db/engine/stored_units.h"
#include "db/query.h"

#include <QImage>
#include <QtTest>
#include <memory>

using namespace db;

namespace {

// Sets each named parameter of the query from the map and returns the same query, so calls can
// chain. Each key must match a parameter name in the SQL, such as "1" for :1.
Query& bind(Query& q, const QVariantMap& params) {
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.ParamByName(it.key()).SetValue(it.value());
    return q;
}

// First column of the first row (Null when there is none).
QVariant value(const QString& sql, const QVariantMap& params = {}) {
    Query q;
    q.SetSQL(sql);
    bind(q, params).Open();
    // After Open the current row is the first one, so this reads its first field.
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

int exec(const QString& sql, const QVariantMap& params = {}) {
    Query q;
    q.SetSQL(sql);
    return bind(q, params).ExecSQL();
}

// Returns the engine's message when the statement raises DatabaseError, and an empty string when
// it succeeds. Any other exception passes through.
QString errorOf(const QString& sql, const QVariantMap& params = {}) {
    try {
        exec(sql, params);
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestStoredUnits : public QObject {
    Q_OBJECT

    std::unique_ptr<PlantFixture> plant_;
    // Works on the fixture's engine handle under the name Data_Base. The Query objects in this
    // file name no database, yet they read the demo plant through this one.
    std::unique_ptr<Database> database_;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void demoPlantIsCoherent();
    void demoLayoutsFillFromTheirQueries();
    void errorWordingOfRealEngineErrors();
    void secondCopyTakesItsKeyFromTheSequence();
    void catalogueOnTheConnection();
};

// One plant is loaded for the whole class. The tests that add rows delete them again, so later
// tests see the seeded data.
void TestStoredUnits::initTestCase() {
    plant_ = std::make_unique<PlantFixture>(true);
    database_ = std::make_unique<Database>(QStringLiteral("Data_Base"));
    database_->AdoptHandle(plant_->handle());
}

void TestStoredUnits::cleanupTestCase() {
    // The database is released before the fixture whose handle it adopted.
    database_.reset();
    plant_.reset();
}

// Qt Test runs slots in declaration order, so the first NEXTVAL below is the first value drawn
// from sq_lote_entrada in the run and must be exactly 1000.
void TestStoredUnits::demoPlantIsCoherent() {
    // every sequence starts above the seeded ids
    QCOMPARE(value(QStringLiteral("SELECT korva_pcp.sq_lote_entrada.NEXTVAL FROM DUAL")).toInt(),
             1000);
    // The next pre-label key must exceed the largest seeded id, so new labels can't collide with
    // demo rows.
    QVERIFY(
        value(QStringLiteral("SELECT korva_pcp.sq_pre_etiqueta.NEXTVAL FROM DUAL")).toInt() >
        value(QStringLiteral("SELECT MAX(id_pre_etiqueta) FROM korva_pcp.pre_etiqueta")).toInt());
    // the line list of the session user: four active automated lines, each once
    QCOMPARE(value(QStringLiteral(
                       "SELECT COUNT(DISTINCT l.id_linha_producao) FROM korva_pcp.linha_producao l "
                       "JOIN korva_pcp.usuario_linha_producao u ON u.id_linha_producao = "
                       "l.id_linha_producao "
                       "WHERE l.ativa = 1 AND l.utiliza_esteira_automatizada = 1 AND u.usuario = "
                       "TRIM(USER) "
                       "AND l.codigo_empresa IN (SELECT x.codigo_empresa FROM "
                       "korva.empresas_permitidas x)"))
                 .toInt(),
             4);
    // every order is programmed today or generic, and every item's product exists
    QCOMPARE(value(QStringLiteral(
                       "SELECT COUNT(1) FROM korva_pcp.tabela_pcp "
                       "WHERE data_programacao IS NOT NULL AND data_programacao <> TRUNC(SYSDATE)"))
                 .toInt(),
             0);
    // The LEFT JOIN leaves codigo_produto null for items whose product is missing; counting those
    // rows must give zero.
    QCOMPARE(
        value(QStringLiteral(
                  "SELECT COUNT(1) FROM korva_pcp.item_tabela_pcp i "
                  "LEFT JOIN korva_ven.produto p ON p.sequencial_produto = i.sequencial_produto "
                  "WHERE p.codigo_produto IS NULL"))
            .toInt(),
        0);
    // the company's logo is an image the system can load
    Query logo;
    // The statement is given as two lines. GET_EMPRESA is called without parentheses and returns
    // the session's company.
    logo.SetSQL(QStringList{QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                            QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
    logo.Open();
    // QImage::fromData gives a null image when the bytes cannot be decoded as an image.
    QVERIFY(!QImage::fromData(logo.Fields(0).AsBytes()).isNull());
    // the reader's packets end with a carriage return
    QCOMPARE(value(QStringLiteral("SELECT string_fim_leitor FROM korva_pcp.parametro_balanca "
                                  "WHERE estacao = 'DEMO-ESTACAO'"))
                 .toString(),
             QStringLiteral("\r"));
}

void TestStoredUnits::demoLayoutsFillFromTheirQueries() {
    // The ZPL box layout: its query, bound as the label step binds it, gives one row whose
    // columns fill every placeholder of each of the three templates.
    Query layout;
    // Column 0 holds the data query; columns 1 to 3 hold the three label templates.
    layout.SetSQL(QStringLiteral("SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, "
                                 "L.LAYOUT_ETIQUETA_600dpi FROM KORVA_VEN.LAYOUT_EXP L "
                                 "WHERE L.ID_LAYOUT_EXP = 1 AND L.NOVO_LAYOUT = 1"));
    layout.Open();
    QCOMPARE(layout.RecordCount(), 1);
    Query data;
    data.SetSQL(layout.Fields(0).AsString());
    // Dates are passed as numbers: TRUNC(SYSDATE) is read as a double, and the validity date is 90
    // beyond it.
    const double today = value(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDouble();
    data.ParamByName(QStringLiteral("PESO_LIQUIDO")).SetAsFloat(19.54);
    data.ParamByName(QStringLiteral("PESO_BRUTO")).SetAsFloat(20.34);
    data.ParamByName(QStringLiteral("TARA_CAIXA")).SetAsFloat(0.8);
    data.ParamByName(QStringLiteral("DATA_PRODUCAO")).SetAsDateTime(today);
    data.ParamByName(QStringLiteral("DATA_VALIDADE")).SetAsDateTime(today + 90);
    data.ParamByName(QStringLiteral("QUANTIDADE")).SetAsFloat(12);
    // The box number is bound as 11 characters; the barcode checked below ends with it.
    data.ParamByName(QStringLiteral("NUMERO_CAIXA")).SetAsString(QStringLiteral("00001000001"));
    data.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(1);
    data.ParamByName(QStringLiteral("ID_IDIOMA")).SetAsFloat(3);
    data.ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QStringLiteral("1234"));
    data.Open();
    QCOMPARE(data.RecordCount(), 1);
    QCOMPARE(data.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
             QStringLiteral("CHILLED BEEF STRIPLOIN"));
    // The net weight comes back padded, with a decimal comma and three decimals, and reads 19,540
    // once trimmed.
    QCOMPARE(data.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsString().trimmed(),
             QStringLiteral("19,540"));
    // The barcode begins with the product code padded to 001234 and ends with the bound box
    // number.
    QCOMPARE(data.FieldByName(QStringLiteral("CODIGO_BARRAS")).AsString(),
             QStringLiteral("00123401954000001000001"));
    for (int t = 1; t <= 3; ++t) {
        // Each <<COLUMN>> is replaced with a dummy, and a template with no "<<" left has every
        // placeholder naming a column. QString::replace is case-sensitive, so placeholder names
        // must match the field names exactly.
        QString label = layout.Fields(t).AsString();
        QVERIFY(label.startsWith(QStringLiteral("^XA")));
        for (const QString& column : data.FieldNames())
            label.replace(QStringLiteral("<<") + column + QStringLiteral(">>"),
                          QStringLiteral("x"));
        QVERIFY2(!label.contains(QStringLiteral("<<")), qPrintable(label));
    }

    // The record layout: every field names a column of its query, which finds box 900.
    Query record;
    // The record layout's query needs only the company and the box number.
    record.SetSQL(QStringLiteral("SELECT SQL FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 2"));
    record.Open();
    Query boxData;
    boxData.SetSQL(record.Fields(0).AsString());
    boxData.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(1);
    boxData.ParamByName(QStringLiteral("NUMERO_CAIXA")).SetAsString(QStringLiteral("00000900001"));
    boxData.Open();
    QCOMPARE(boxData.RecordCount(), 1);
    Query fields;
    // Only fields of type V or U name query columns, so only those are checked.
    fields.SetSQL(QStringLiteral("SELECT l.CONTEUDO FROM KORVA_VEN.LAYOUT_EXP_CAMPO l "
                                 "JOIN korva_ven.layout_exp_registro r ON l.id_layout_exp_registro "
                                 "= r.id_layout_exp_registro "
                                 "WHERE r.id_layout_exp = 2 AND l.TIPO IN ('V', 'U')"));
    fields.Open();
    QVERIFY(fields.RecordCount() > 0);
    // FindField gives nothing for an unknown column, and the failure message is then the field's
    // content.
    for (fields.First(); !fields.Eof(); fields.Next())
        QVERIFY2(boxData.FindField(fields.Fields(0).AsString()),
                 qPrintable(fields.Fields(0).AsString()));

    // The error label finds its production log row by the key it is given as box number.
    Query err;
    err.SetSQL(QStringLiteral("SELECT SQL FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 3"));
    err.Open();
    // The error label's query takes NUMERO_CAIXA as the text "900" and returns the log row whose
    // key is 900.
    QCOMPARE(
        value(err.Fields(0).AsString(), {{QStringLiteral("NUMERO_CAIXA"), QStringLiteral("900")}})
            .toInt(),
        900);
}

void TestStoredUnits::errorWordingOfRealEngineErrors() {
    // what the engine really says when a box is registered twice, or when the shelf statement
    // finds two boxes with one number
    const QString duplicate = errorOf(
        QStringLiteral("insert into korva_pcp.lote_entrada (id_lote_entrada) values (900)"));
    // Inserting id 900 again must fail, because the demo plant already holds a box with that id.
    QVERIFY(!duplicate.isEmpty());
    // The raw engine message is bound as :1, and mensagem_erro turns it into the user-facing text.
    QCOMPARE(value(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                   {{QStringLiteral("1"), duplicate}})
                 .toString(),
             QStringLiteral("Caixa já registrada no estoque."));
    // Two boxes share the number DUP, so the scalar subquery below finds two rows.
    exec(QStringLiteral(
        "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (9901, 'DUP')"));
    exec(QStringLiteral(
        "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (9902, 'DUP')"));
    const QString twoRows = errorOf(
        QStringLiteral(
            "update korva_pcp.item_prateleira set id_lote_entrada = (select id_lote_entrada from "
            "korva_pcp.lote_entrada where numero_caixa = :numero_caixa) where id_item_prateleira = "
            "109"),
        {{QStringLiteral("numero_caixa"), QStringLiteral("DUP")}});
    QCOMPARE(
        value(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
              {{QStringLiteral("1"), twoRows}})
            .toString(),
        QStringLiteral("A consulta retornou mais de um registro onde apenas um era esperado."));
    // Removing the two rows restores the seeded data for later tests.
    exec(QStringLiteral("delete korva_pcp.lote_entrada where id_lote_entrada in (9901, 9902)"));
}

void TestStoredUnits::secondCopyTakesItsKeyFromTheSequence() {
    // No key is given, so each insert draws its key from sq_segunda_via.
    const QString copy = QStringLiteral(
        "INSERT INTO korva_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, estacao) "
        "VALUES (900, 1, 'DEMO-ESTACAO')");
    exec(copy);
    exec(copy);
    // CURRVAL is the value the second insert drew; the first insert drew one less.
    const QVariant last =
        value(QStringLiteral("SELECT korva_pcp.sq_segunda_via.CURRVAL FROM DUAL"));
    QVERIFY(!last.isNull());
    // A key given by the statement is kept, and a Null key is taken from the sequence too.
    exec(QStringLiteral("INSERT INTO korva_pcp.segunda_via (id_segunda_via, id_lote_entrada) "
                        "VALUES (77, 900)"));
    exec(QStringLiteral("INSERT INTO korva_pcp.segunda_via (id_segunda_via, id_lote_entrada) "
                        "VALUES (NULL, 900)"));
    Query copies;
    copies.SetSQL(QStringLiteral("SELECT id_segunda_via, estacao FROM korva_pcp.segunda_via "
                                 "WHERE id_lote_entrada = 900 ORDER BY id_segunda_via"));
    copies.Open();
    // Four rows assumes the demo plant holds no copies of box 900 before this test. Ordered by key
    // they are 77, last−1, last and last+1: the explicit key, the two copies, then the NULL key
    // drawn after them.
    QCOMPARE(copies.RecordCount(), 4);
    QCOMPARE(copies.FieldByName(QStringLiteral("ID_SEGUNDA_VIA")).AsInteger(), 77);
    copies.Next();
    QCOMPARE(copies.FieldByName(QStringLiteral("ID_SEGUNDA_VIA")).AsLargeInt(),
             last.toLongLong() - 1);
    QCOMPARE(copies.FieldByName(QStringLiteral("ESTACAO")).AsString(),
             QStringLiteral("DEMO-ESTACAO"));
    copies.Next();
    QCOMPARE(copies.FieldByName(QStringLiteral("ID_SEGUNDA_VIA")).AsLargeInt(), last.toLongLong());
    copies.Next();
    QCOMPARE(copies.FieldByName(QStringLiteral("ID_SEGUNDA_VIA")).AsLargeInt(),
             last.toLongLong() + 1);
    // Deleting the copies returns box 900 to its seeded state.
    exec(QStringLiteral("DELETE korva_pcp.segunda_via WHERE id_lote_entrada = 900"));
}

// through the connection, with their results and errors.
void TestStoredUnits::catalogueOnTheConnection() {
    using db::engine::StoredUnit;
    PlantFixture plant;
    db::engine::Session& session = plant.session();
    const db::engine::UnitRegistry& compiled = db::engine::compiledUnits();
    // The catalogue read back from the connection must list the same units and package variables
    // as the compiled registry, with equal kind, argument bounds, result and initial values.
    const db::engine::UnitRegistry catalogue = db::engine::readUnitCatalogue(plant.handle());
    QVERIFY(!compiled.units().isEmpty());
    QCOMPARE(catalogue.units().size(), compiled.units().size());
    for (const StoredUnit& unit : compiled.units()) {
        // set_empresa is found in lower case and GET_EMPRESA in upper case, so findUnit ignores
        // case.
        const StoredUnit* listed = catalogue.findUnit(unit.name);
        QVERIFY2(listed, qPrintable(unit.name));
        QCOMPARE(listed->isFunction, unit.isFunction);
        QCOMPARE(listed->minArgs, unit.minArgs);
        QCOMPARE(listed->maxArgs, unit.maxArgs);
        QVERIFY(listed->result == unit.result);
    }
    QCOMPARE(catalogue.variables().size(), compiled.variables().size());
    for (const db::engine::PackageVariable& variable : compiled.variables()) {
        const db::engine::PackageVariable* listed = catalogue.findVariable(variable.name);
        QVERIFY2(listed, qPrintable(variable.name));
        QCOMPARE(listed->initial, variable.initial);
    }

    // A procedure runs through its function on the connection; the session sees its effect.
    const StoredUnit* setEmpresa =
        catalogue.findUnit(QStringLiteral("korva.pkg_korva.set_empresa"));
    const StoredUnit* getEmpresa =
        catalogue.findUnit(QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA"));
    QVERIFY(setEmpresa && getEmpresa);
    // set_empresa runs as a procedure and returns a null value. Afterwards get_empresa, called
    // directly or through SQL, gives 7.
    QVERIFY(setEmpresa->body(session, {7}).isNull());
    QCOMPARE(getEmpresa->body(session, {}).toDouble(), 7.0);
    QCOMPARE(
        session.scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).toDouble(),
        7.0);
    // The unit's error reaches the caller as the server gives it.
    try {
        // A null company makes the unit raise. Reaching QFAIL means no exception came.
        setEmpresa->body(session, {QVariant()});
        QFAIL("SET_EMPRESA without a company was accepted");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("ORA-20000: Empresa não informada.")),
                 qPrintable(e.message()));
    }

    // A connection without the dialect has no catalogue.
    sqlite3* plain = nullptr;
    // The bare connection is opened and closed by hand, since no wrapper owns it.
    QCOMPARE(sqlite3_open(":memory:", &plain), SQLITE_OK);
    QVERIFY(db::engine::readUnitCatalogue(plain).units().isEmpty());
    sqlite3_close(plain);
}

QTEST_GUILESS_MAIN(TestStoredUnits)
#include "test_stored_units.moc"
