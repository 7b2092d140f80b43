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
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

int exec(const QString& sql, const QVariantMap& params = {}) {
    Query q;
    q.SetSQL(sql);
    return bind(q, params).ExecSQL();
}

QString errorOf(const QString& sql, const QVariantMap& params = {}) {
    try {
        exec(sql, params);
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

double sysdate() {
    return value(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDouble();
}

} // namespace

class TestStoredUnits : public QObject {
    Q_OBJECT

    std::unique_ptr<PlantFixture> plant_;
    std::unique_ptr<Database> database_;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void demoPlantIsCoherent();
    void demoLayoutsFillFromTheirQueries();
    void sessionCompanyAndLanguage();
    void errorWording_data();
    void errorWording();
    void errorWordingOfRealEngineErrors();
    void accountingInconsistenciesPerUser();
    void layoutUseAndScalePort();
    void lotLedger();
    void boxDeletionRecordsTheReason();
    void secondCopyTakesItsKeyFromTheSequence();
    void orderState_data();
    void orderState();
    void orderVisibleInShift_data();
    void orderVisibleInShift();
    void lotLabel_data();
    void lotLabel();
    void grossTare_data();
    void grossTare();
    void catalogueOnTheConnection();
};

void TestStoredUnits::initTestCase() {
    plant_ = std::make_unique<PlantFixture>(true);
    database_ = std::make_unique<Database>(QStringLiteral("Data_Base"));
    database_->AdoptHandle(plant_->handle());
}

void TestStoredUnits::cleanupTestCase() {
    database_.reset();
    plant_.reset();
}

void TestStoredUnits::demoPlantIsCoherent() {
    // every sequence starts above the seeded ids
    QCOMPARE(value(QStringLiteral("SELECT korva_pcp.sq_lote_entrada.NEXTVAL FROM DUAL")).toInt(),
             1000);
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
    QCOMPARE(
        value(QStringLiteral(
                  "SELECT COUNT(1) FROM korva_pcp.item_tabela_pcp i "
                  "LEFT JOIN korva_ven.produto p ON p.sequencial_produto = i.sequencial_produto "
                  "WHERE p.codigo_produto IS NULL"))
            .toInt(),
        0);
    // the company's logo is an image the system can load
    Query logo;
    logo.SetSQL(QStringList{QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                            QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
    logo.Open();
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
    layout.SetSQL(QStringLiteral("SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, "
                                 "L.LAYOUT_ETIQUETA_600dpi FROM KORVA_VEN.LAYOUT_EXP L "
                                 "WHERE L.ID_LAYOUT_EXP = 1 AND L.NOVO_LAYOUT = 1"));
    layout.Open();
    QCOMPARE(layout.RecordCount(), 1);
    Query data;
    data.SetSQL(layout.Fields(0).AsString());
    const double today = value(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDouble();
    data.ParamByName(QStringLiteral("PESO_LIQUIDO")).SetAsFloat(19.54);
    data.ParamByName(QStringLiteral("PESO_BRUTO")).SetAsFloat(20.34);
    data.ParamByName(QStringLiteral("TARA_CAIXA")).SetAsFloat(0.8);
    data.ParamByName(QStringLiteral("DATA_PRODUCAO")).SetAsDateTime(today);
    data.ParamByName(QStringLiteral("DATA_VALIDADE")).SetAsDateTime(today + 90);
    data.ParamByName(QStringLiteral("QUANTIDADE")).SetAsFloat(12);
    data.ParamByName(QStringLiteral("NUMERO_CAIXA")).SetAsString(QStringLiteral("00001000001"));
    data.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(1);
    data.ParamByName(QStringLiteral("ID_IDIOMA")).SetAsFloat(3);
    data.ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QStringLiteral("1234"));
    data.Open();
    QCOMPARE(data.RecordCount(), 1);
    QCOMPARE(data.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
             QStringLiteral("CHILLED BEEF STRIPLOIN"));
    QCOMPARE(data.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsString().trimmed(),
             QStringLiteral("19,540"));
    QCOMPARE(data.FieldByName(QStringLiteral("CODIGO_BARRAS")).AsString(),
             QStringLiteral("00123401954000001000001"));
    for (int t = 1; t <= 3; ++t) {
        QString label = layout.Fields(t).AsString();
        QVERIFY(label.startsWith(QStringLiteral("^XA")));
        for (const QString& column : data.FieldNames())
            label.replace(QStringLiteral("<<") + column + QStringLiteral(">>"),
                          QStringLiteral("x"));
        QVERIFY2(!label.contains(QStringLiteral("<<")), qPrintable(label));
    }

    // The record layout: every field names a column of its query, which finds box 900.
    Query record;
    record.SetSQL(QStringLiteral("SELECT SQL FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 2"));
    record.Open();
    Query boxData;
    boxData.SetSQL(record.Fields(0).AsString());
    boxData.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(1);
    boxData.ParamByName(QStringLiteral("NUMERO_CAIXA")).SetAsString(QStringLiteral("00000900001"));
    boxData.Open();
    QCOMPARE(boxData.RecordCount(), 1);
    Query fields;
    fields.SetSQL(QStringLiteral("SELECT l.CONTEUDO FROM KORVA_VEN.LAYOUT_EXP_CAMPO l "
                                 "JOIN korva_ven.layout_exp_registro r ON l.id_layout_exp_registro "
                                 "= r.id_layout_exp_registro "
                                 "WHERE r.id_layout_exp = 2 AND l.TIPO IN ('V', 'U')"));
    fields.Open();
    QVERIFY(fields.RecordCount() > 0);
    for (fields.First(); !fields.Eof(); fields.Next())
        QVERIFY2(boxData.FindField(fields.Fields(0).AsString()),
                 qPrintable(fields.Fields(0).AsString()));

    // The error label finds its production log row by the key it is given as box number.
    Query err;
    err.SetSQL(QStringLiteral("SELECT SQL FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 3"));
    err.Open();
    QCOMPARE(
        value(err.Fields(0).AsString(), {{QStringLiteral("NUMERO_CAIXA"), QStringLiteral("900")}})
            .toInt(),
        900);
}

void TestStoredUnits::sessionCompanyAndLanguage() {
    // before any SET_EMPRESA: the lowest company the user may work with
    QCOMPARE(value(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).toInt(),
             1);
    exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
         {{QStringLiteral("empresa"), 7}});
    QCOMPARE(value(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).toInt(),
             7);
    QVERIFY(errorOf(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                    {{QStringLiteral("empresa"), QVariant()}})
                .startsWith(QStringLiteral("ORA-20000: Empresa não informada.")));
    QCOMPARE(value(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).toInt(),
             7);
    exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
         {{QStringLiteral("empresa"), 1}});

    // another session of a user without companies: no company
    sqlite3* other = engine::openPlantFile(plant_->path(), QStringLiteral("visitante"));
    QVERIFY(engine::Session::of(other)
                ->scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL"))
                .isNull());
    engine::closePlantFile(other);

    exec(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    QCOMPARE(plant_->session().sessionValue(QStringLiteral("NLS_NUMERIC_CHARACTERS")).toString(),
             QStringLiteral(",."));
    QCOMPARE(plant_->session().sessionValue(QStringLiteral("NLS_DATE_FORMAT")).toString(),
             QStringLiteral("DD/MM/RRRR"));
    QCOMPARE(
        value(QStringLiteral("SELECT TO_CHAR(1234.5, '9G990D00') FROM DUAL")).toString().trimmed(),
        QStringLiteral("1.234,50"));
}

void TestStoredUnits::errorWording_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("wording");
    QTest::newRow("registered constraint")
        << "ORA-00001: unique constraint (KORVA_PCP.PK_LOTE_ENTRADA) violated"
        << "Caixa já registrada no estoque.";
    QTest::newRow("registered column, engine text")
        << "UNIQUE constraint failed: KORVA_PCP__PRE_ETIQUETA.ID_ALFA"
        << "Identificador de pré-etiqueta já utilizado.";
    QTest::newRow("other constraint")
        << "ORA-00001: unique constraint (KORVA_PCP.UK_OUTRA) violated"
        << "Registro já cadastrado. Não é permitido gravar informações duplicadas.\nRestrição: "
           "UK_OUTRA";
    QTest::newRow("not null, engine text")
        << "NOT NULL constraint failed: KORVA_PCP__LOTE_SEPARACAO.DATA_LOTE"
        << "Campo obrigatório não informado.\nCampo: LOTE_SEPARACAO.DATA_LOTE";
    QTest::newRow("not null, server text")
        << "ORA-01400: cannot insert NULL into (\"KORVA_PCP\".\"LOTE_ENTRADA\".\"PESO\")"
        << "Campo obrigatório não informado.\nCampo: LOTE_ENTRADA.PESO";
    QTest::newRow("business rule with trace")
        << "ORA-20001: Lote de entrada não informado para a conta corrente.\nORA-06512: at line 3"
        << "Lote de entrada não informado para a conta corrente.";
    QTest::newRow("several rows")
        << "ORA-01427: single-row subquery returns more than one row"
        << "A consulta retornou mais de um registro onde apenas um era esperado.";
    QTest::newRow("locked") << "database is locked"
                            << "Registro em uso por outro usuário. Tente novamente em instantes.";
    QTest::newRow("unknown keeps the text without trace")
        << "ORA-04088: error during execution of trigger 'X'\nORA-06512: at \"KORVA.X\", line 4"
        << "ORA-04088: error during execution of trigger 'X'";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStoredUnits::errorWording() {
    QFETCH(QString, error);
    QFETCH(QString, wording);
    const QVariant result =
        value(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
              {{QStringLiteral("1"), error}});
    QCOMPARE(result.toString(), wording);
    QCOMPARE(result.isNull(), wording.isEmpty());
}

void TestStoredUnits::errorWordingOfRealEngineErrors() {
    // what the engine really says when a box is registered twice, or when the shelf statement
    // finds two boxes with one number
    const QString duplicate = errorOf(
        QStringLiteral("insert into korva_pcp.lote_entrada (id_lote_entrada) values (900)"));
    QVERIFY(!duplicate.isEmpty());
    QCOMPARE(value(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                   {{QStringLiteral("1"), duplicate}})
                 .toString(),
             QStringLiteral("Caixa já registrada no estoque."));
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
    exec(QStringLiteral("delete korva_pcp.lote_entrada where id_lote_entrada in (9901, 9902)"));
}

void TestStoredUnits::accountingInconsistenciesPerUser() {
    const QString add =
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(:e, "
                       ":d, :c, :esp, :doc, :descr); END;");
    QVariantMap row{{QStringLiteral("e"), QVariant()},
                    {QStringLiteral("d"), QVariant()},
                    {QStringLiteral("c"), 55},
                    {QStringLiteral("esp"), QStringLiteral("NF-E")},
                    {QStringLiteral("doc"), QStringLiteral("123")},
                    {QStringLiteral("descr"), QStringLiteral("Conta contábil não parametrizada")}};
    exec(add, row);
    row[QStringLiteral("c")] = 56;
    exec(add, row);
    // a pending inconsistency of another user
    sqlite3* other = engine::openPlantFile(plant_->path(), QStringLiteral("OPERADOR"));
    engine::Session::of(other)->exec(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(1, "
                       "SYSDATE, 99, 'X'); END;"));

    exec(QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    Query shown;
    shown.SetSQL(QStringLiteral(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao "
        "from korva_fis.inconsistencia_contabilizacao i order by i.data, i.especie"));
    shown.Open();
    QCOMPARE(shown.RecordCount(), 2);
    QCOMPARE(shown.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 1);
    QCOMPARE(shown.FieldByName(QStringLiteral("USUARIO")).AsString(), QStringLiteral("KORVA"));
    QCOMPARE(shown.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
             QStringLiteral("Conta contábil não parametrizada"));
    QVERIFY(qAbs(shown.FieldByName(QStringLiteral("DATA")).AsDateTime() - sysdate()) < 0.01);

    exec(QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                        "DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(1) FROM korva_fis.inconsistencia_contabilizacao"))
                 .toInt(),
             0);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(1) FROM korva_fis.inconsistencia_pendente")).toInt(), 1);
    QCOMPARE(
        value(QStringLiteral("SELECT usuario FROM korva_fis.inconsistencia_pendente")).toString(),
        QStringLiteral("OPERADOR"));
    engine::Session::of(other)->exec(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;"));
    engine::closePlantFile(other);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(1) FROM korva_fis.inconsistencia_pendente")).toInt(), 0);
}

void TestStoredUnits::layoutUseAndScalePort() {
    Query use;
    use.SetSQL(QStringList{
        QStringLiteral(" begin "),
        QStringLiteral("   korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "),
        QStringLiteral(" end; ")});
    use.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(3);
    use.ExecSQL();
    QVERIFY(
        qAbs(value(QStringLiteral(
                       "SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 3"))
                 .toDouble() -
             sysdate()) < 0.0001);
    QVERIFY(value(QStringLiteral(
                      "SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 1"))
                .isNull());
    use.ParamByName(QStringLiteral("ID_LAYOUT_EXP"))
        .SetAsFloat(777); // unknown layout: nothing happens
    use.ExecSQL();

    const QString port =
        QStringLiteral("begin korva_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca("
                       ":p_id_parametro_balanca_item, :p_porta); end;");
    const QString read = QStringLiteral(
        "SELECT porta FROM korva_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 1");
    exec(port, {{QStringLiteral("p_id_parametro_balanca_item"), 1.0},
                {QStringLiteral("p_porta"), QStringLiteral(" COM7 ")}});
    QCOMPARE(value(read).toString(), QStringLiteral("COM7"));
    exec(port, {{QStringLiteral("p_id_parametro_balanca_item"), 1.0},
                {QStringLiteral("p_porta"), QStringLiteral("  ")}});
    QCOMPARE(value(read).toString(), QStringLiteral("COM7"));
    exec(port, {{QStringLiteral("p_id_parametro_balanca_item"), 1.0},
                {QStringLiteral("p_porta"), QStringLiteral("/dev/ttyS0")}});
}

void TestStoredUnits::lotLedger() {
    const QString incluir =
        QStringLiteral("BEGIN korva_pcp.pkg_conta_corrente_lote.incluir(:id, NULL, NULL, NULL, "
                       "NULL, NULL, 1001, 101, "
                       "'00000900001', TRUNC(SYSDATE), 19.54, :id, 10, 'PRD', NULL, :es, 0); END;");
    exec(incluir, {{QStringLiteral("id"), 900}, {QStringLiteral("es"), QStringLiteral("S")}});
    exec(incluir, {{QStringLiteral("id"), 900}, {QStringLiteral("es"), QStringLiteral("s")}});
    Query rows;
    rows.SetSQL(
        QStringLiteral("SELECT * FROM korva_pcp.conta_corrente_lote WHERE id_lote_entrada = 900 "
                       "ORDER BY id_conta_corrente_lote"));
    rows.Open();
    QCOMPARE(rows.RecordCount(), 2);
    QCOMPARE(rows.FieldByName(QStringLiteral("ENTRADA_SAIDA")).AsString(), QStringLiteral("S"));
    QCOMPARE(rows.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsString(),
             QStringLiteral("00000900001"));
    QCOMPARE(rows.FieldByName(QStringLiteral("PESO")).AsFloat(), 19.54);
    QCOMPARE(rows.FieldByName(QStringLiteral("ID_LOTE_ORIGEM")).AsInteger(), 900);
    QCOMPARE(rows.FieldByName(QStringLiteral("USUARIO_CRIACAO")).AsString(),
             QStringLiteral("KORVA"));

    QVERIFY(errorOf(incluir, {{QStringLiteral("id"), QVariant()},
                              {QStringLiteral("es"), QStringLiteral("S")}})
                .startsWith(QStringLiteral("ORA-20001")));
    QVERIFY(
        errorOf(incluir, {{QStringLiteral("id"), 900}, {QStringLiteral("es"), QStringLiteral("X")}})
            .startsWith(QStringLiteral("ORA-20002")));

    // undoing a reprocessing removes exactly the latest entry of today
    exec(QStringLiteral(
             "BEGIN UPDATE KORVA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = 0 "
             "WHERE ID_LOTE_ENTRADA = :id_lote_entrada; DELETE FROM korva_pcp.conta_corrente_lote "
             "WHERE id_conta_corrente_lote = (SELECT MAX(c.id_conta_corrente_lote) FROM "
             "korva_pcp.conta_corrente_lote c WHERE c.id_lote_entrada = :id_lote_entrada AND "
             "c.data_criacao BETWEEN trunc(SYSDATE) AND trunc(SYSDATE)+0.99999); END;"),
         {{QStringLiteral("id_lote_entrada"), 900}});
    QCOMPARE(
        value(QStringLiteral(
                  "SELECT COUNT(1) FROM korva_pcp.conta_corrente_lote WHERE id_lote_entrada = 900"))
            .toInt(),
        1);
    exec(QStringLiteral("DELETE korva_pcp.conta_corrente_lote WHERE id_lote_entrada = 900"));
}

void TestStoredUnits::boxDeletionRecordsTheReason() {
    const QString box =
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso) "
                       "VALUES (:id, :numero, 10)");
    exec(box, {{QStringLiteral("id"), 9801}, {QStringLiteral("numero"), QStringLiteral("CX9801")}});
    exec(box, {{QStringLiteral("id"), 9802}, {QStringLiteral("numero"), QStringLiteral("CX9802")}});

    exec(QStringLiteral(
             "BEGIN korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 1; "
             "korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :motivo; "
             "delete from korva_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada; "
             "korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 0; END;"),
         {{QStringLiteral("motivo"), QStringLiteral("04-Falha na impressão")},
          {QStringLiteral("id_lote_entrada"), 9801}});
    exec(QStringLiteral(
        "DELETE korva_pcp.lote_entrada WHERE id_lote_entrada = 9802")); // any other removal

    Query removed;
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
    QVERIFY(removed.FieldByName(QStringLiteral("MOTIVO")).IsNull());
}

void TestStoredUnits::secondCopyTakesItsKeyFromTheSequence() {
    const QString copy = QStringLiteral(
        "INSERT INTO korva_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, estacao) "
        "VALUES (900, 1, 'DEMO-ESTACAO')");
    exec(copy);
    exec(copy);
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
    exec(QStringLiteral("DELETE korva_pcp.segunda_via WHERE id_lote_entrada = 900"));
}

void TestStoredUnits::orderState_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("periods"); // situacao codes in time order
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("code");
    QTest::newRow("no history") << 9201 << QStringList{} << "Não Iniciada"
                                << "";
    QTest::newRow("producing") << 9202 << QStringList{"S"} << "Iniciada"
                               << "S";
    QTest::newRow("stopped after producing") << 9203 << QStringList{"S", "P"} << "Parada"
                                             << "P";
    QTest::newRow("adjusting after a stop") << 9204 << QStringList{"P", "A"} << "Iniciada"
                                            << "A";
    QTest::newRow("finished") << 9205 << QStringList{"S", "P", "S", "F"} << "Finalizada"
                              << "F";
    QTest::newRow("unknown order") << 9299 << QStringList{} << ""
                                   << "";
}

