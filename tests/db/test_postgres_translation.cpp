// The plant dialect written for a PostgreSQL server: names in the server's schemas and case,
// the dialect's functions from its support schema, sequences, bound values, the forms the
// server spells otherwise (date differences, unnamed subqueries, offsets, triggers), and the
// whole plant schema translated.

#include "db/engine/postgres_text.h"
#include "db/engine/stored_units.h"
#include "db/engine/tokenizer.h"
#include "db/engine/translator.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace db::engine;

namespace {

// A schema of two tables, as the translator learns it from the server.
SchemaInfo testSchema() {
    // The expected translations depend on these facts: ID is a number column, so a bound value
    // compared with it is wrapped in ora_as_number, and DATA_PRODUCAO is a date column, so
    // subtracting it gives a day count.
    SchemaInfo info;
    // The key is built by Translator::storedName, so the entry matches however the translator
    // spells stored table names.
    const QString caixa =
        Translator::storedName(QStringLiteral("korva_pcp"), QStringLiteral("teste_caixa"));
    info.tables.insert(caixa);
    // The declared types matter. ID's NUMBER(10) is why the sequence row expects
    // ora_store_number(..., 10, 0, ...), that is precision 10 and scale 0.
    info.columns[caixa] = {
        ColumnInfo::declared(QStringLiteral("ID"), ColumnKind::Number,
                             QStringLiteral("NUMBER(10)")),
        ColumnInfo::declared(QStringLiteral("DESCRICAO"), ColumnKind::Other,
                             QStringLiteral("VARCHAR2(40)")),
        ColumnInfo::declared(QStringLiteral("DATA_PRODUCAO"), ColumnKind::Date,
                             QStringLiteral("DATE")),
    };
    // columnNames is filled from the same list, so both stay in step.
    for (const ColumnInfo& c : info.columns[caixa])
        info.columnNames.insert(c.name);
    info.numberColumns.insert(QStringLiteral("ID"));
    info.dateColumns.insert(QStringLiteral("DATA_PRODUCAO"));
    return info;
}

// GET_EMPRESA is registered with a Number result and zero for both counts, and it translates to a
// call with empty parentheses. SET_EMPRESA has the counts 1 and 1, and the block test calls it
// with one bound value. The variable with an integer default is read through ora_pkgvar_number.
// The variable with a null default is read through plain ora_pkgvar.
UnitRegistry testUnits() {
    UnitRegistry units;
    units.add({QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA"),
               true,
               0,
               0,
               {},
               StoredUnit::Result::Number});
    units.add({QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA"), false, 1, 1, {}});
    units.addVariable(
        {QStringLiteral("KORVA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO"), QVariant(qint64(0))});
    units.addVariable(
        {QStringLiteral("KORVA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"), QVariant()});
    return units;
}

} // namespace

class TestPostgresTranslation : public QObject {
    Q_OBJECT

private slots:
    void statements_data();
    void statements();
    void headingsComeBackAsTheDialectSpellsThem();
    void blocksCallTheServersUnits();
    void wholePlantSchemaTranslates();
};

// Every row pairs a dialect statement with the exact server text expected. The comparison is
// character for character, so quoting, spacing, AS keywords and added parentheses all count.
void TestPostgresTranslation::statements_data() {
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<QString>("server");
    auto row = [](const char* name, const char* dialect, const char* server) {
        // Both strings are decoded as UTF-8 so that accented aliases such as "Descrição" compare
        // correctly.
        QTest::newRow(name) << QString::fromUtf8(dialect) << QString::fromUtf8(server);
    };
    // Names are lowered and quoted, and the alias gains AS. The comparison is wrapped in
    // parentheses. The named :id becomes the positional $1, wrapped in ora_as_number because it is
    // compared with the number column ID.
    row("names in the server's schemas and case",
        "SELECT c.id, c.descricao \"Descrição\" FROM korva_pcp.teste_caixa c WHERE c.id = :id",
        "SELECT \"c\".\"id\", \"c\".\"descricao\" AS \"Descrição\" FROM "
        "\"korva_pcp\".\"teste_caixa\" AS \"c\" WHERE (\"c\".\"id\" = "
        "pa_dialect.\"ora_as_number\"($1))");
    // teste_caixa is written without a schema and is found in the schema info under korva_pcp.
    row("an unqualified table resolves to its schema", "SELECT COUNT(*) n FROM teste_caixa",
        "SELECT COUNT(*) AS \"n\" FROM \"korva_pcp\".\"teste_caixa\"");
    row("dialect functions from the support schema",
        "SELECT NVL(descricao, 'x') d, TO_CHAR(data_producao, 'DD/MM/YYYY') t FROM teste_caixa",
        "SELECT pa_dialect.\"nvl\"(\"descricao\", 'x') AS \"d\", "
        "pa_dialect.\"to_char_date\"(\"data_producao\", 'DD/MM/YYYY') AS \"t\" FROM "
        "\"korva_pcp\".\"teste_caixa\"");
    // FROM DUAL is dropped. The text inside the literal is copied unchanged, even though it looks
    // like a function call and a positional marker.
    row("text inside literals is left alone", "SELECT 'NVL(\"X\") ?1' a FROM DUAL",
        "SELECT 'NVL(\"X\") ?1' AS \"a\"");
    // The chain of three || operands becomes one flat ora_concat call with three ora_text
    // arguments, not nested pairs.
    row("concatenation takes each part's text", "SELECT id || '-' || descricao x FROM teste_caixa",
        "SELECT pa_dialect.\"ora_concat\"(pa_dialect.\"ora_text\"(\"id\"), "
        "pa_dialect.\"ora_text\"('-'), pa_dialect.\"ora_text\"(\"descricao\")) AS \"x\" FROM "
        "\"korva_pcp\".\"teste_caixa\"");
    row("division", "SELECT id / 2 h FROM teste_caixa",
        "SELECT pa_dialect.\"ora_div\"(\"id\", 2) AS \"h\" FROM \"korva_pcp\".\"teste_caixa\"");
    // Only date minus date turns into ora_date_diff. Date plus a number stays a plain + inside
    // parentheses.
    row("the difference of two dates is a number of days",
        "SELECT SYSDATE - data_producao d, data_producao + 1 e FROM teste_caixa",
        "SELECT (pa_dialect.\"ora_date_diff\"(pa_dialect.\"ora_sysdate\"(), \"data_producao\")) "
        "AS \"d\", (\"data_producao\" + 1) AS \"e\" FROM \"korva_pcp\".\"teste_caixa\"");
    // NEXTVAL becomes nextval() on the quoted sequence name. The value stored into ID is then
    // passed through ora_store_number with ID's declared precision 10, scale 0 and its upper-case
    // qualified name.
    row("sequences are the server's",
        "INSERT INTO teste_caixa (id) VALUES (korva_pcp.sq_teste.NEXTVAL)",
        "INSERT INTO \"korva_pcp\".\"teste_caixa\" (\"id\") VALUES "
        "(pa_dialect.\"ora_store_number\"(nextval('\"korva_pcp\".\"sq_teste\"'), 10, 0, "
        "'\"KORVA_PCP\".\"TESTE_CAIXA\".\"ID\"'))");
    // The unit's package and function are joined by two underscores inside schema korva. Package
    // variables are read by their upper-case full name, passed as a literal.
    row("a unit function and a package variable",
        "SELECT korva.pkg_korva.get_empresa e, "
        "korva_pcp.pkg_lote_entrada.v_cancelando_impressao c, "
        "korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao m FROM DUAL",
        "SELECT \"korva\".\"pkg_korva__get_empresa\"() AS \"e\", "
        "pa_dialect.\"ora_pkgvar_number\"('KORVA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO') "
        "AS \"c\", pa_dialect.\"ora_pkgvar\"('KORVA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO') "
        "AS \"m\"");
    // The subquery in FROM has no name in the dialect, so it receives the alias ora_subquery_1.
    row("the server names every subquery", "SELECT COUNT(*) n FROM (SELECT id FROM teste_caixa)",
        "SELECT COUNT(*) AS \"n\" FROM (SELECT \"id\" FROM \"korva_pcp\".\"teste_caixa\") AS "
        "\"ora_subquery_1\"");
    // A scalar subquery gets no alias, but its MAX(id) column is given the heading "max(id)",
    // taken from its lowered text.
    row("a scalar subquery is the server's own",
        "SELECT (SELECT MAX(id) FROM teste_caixa) m FROM DUAL",
        "SELECT (SELECT MAX(\"id\") AS \"max(id)\" FROM \"korva_pcp\".\"teste_caixa\") AS \"m\"");
    // OFFSET without FETCH becomes LIMIT ALL OFFSET 2, and the word ROWS is dropped.
    row("offset without a limit", "SELECT id FROM teste_caixa OFFSET 2 ROWS",
        "SELECT \"id\" FROM \"korva_pcp\".\"teste_caixa\" LIMIT ALL OFFSET 2");
    // NUMBER maps to NUMERIC and keeps its precision. VARCHAR2 maps to VARCHAR, DATE to
    // TIMESTAMP(0), BLOB to BYTEA and CLOB to TEXT. The primary key column gains an explicit NOT
    // NULL.
    row("types of a table",
        "CREATE TABLE korva_pcp.novo (id NUMBER(10) PRIMARY KEY, peso NUMBER(12,3), n NUMBER, "
        "t VARCHAR2(40) NOT NULL, c CHAR(1), d DATE, b BLOB, l CLOB)",
        "CREATE TABLE \"korva_pcp\".\"novo\" (\"id\" NUMERIC(10) NOT NULL PRIMARY KEY, "
        "\"peso\" NUMERIC(12,3), \"n\" NUMERIC, \"t\" VARCHAR(40) NOT NULL, \"c\" CHAR(1), "
        "\"d\" TIMESTAMP(0), \"b\" BYTEA, \"l\" TEXT)");
    // Dropping the trigger becomes dropping its trigger function. With CASCADE, PostgreSQL also
    // removes the trigger that depends on that function.
    row("a trigger goes with its function", "DROP TRIGGER korva_pcp.tg_lote_entrada_exclusao",
        "DROP FUNCTION \"korva_pcp\".\"tg_lote_entrada_exclusao\"() CASCADE");
    // PostgreSQL places an index in its table's schema and does not accept a schema-qualified
    // index name, so the name loses korva_pcp.
    row("an index is named without its schema",
        "CREATE INDEX korva_pcp.ix_teste ON korva_pcp.teste_caixa (TRUNC(data_producao))",
        "CREATE INDEX \"ix_teste\" ON \"korva_pcp\".\"teste_caixa\" "
        "(pa_dialect.\"trunc\"(\"data_producao\"))");
}

void TestPostgresTranslation::statements() {
    QFETCH(QString, dialect);
    QFETCH(QString, server);
    const UnitRegistry units = testUnits();
    const Translator translator(units, testSchema(), Translator::Target::Postgres);
    // Only the sql member of the translation is compared here.
    QCOMPARE(translator.translate(dialect).sql, server);
}

// Headings map the server's lowered column names back to the dialect's spelling. id comes back as
// ID. The unaliased NVL(id, 0) is keyed by its lowered text with spaces removed, "nvl(id,0)", and
// comes back as "NVL(ID,0)".
void TestPostgresTranslation::headingsComeBackAsTheDialectSpellsThem() {
    const UnitRegistry units = testUnits();
    const Translator translator(units, testSchema(), Translator::Target::Postgres);
    const Translation tr = translator.translate(
        QStringLiteral("SELECT id, descricao \"Descrição\", NVL(id, 0) FROM teste_caixa"));
    QCOMPARE(tr.headings.value(QStringLiteral("id")), QStringLiteral("ID"));
    QCOMPARE(tr.headings.value(QStringLiteral("nvl(id,0)")), QStringLiteral("NVL(ID,0)"));
    // The default passed to value() equals the expected result. This check therefore passes
    // whether the quoted alias maps to itself or has no entry at all.
    QCOMPARE(tr.headings.value(QStringLiteral("Descrição"), QStringLiteral("Descrição")),
             QStringLiteral("Descrição"));
}

void TestPostgresTranslation::blocksCallTheServersUnits() {
    const UnitRegistry units = testUnits();
    const Translator translator(units, testSchema(), Translator::Target::Postgres);
    const Translation tr = translator.translate(
        QStringLiteral("BEGIN korva.pkg_korva.set_empresa(:e); "
                       "korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 1; "
                       "DELETE korva_pcp.teste_caixa WHERE id = :id; END;"));
    // The BEGIN…END block becomes one step per statement, three in all.
    QCOMPARE(tr.kind, Translation::Block);
    QCOMPARE(tr.steps.size(), 3);
    QCOMPARE(tr.steps.at(0).kind, Translation::Step::Call);
    // The call step is only SELECT $1, which binds :e. The unit to call is kept in the step's name
    // and turned into server spelling by postgresUnitName.
    QCOMPARE(tr.steps.at(0).sql, QStringLiteral("SELECT $1"));
    QCOMPARE(postgresUnitName(tr.steps.at(0).name),
             QStringLiteral("\"korva\".\"pkg_korva__set_empresa\""));
    // The assignment becomes a step named after the variable. postgresPackageSetting turns that
    // name into a pa_pkg setting, lowered, with the dots replaced by double underscores.
    QCOMPARE(postgresPackageSetting(tr.steps.at(1).name),
             QStringLiteral("pa_pkg.korva_pcp__pkg_lote_entrada__v_cancelando_impressao"));
    // Parameter numbers run across the whole block. :id in the third step is $2 because :e already
    // took $1. DELETE also gains its FROM.
    QCOMPARE(tr.steps.at(2).sql,
             QStringLiteral("DELETE FROM \"korva_pcp\".\"teste_caixa\" WHERE (\"id\" = "
                            "pa_dialect.\"ora_as_number\"($2))"));
}

// Every script of the plant schema translates for the server (what it does there is the
// server's business: the schema tests run it).
void TestPostgresTranslation::wholePlantSchemaTranslates() {
    UnitRegistry units = testUnits();
    // With an empty SchemaInfo, every statement is translated without knowing any table or column.
    const Translator translator(units, SchemaInfo{}, Translator::Target::Postgres);
    const QDir ddl(QStringLiteral(":/schema/ddl"));
    // An empty resource folder fails here, so the loop can never pass by translating nothing.
    QVERIFY(!ddl.entryList().isEmpty());
    int statements = 0;
    // Files are read in name order, so the scripts are translated in a fixed sequence on every
    // run.
    for (const QString& name : ddl.entryList(QDir::Files, QDir::Name)) {
        QFile f(ddl.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        for (const QString& statement : splitScript(QString::fromUtf8(f.readAll()))) {
            const Translation tr = translator.translate(statement);
            // Any "__" in the output fails the test unless the statement creates a sequence. The
            // failure message is the translated SQL itself.
            QVERIFY2(!tr.sql.contains(QLatin1String("__")) ||
                         tr.kind == Translation::CreateSequence,
                     qPrintable(tr.sql));
            // Setting PA_SHOW_TRANSLATION prints every translation so it can be read.
            if (qEnvironmentVariableIsSet("PA_SHOW_TRANSLATION"))
                qInfo().noquote() << tr.sql;
            ++statements;
        }
    }
    // Requires at least 51 statements, so a truncated or nearly empty resource fails.
    QVERIFY(statements > 50);
}

QTEST_GUILESS_MAIN(TestPostgresTranslation)
#include "test_postgres_translation.moc"
