// The ZPL template engine on a demo plant: the placeholder filling, the layout row's checks and
// their messages in their order, the parameter check and binding, and the labels of every row.

#include "common/app_error.h"
#include "label_printer_listener.h"
#include "labels/zpl_engine.h"
#include "plant_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Colunas = QList<ColunaEtiqueta>;
// Checks the ZPL label engine against a demo plant database. PreencheModelo's placeholder filling
// is tested from data rows. ImprimeEtiquetaZPL is tested on layout 90, which Layout writes into
// korva_ven.layout_exp; the port is either a LabelPrinterListener, whose jobs are collected, or a
// plain file path. Each test gets a fresh PlantDatabase from init, which also selects company 1,
// and cleanup drops it. Errors are compared by their what() text through Message, and LayoutUsed
// reads back whether printing stamped the layout. Colunas is registered as a metatype so that data
// rows can carry column lists.
Q_DECLARE_METATYPE(Colunas)

class TestZplEngine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void preencheModelo_data();
    void preencheModelo();
    void layoutChecks_data();
    void layoutChecks();
    void everyRowPrintsOneLabel_data();
    void everyRowPrintsOneLabel();
    void resolutionWithoutTemplateSendsNothing();
    void workstationWithoutRowUses203Dpi();
    void parameterNotProvided();
    void parameterOfTheWrongType();
    void demoLayoutFilled();

private:
    // Writes layout 90 with the given columns.
    static void Layout(const QVariant& sql, const QVariant& t203, const QVariant& t300,
                       const QVariant& t600, int novoLayout = 1) {
        // Binds every column as a parameter, so a null QVariant stores NULL and blank text stores
        // blank text, which lets layoutChecks reach each case. novo_layout defaults to 1 because 0
        // makes the engine report the layout as not found.
        PlantDatabase::Exec(
            QStringLiteral("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, "
                           "novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, "
                           "layout_etiqueta_600dpi) VALUES (90, 'TESTE', :NOVO, :SQL, :T203, "
                           ":T300, :T600)"),
            {{QStringLiteral("NOVO"), novoLayout},
             {QStringLiteral("SQL"), sql},
             {QStringLiteral("T203"), t203},
             {QStringLiteral("T300"), t300},
             {QStringLiteral("T600"), t600}});
    }
    // Returns true once printing has set data_utilizacao on layout 90. A null value means the
    // engine never marked the layout as used.
    static bool LayoutUsed() {
        return !PlantDatabase::Scalar(
                    QStringLiteral("SELECT data_utilizacao FROM "
                                   "korva_ven.layout_exp WHERE id_layout_exp = 90"))
                    .isNull();
    }
    // Runs fn and returns the text of any std::exception it throws, or an empty string if it
    // returns normally. An expected empty message therefore means the call succeeded.
    static QString Message(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            // The message is decoded as UTF-8 so that the accented expected messages can match.
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    // The database is rebuilt for each test. none is an empty parameter list for layouts whose
    // queries bind nothing.
    std::unique_ptr<PlantDatabase> plant;
    TParametrosEtiquetaList none;
};

void TestZplEngine::init() {
    plant = std::make_unique<PlantDatabase>();
    // Selects company 1 in the session before any layout is written or printed.
    PlantDatabase::Exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
}

void TestZplEngine::cleanup() {
    plant.reset();
}