void TestStoredUnits::orderState() {
    QFETCH(int, order);
    QFETCH(QStringList, periods);
    QFETCH(QString, state);
    QFETCH(QString, code);
    if (order != 9299)
        exec(QStringLiteral("INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                            "id_linha_producao) "
                            "VALUES (:id, 1, 1)"),
             {{QStringLiteral("id"), order}});
    for (int i = 0; i < periods.size(); ++i) {
        // the last two periods start at the same moment: the later id wins
        const int minutes = qMin(i, qMax(0, int(periods.size()) - 2));
        exec(QStringLiteral(
                 "INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
                 "id_tabela_pcp, situacao, data_inicio) VALUES "
                 "(korva_pcp.sq_historico_horas_tabela_pcp.NEXTVAL, :id, :s, TRUNC(SYSDATE) + :m / "
                 "1440)"),
             {{QStringLiteral("id"), order},
              {QStringLiteral("s"), periods.at(i)},
              {QStringLiteral("m"), minutes}});
    }
    QCOMPARE(value(QStringLiteral(
                       "select substr(korva_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp("
                       ":id_tabela_pcp),1,30) situacao from dual"),
                   {{QStringLiteral("id_tabela_pcp"), order}})
                 .toString(),
             state);
    QCOMPARE(value(QStringLiteral(
                       "select KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(:id) "
                       "from dual"),
                   {{QStringLiteral("id"), order}})
                 .toString(),
             code);
}

void TestStoredUnits::orderVisibleInShift_data() {
    QTest::addColumn<double>("clock");   // server time of day, hours
    QTest::addColumn<QVariant>("shift"); // (start, end) hours, or Null for no shift
    QTest::addColumn<int>("line");       // line passed by the caller
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QVariant>("visible");
    using P = QPair<double, double>;
    QTest::newRow("no shift") << 10.0 << QVariant() << 1 << "I" << QVariant(1);
    QTest::newRow("inside the shift")
        << 10.0 << QVariant::fromValue(P(6, 14)) << 1 << "I" << QVariant(1);
    QTest::newRow("near the shift's end")
        << 13.9 << QVariant::fromValue(P(6, 14)) << 1 << "I" << QVariant(1);
    QTest::newRow("outside the shift")
        << 15.0 << QVariant::fromValue(P(6, 14)) << 1 << "I" << QVariant(0);
    QTest::newRow("night shift after midnight")
        << 2.0 << QVariant::fromValue(P(22, 6)) << 1 << "I" << QVariant(1);
    QTest::newRow("night shift, daytime")
        << 12.0 << QVariant::fromValue(P(22, 6)) << 1 << "I" << QVariant(0);
    QTest::newRow("order of another line") << 10.0 << QVariant() << 2 << "I" << QVariant(0);
    QTest::newRow("other mode ignores the shift")
        << 15.0 << QVariant::fromValue(P(6, 14)) << 1 << "C" << QVariant(1);
}