void TestZplEngine::preencheModelo_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<Colunas>("colunas");
    QTest::addColumn<QString>("esperado");
    const Colunas peso{{QStringLiteral("PESO"), QStringLiteral("12,5")}};
    QTest::newRow("twice in upper case")
        << QStringLiteral("<<PESO>>|<<PESO>>") << peso << QStringLiteral("12,5|12,5");
    // Matching is case-sensitive, so a lower-case placeholder on its own is left as it is.
    QTest::newRow("only in lower case")
        << QStringLiteral("<<peso>>") << peso << QStringLiteral("<<peso>>");
    // The same lower-case placeholder is filled when an upper-case one is also present. This row
    // pins that behaviour: both halves become 12,5.
    QTest::newRow("upper case lets lower case be filled too")
        << QStringLiteral("<<peso>>|<<PESO>>") << peso << QStringLiteral("12,5|12,5");
    // Columns are applied in list order to the text as it changes. A's value brings in <<B>>,
    // which B then fills, giving x2y.
    QTest::newRow("value holding a later placeholder")
        << QStringLiteral("<<A>>") << Colunas{{"A", "x<<B>>y"}, {"B", "2"}}
        << QStringLiteral("x2y");
    // The reverse order is not filled. B inserts <<A>> only after A has been handled, so <<A>>
    // remains.
    QTest::newRow("value holding an earlier placeholder")
        << QStringLiteral("<<B>>") << Colunas{{"A", "1"}, {"B", "<<A>>"}}
        << QStringLiteral("<<A>>");
    // A placeholder that matches no column is kept literally, not removed.
    QTest::newRow("placeholder of no column stays")
        << QStringLiteral("^FD<<NADA>>^FS") << peso << QStringLiteral("^FD<<NADA>>^FS");
    // The UNICODE prefix reads the column value as hexadecimal and turns it into characters. This
    // row expects e700e300 to become çã.
    QTest::newRow("unicode from hexadecimal")
        << QStringLiteral("<<UNICODE NOME>>") << Colunas{{"NOME", "e700e300"}}
        << QStringLiteral("çã");
    // The plain placeholder receives the raw hex text and the UNICODE one receives the converted
    // text, so the single column 4100 yields 4100/A.
    QTest::newRow("plain before unicode of the same column")
        << QStringLiteral("<<N>>/<<UNICODE N>>") << Colunas{{"N", "4100"}}
        << QStringLiteral("4100/A");
    // The UNICODE prefix is itself case-sensitive.
    QTest::newRow("unicode in lower case not filled")
        << QStringLiteral("<<unicode N>>") << Colunas{{"N", "4100"}}
        << QStringLiteral("<<unicode N>>");
    // An empty column list returns the template unchanged.
    QTest::newRow("no columns") << QStringLiteral("^XA<<X>>^XZ") << Colunas{}
                                << QStringLiteral("^XA<<X>>^XZ");
}

void TestZplEngine::preencheModelo() {
    QFETCH(QString, modelo);
    QFETCH(Colunas, colunas);
    QFETCH(QString, esperado);
    QCOMPARE(PreencheModelo(modelo, colunas), esperado);
}

void TestZplEngine::layoutChecks_data() {
    QTest::addColumn<QVariant>("sql");
    QTest::addColumn<QVariant>("t203");
    QTest::addColumn<QVariant>("t300");
    QTest::addColumn<QVariant>("t600");
    QTest::addColumn<int>("novo");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    const QVariant sql = QStringLiteral("SELECT 1 X FROM dual");
    const QVariant z = QStringLiteral("^XA^XZ");
    const QVariant blank = QStringLiteral("  \r\n ");
    const QVariant null;
    const QString vazio =
        QStringLiteral(" do Layout Etiqueta (90) está vazio. Por favor verifique.");
    // With novo_layout 0 the layout counts as missing, even though every field is filled.
    QTest::newRow("old kind is not found")
        << sql << z << z << z << 0 << "1"
        << QStringLiteral("Layout Etiqueta (90) não localizado. Por favor verifique.");
    // The query is checked before any template. With all three templates null, the message still
    // names Comando SQL.
    QTest::newRow("query blank before templates") << blank << null << null << null << 1 << "1"
                                                  << QStringLiteral("O campo Comando SQL") + vazio;
    // A template made only of spaces and line breaks counts as empty, just like a null one.
    QTest::newRow("203 dpi") << sql << blank << z << z << 1 << "1"
                             << QStringLiteral("O campo Código ZPL 203 dpi") + vazio;
    // codigo chooses the resolution: 1 is 203 dpi, 2 is 300 dpi and 3 is 600 dpi. Only the
    // template for the chosen resolution is checked.
    QTest::newRow("300 dpi") << sql << z << null << z << 1 << "2"
                             << QStringLiteral("O campo Código ZPL 300 dpi") + vazio;
    QTest::newRow("600 dpi") << sql << z << z << blank << 1 << "3"
                             << QStringLiteral("O campo Código ZPL 600 dpi") + vazio;
    // With 203 dpi chosen, null 300 and 600 templates do not stop printing.
    QTest::newRow("other templates blank do not matter")
        << sql << z << null << null << 1 << "1" << QString();
}