void TestStoredUnits::orderVisibleInShift() {
    QFETCH(double, clock);
    QFETCH(QVariant, shift);
    QFETCH(int, line);
    QFETCH(QString, mode);
    QFETCH(QVariant, visible);
    static int next = 9300;
    const int order = ++next;
    if (!shift.isNull()) {
        const auto hours = shift.value<QPair<double, double>>();
        exec(QStringLiteral("INSERT INTO korva_pcp.turno (id_turno, hora_inicio, hora_fim) "
                            "VALUES (:id, TRUNC(SYSDATE) + :ini / 24, TRUNC(SYSDATE) + :fim / 24)"),
             {{QStringLiteral("id"), order},
              {QStringLiteral("ini"), hours.first},
              {QStringLiteral("fim"), hours.second}});
    }
    exec(QStringLiteral("INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                        "id_linha_producao, id_turno) "
                        "VALUES (:id, 1, 1, :turno)"),
         {{QStringLiteral("id"), order},
          {QStringLiteral("turno"), shift.isNull() ? QVariant() : QVariant(order)}});

    const double now = nowDateTimeNumber();
    engine::setClockOffset(plant_->session(), std::floor(now) + clock / 24 - now);
    const QVariant result = value(
        QStringLiteral(
            "select korva_pcp.pkg_linha_producao.visualizaOpTurno(:op, :linha, :modo) from dual"),
        {{QStringLiteral("op"), order},
         {QStringLiteral("linha"), line},
         {QStringLiteral("modo"), mode}});
    engine::setClockOffset(plant_->session(), 0);
    QCOMPARE(result.toInt(), visible.toInt());
    QVERIFY(
        value(QStringLiteral(
                  "select korva_pcp.pkg_linha_producao.visualizaOpTurno(9399, 1, 'I') from dual"))
            .isNull());
}

void TestStoredUnits::lotLabel_data() {
    QTest::addColumn<QVariant>("sequence");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("label");
    QTest::newRow("default format") << QVariant(7) << "4001"
                                    << ""
                                    << "20261215-004001-007";
    QTest::newRow("destination format") << QVariant(12) << "4001"
                                        << "DDMMAA/SSS"
                                        << "151226/012";
    QTest::newRow("day of year and literal") << QVariant(3) << "4001"
                                             << "\"L\"AAJJJ-SS"
                                             << "L26349-03";
    QTest::newRow("longer values kept whole") << QVariant(1234) << "123456789"
                                              << "PPP.SS"
                                              << "123456789.1234";
    QTest::newRow("no sequence") << QVariant() << "4001"
                                 << "SSS"
                                 << "";
}

void TestStoredUnits::lotLabel() {
    QFETCH(QVariant, sequence);
    QFETCH(QString, product);
    QFETCH(QString, format);
    QFETCH(QString, label);
    const QVariant result =
        value(QStringLiteral("SELECT KORVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(:data_lote, "
                             ":codigo, :seq, :formato) FROM DUAL"),
              {{QStringLiteral("data_lote"),
                toDateTimeNumber(QDateTime(QDate(2026, 12, 15), QTime(14, 30)))},
               {QStringLiteral("codigo"), product.toLongLong()},
               {QStringLiteral("seq"), sequence},
               {QStringLiteral("formato"), format}});
    QCOMPARE(result.toString(), label);
}