void TestZplEngine::layoutChecks() {
    QFETCH(QVariant, sql);
    QFETCH(QVariant, t203);
    QFETCH(QVariant, t300);
    QFETCH(QVariant, t600);
    QFETCH(int, novo);
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    Layout(sql, t203, t300, t600, novo);
    LabelPrinterListener printer;
    // Wrapping the call in Message turns a failed check into its text and a successful print into
    // an empty string.
    QCOMPARE(Message([&] { ImprimeEtiquetaZPL(none, printer.url(), {}, 90, codigo); }), mensagem);
    // A failed check must send nothing. A passing one sends exactly one label, for the single row
    // of SELECT 1 X FROM dual.
    QCOMPARE(printer.WaitForJobs(mensagem.isEmpty() ? 1 : 0).size(), mensagem.isEmpty() ? 1 : 0);
}

void TestZplEngine::everyRowPrintsOneLabel_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<QByteArray>>("labels");
    // A query with no rows still succeeds, but it prints nothing and leaves the layout unmarked.
    QTest::newRow("no rows") << QStringLiteral("SELECT 'A' L FROM dual WHERE 1 = 0")
                             << QList<QByteArray>{};
    // Each row becomes its own job, filled from that row's L and ended with CR LF.
    QTest::newRow("three rows") << QStringLiteral("SELECT 'A' L FROM dual UNION ALL SELECT 'B' L "
                                                  "FROM dual UNION ALL SELECT 'C' L FROM dual")
                                << QList<QByteArray>{"^XA^FDA^FS^XZ\r\n", "^XA^FDB^FS^XZ\r\n",
                                                     "^XA^FDC^FS^XZ\r\n"};
}

void TestZplEngine::everyRowPrintsOneLabel() {
    QFETCH(QString, sql);
    QFETCH(QList<QByteArray>, labels);
    // The layout's own query is replaced by the argument.
    Layout(QStringLiteral("SELECT 'X' L FROM dual"), QStringLiteral("^XA^FD<<L>>^FS^XZ"), {}, {});
    LabelPrinterListener printer;
    // A non-empty sql argument replaces the layout's query, so the X row never appears in any
    // label.
    QVERIFY(ImprimeEtiquetaZPL(none, printer.url(), sql, 90, QStringLiteral("1")));
    QCOMPARE(printer.WaitForJobs(int(labels.size())), labels);
    // data_utilizacao is set only when at least one row was printed.
    QCOMPARE(LayoutUsed(), !labels.isEmpty());
}

void TestZplEngine::resolutionWithoutTemplateSendsNothing() {
    // The layout has two rows, templates for 203 and 300 dpi, and no 600 dpi template.
    Layout(QStringLiteral("SELECT 'A' L FROM dual UNION ALL SELECT 'B' L FROM dual"),
           QStringLiteral("^XA<<L>>^XZ"), QStringLiteral("^XA<<L>>^XZ"), {});
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("lp0"));
    // Code 4 matches none of the resolutions checked in layoutChecks. The call still returns true
    // and creates no file at the port path, yet it marks the layout as used.
    QVERIFY(ImprimeEtiquetaZPL(none, port, {}, 90, QStringLiteral("4")));
    QVERIFY(!QFile::exists(port));
    QVERIFY(LayoutUsed());
}

void TestZplEngine::workstationWithoutRowUses203Dpi() {
    // The engine reads the workstation name from ClientName. This name has no workstation row, and
    // with an empty codigo the 203 dpi template is expected.
    qputenv("ClientName", "ESTACAO_SEM_BALANCA");
    Layout(QStringLiteral("SELECT 'A' L FROM dual"), QStringLiteral("^XA203^XZ"),
           QStringLiteral("^XA300^XZ"), {});
    LabelPrinterListener printer;
    ImprimeEtiquetaZPL(none, printer.url(), {}, 90, {});
    // Unset right after the call so that later tests do not inherit the workstation name.
    qunsetenv("ClientName");
    QCOMPARE(printer.WaitForJobs(1), QList<QByteArray>{"^XA203^XZ\r\n"});
}