void TestStoredUnits::grossTare_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<double>("net");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("orderTare");
    QTest::addColumn<QVariant>("gross");
    QTest::newRow("box tare") << 1001 << 0.0 << 12 << 1 << 0.0 << QVariant(0.8);
    QTest::newRow("order tare replaces the box") << 1001 << 0.0 << 12 << 1 << 1.5 << QVariant(1.5);
    QTest::newRow("net weight added") << 1001 << 20.0 << 12 << 1 << 0.0 << QVariant(20.8);
    QTest::newRow("pieces wrapped one by one") << 1003 << 0.0 << 12 << 1 << 0.0 << QVariant(1.44);
    QTest::newRow("two boxes") << 1003 << 0.0 << 12 << 2 << 0.0 << QVariant(2.64);
    QTest::newRow("inner packs") << 9401 << 0.0 << 0 << 1 << 0.0 << QVariant(1.0);
    QTest::newRow("unknown product") << 9499 << 0.0 << 1 << 1 << 0.0 << QVariant();
}

void TestStoredUnits::grossTare() {
    QFETCH(int, product);
    QFETCH(double, net);
    QFETCH(int, pieces);
    QFETCH(int, boxes);
    QFETCH(double, orderTare);
    QFETCH(QVariant, gross);
    if (product == 9401 &&
        value(QStringLiteral(
                  "SELECT COUNT(1) FROM korva_ven.produto WHERE sequencial_produto = 9401"))
                .toInt() == 0) {
        exec(QStringLiteral("INSERT INTO korva_ven.embalagem (id_embalagem, peso, "
                            "peso_embalagem_coletiva) VALUES (94, 0.8, 0.05)"));
        exec(QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                            "descricao, id_embalagem, "
                            "embalagem_coletiva, quantidade_embalagem) VALUES (9401, 94010, 'EM "
                            "PACOTES', 94, 1, 4)"));
    }
    const QVariant result = value(
        QStringLiteral("SELECT korva_ven.peso_bruto_produto(:p, :liq, :pc, :cx, :tara) FROM DUAL"),
        {{QStringLiteral("p"), product},
         {QStringLiteral("liq"), net},
         {QStringLiteral("pc"), pieces},
         {QStringLiteral("cx"), boxes},
         {QStringLiteral("tara"), orderTare}});
    QCOMPARE(result.isNull(), gross.isNull());
    if (!gross.isNull())
        QCOMPARE(result.toDouble(), gross.toDouble());
}