void TestZplEngine::parameterNotProvided() {
    Layout(QStringLiteral("SELECT :PESO P FROM dual"), QStringLiteral("^XA<<P>>^XZ"), {}, {});
    TParametrosEtiquetaList parametros;
    // The parameter is given in lower case while the query uses :PESO. OUTRO is never bound, and
    // an extra parameter is not treated as an error.
    parametros.Add(QStringLiteral("peso"), db::FieldType::Float, 1.5);
    parametros.Add(QStringLiteral("OUTRO"), db::FieldType::String, QStringLiteral("não usado"));
    LabelPrinterListener printer;
    // The layout's own query finds its parameter whatever its letter case...
    QVERIFY(ImprimeEtiquetaZPL(parametros, printer.url(), {}, 90, QStringLiteral("1")));
    QCOMPARE(printer.WaitForJobs(1).size(), 1);
    // ...and the check applies to a replacing query, before anything is printed.
    QCOMPARE(Message([&] {
                 // TARA is bound in the replacing query but was not provided, which throws before
                 // any job is sent.
                 ImprimeEtiquetaZPL(parametros, printer.url(),
                                    QStringLiteral("SELECT :PESO P, :TARA T FROM dual"), 90,
                                    QStringLiteral("1"));
             }),
             QStringLiteral("Parâmetro (TARA) informado no SQL do Layout de Etiqueta (90) não "
                            "previsto na Rotina de Impressão"));
    // Only the job from the first call is present.
    QCOMPARE(printer.Jobs().size(), 1);
}

void TestZplEngine::parameterOfTheWrongType() {
    Layout(QStringLiteral("SELECT :QTD Q FROM dual"), QStringLiteral("^XA<<Q>>^XZ"), {}, {});
    TParametrosEtiquetaList parametros;
    // This value cannot become an Integer. The message quotes the parameter's name and value.
    parametros.Add(QStringLiteral("QTD"), db::FieldType::Integer, QStringLiteral("doze"));
    QCOMPARE(Message([&] {
                 // Using /dev/null as the port is enough here, because the error comes before
                 // anything is written.
                 ImprimeEtiquetaZPL(parametros, QStringLiteral("/dev/null"), {}, 90,
                                    QStringLiteral("1"));
             }),
             QStringLiteral("Atenção Problemas no parâmetro QTD com valor doze e tipo de dados 3"));
}

// Prints the demo plant's layout 1 rather than layout 90, using the lowest product code found in
// korva_ven.produto.
void TestZplEngine::demoLayoutFilled() {
    // The demo plant's box label with the values a box gives it.
    const QString codigo =
        PlantDatabase::Scalar(QStringLiteral("SELECT MIN(codigo_produto) FROM korva_ven.produto"))
            .toString();
    TParametrosEtiquetaList p;
    p.Add(QStringLiteral("PESO_LIQUIDO"), db::FieldType::Float, 12.345);
    p.Add(QStringLiteral("PESO_BRUTO"), db::FieldType::Float, 13.0);
    p.Add(QStringLiteral("TARA_CAIXA"), db::FieldType::Float, 0.655);
    p.Add(QStringLiteral("DATA_PRODUCAO"), db::FieldType::DateTime, PlantDatabase::Hoje());
    p.Add(QStringLiteral("DATA_VALIDADE"), db::FieldType::DateTime, PlantDatabase::Hoje() + 30);
    p.Add(QStringLiteral("QUANTIDADE"), db::FieldType::Integer, 4);
    p.Add(QStringLiteral("NUMERO_CAIXA"), db::FieldType::String, QStringLiteral("000123"));
    p.Add(QStringLiteral("EMPRESA"), db::FieldType::Integer, 1);
    p.Add(QStringLiteral("ID_IDIOMA"), db::FieldType::Integer, 1);
    p.Add(QStringLiteral("CODIGO_PRODUTO"), db::FieldType::String, codigo);
    LabelPrinterListener printer;
    QVERIFY(ImprimeEtiquetaZPL(p, printer.url(), {}, 1, QStringLiteral("1")));
    const QList<QByteArray> jobs = printer.WaitForJobs(1);
    QCOMPARE(jobs.size(), 1);
    const QString label = QString::fromUtf8(jobs[0]);
    // The absence of << shows that every placeholder in the demo template found a column.
    QVERIFY2(!label.contains(QStringLiteral("<<")), qPrintable(label));
    // The Float 12.345 appears with a comma decimal separator and three decimal places.
    QVERIFY2(label.contains(QStringLiteral("PESO LÍQUIDO:   12,345 KG")), qPrintable(label));
    QVERIFY2(label.contains(QStringLiteral("CAIXA: 000123")), qPrintable(label));
    QVERIFY2(label.contains(QStringLiteral("PRODUTO: ") + codigo), qPrintable(label));
}

QTEST_MAIN(TestZplEngine)
#include "test_zpl_engine.moc"