// The units' catalogue that the engine writes on every connection it installs the dialect on:
// another copy of the engine in the process (the plug-in's) knows the units by it and runs them
// through the connection, with their results and errors.
void TestStoredUnits::catalogueOnTheConnection() {
    using db::engine::StoredUnit;
    PlantFixture plant;
    db::engine::Session& session = plant.session();
    const db::engine::UnitRegistry& compiled = db::engine::compiledUnits();
    const db::engine::UnitRegistry catalogue = db::engine::readUnitCatalogue(plant.handle());
    QVERIFY(!compiled.units().isEmpty());
    QCOMPARE(catalogue.units().size(), compiled.units().size());
    for (const StoredUnit& unit : compiled.units()) {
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
    QVERIFY(setEmpresa->body(session, {7}).isNull());
    QCOMPARE(getEmpresa->body(session, {}).toDouble(), 7.0);
    QCOMPARE(
        session.scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).toDouble(),
        7.0);
    // The unit's error reaches the caller as the server gives it.
    try {
        setEmpresa->body(session, {QVariant()});
        QFAIL("SET_EMPRESA without a company was accepted");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("ORA-20000: Empresa não informada.")),
                 qPrintable(e.message()));
    }

    // A connection without the dialect has no catalogue.
    sqlite3* plain = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &plain), SQLITE_OK);
    QVERIFY(db::engine::readUnitCatalogue(plain).units().isEmpty());
    sqlite3_close(plain);
}

QTEST_GUILESS_MAIN(TestStoredUnits)
#include "test_stored_units.moc"
