/*
 * Tests the error dialog in several cases: a database message turned into the user's wording,
 * technical information copied to the clipboard, the accounting-failure path that lists the
 * recorded inconsistencies and then clears them, the fallback when the handler itself fails, and
 * the inconsistency window with its PDF report. init gives every test its own plant. cleanup drops
 * the plant and removes any installed dialog service and exception handler, so the next test
 * starts plain. Modal windows are checked inside OnModal callbacks, which run while the call that
 * opened the window is still blocked.
 */
#include "common/exception_guard.h"
#include "dialogs/accounting_inconsistency_form.h"
#include "dialogs/dialog_service.h"
#include "dialogs/error_dialog.h"
#include "dialogs/query_table_model.h"
#include "modal_dialog.h"
#include "plant_database.h"
#include "recording_dialogs.h"
#include "required_tool.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// An inconsistency noted by the accounting integration for the session's user.
void addInconsistency(int chave, const QString& especie, const QString& descricao) {
    // Records the inconsistency through the package procedure in a BEGIN…END block, using company
    // 1 and document 'NF 123'.
    PlantDatabase::Exec(
        QStringLiteral("BEGIN korva_fis.pkg_inconsistencia_contabil.adiciona_inconsistencia("
                       "1, SYSDATE, :chave, :especie, 'NF 123', :descricao); END;"),
        {{QStringLiteral("chave"), chave},
         {QStringLiteral("especie"), especie},
         {QStringLiteral("descricao"), descricao}});
}

int count(const QString& table) {
    // The table name is concatenated into the SQL, so only fixed names written in the tests are
    // passed here.
    return PlantDatabase::Scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

QString pdfText(const QString& file) {
    QProcess p;
    // pdftotext runs with -layout and writes to stdout ("-"). The call waits up to 30 seconds and
    // then returns whatever output was produced.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestErrorDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useWidgetDialogsByDefault(); }
    void init() { plant_ = std::make_unique<PlantDatabase>(); }
    void cleanup() {
        plant_.reset();
        DialogService::install(nullptr);
        setExceptionHandler({});
    }

    // The user's wording from the database, the technical message kept, shown modally.
    void translateShowsWording() {
        TF_Erro erro;
        const QString message =
            QStringLiteral("ORA-00001: unique constraint (KORVA_PCP.PK_LOTE_ENTRADA) violated");
        bool shown = false;
        const auto modal1 = OnModal([&](QWidget* w) {
            QCOMPARE(w, &erro);
            // The wording registered for the constraint.
            QCOMPARE(erro.Memo1->toPlainText(), QStringLiteral("Caixa já registrada no estoque."));
            shown = true;
            // The copy action runs first, then SpeedButton1 is clicked. The checks after Translate
            // show that the dialog is hidden by then.
            erro.Copiarinformaestcnicas1->trigger();
            erro.SpeedButton1->click();
        });
        erro.Translate(nullptr, message);
        QVERIFY(shown);
        // The technical message is kept exactly as it was passed in.
        QCOMPARE(erro.sMensagemTecnica, message);
        QCOMPARE(QApplication::clipboard()->text(), erro.InformacoesTecnicas());
        QVERIFY(!erro.isVisible());
    }

    void technicalInformation_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("technical");
        QTest::addColumn<QString>("clipboard");
        // The clipboard text is built as: a heading line, the memo, a blank line, a second heading
        // and the technical text, each ended by CRLF. An empty memo leaves its line blank, which
        // gives three CRLFs in a row.
        QTest::newRow("one line") << "Número inválido."
                                  << "ORA-01722: invalid number"
                                  << "****** Mensagem Exibida ******\r\nNúmero inválido.\r\n\r\n"
                                     "****** Mensagem Técnica ******\r\nORA-01722: invalid "
                                     "number\r\n";
        QTest::newRow("empty memo") << ""
                                    << "x"
                                    << "****** Mensagem Exibida ******\r\n\r\n\r\n"
                                       "****** Mensagem Técnica ******\r\nx\r\n";
    }
    void technicalInformation() {
        QFETCH(QString, memo);
        QFETCH(QString, technical);
        QFETCH(QString, clipboard);
        TF_Erro erro;
        erro.Memo1->setPlainText(memo);
        erro.sMensagemTecnica = technical;
        erro.Copiarinformaestcnicas1Click();
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
    }

    // An accounting failure lists the recorded inconsistencies (never the error dialog) and
    // empties the table afterwards.
    void accountingFailureListsInconsistencies() {
        // The description is 310 characters long, ending in a marker.
        const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral("FIMDOTEXTO");
        addInconsistency(10, QStringLiteral("NFE"), QStringLiteral("Conta não encontrada"));
        addInconsistency(11, QStringLiteral("CTE"), longText);
        TF_Erro erro;
        bool listed = false;
        const auto modal2 = OnModal([&](QWidget* w) {
            auto* form = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w);
            QVERIFY(form);
            QCOMPARE(form->DS_Inconsistencia->rowCount(), 2);
            QCOMPARE(form->L_Total->text(), QStringLiteral("Total:2"));
            listed = true;
            form->close();
        });
        // A message containing CTB_ONLINE takes the accounting path. Once the list is closed, both
        // inconsistency tables are empty and no technical message is kept.
        erro.Translate(nullptr, QStringLiteral("ORA-20100: falha CTB_ONLINE na integração"));
        QVERIFY(listed);
        QCOMPARE(count(QStringLiteral("korva_fis.inconsistencia_contabilizacao")), 0);
        QCOMPARE(count(QStringLiteral("korva_fis.inconsistencia_pendente")), 0);
        QVERIFY(erro.sMensagemTecnica.isEmpty());
    }

    void accountingFailureWithoutRowsShowsNothing() {
        TF_Erro erro;
        bool anything = false;
        // The callback never closes anything; it only records that some modal window appeared.
        const auto modal3 = OnModal([&](QWidget*) { anything = true; });
        // A box would be modal, shown and inspected before Translate returns.
        erro.Translate(nullptr, QStringLiteral("CTB_ONLINE"));
        QVERIFY(!anything);
        QCOMPARE(count(QStringLiteral("korva_fis.inconsistencia_contabilizacao")), 0);
    }

    // A failure of the handler itself never escapes: the guard shows the message being handled
    // and the handler's failure in the plain box.
    void failingTranslateFallsBackToPlainBox() {
        RecordingDialogs dialogs;
        DialogService::install(&dialogs);
        TF_Erro erro;
        setExceptionHandler([&](QObject* s, const QString& m) { erro.Translate(s, m); });
        // With the plant gone, Translate has no "Data_Base" to consult.
        plant_.reset(); // no "Data_Base" any more
        // guarded returns false because its body threw.
        QVERIFY(!guarded([] { throw std::runtime_error("Falha original"); }));
        // Exactly one plain box is shown, and it begins with the original message.
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY(dialogs.texts().first().startsWith(QStringLiteral("Falha original")));
        QVERIFY(!erro.isVisible());
    }

    // The grid cuts the description at 250 characters; the A4 report prints it whole, with
    // its header, columns and footer.
    void inconsistencyWindowAndReport() {
        PA_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
        QString longText;
        // Sixty pieces make the long text: trecho1 to trecho9 take 8 characters each (72),
        // trecho10 to trecho60 take 9 each (459), and FIMDOTEXTO adds 10, for 541 in all. That is
        // far over 250, so the grid loses the marker while the report must still show it.
        for (int i = 1; i <= 60; ++i)
            longText += QStringLiteral("trecho%1 ").arg(i);
        longText += QStringLiteral("FIMDOTEXTO");
        for (int i = 0; i < 3; ++i) {
            // Inserts ids 100 to 102. The same id is bound as the key, and the document is 'DOC-'
            // || id, so row 1 is DOC-101 with the long text.
            PlantDatabase::Exec(
                QStringLiteral(
                    "insert into korva_fis.inconsistencia_contabilizacao (id_inconsistencia, "
                    "codigo_empresa, data, chave, especie, documento, descricao_erro) values "
                    "(:id, 1, TO_DATE('15/12/2026', 'DD/MM/YYYY'), :id, 'NFE', 'DOC-' || :id, :d)"),
                {{QStringLiteral("id"), 100 + i},
                 {QStringLiteral("d"), i == 1 ? longText : QStringLiteral("curta %1").arg(i)}});
        }
        TF_ProcessarContabilizacaoInconsistencia form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        QCOMPARE(form.L_Total->text(), QStringLiteral("Total:3"));
        const QStringList headings{QStringLiteral("Empresa"),   QStringLiteral("Data"),
                                   QStringLiteral("Chave"),     QStringLiteral("Espécie"),
                                   QStringLiteral("Documento"), QStringLiteral("Descrição")};
        for (int c = 0; c < headings.size(); ++c)
            QCOMPARE(
                form.DS_Inconsistencia->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                headings.at(c));
        QCOMPARE(form.Grid->columnWidth(0), 76);
        const QString cut = form.DS_Inconsistencia->index(1, 5).data().toString();
        // Row 1, column 5 of the grid holds exactly the first 250 characters.
        QCOMPARE(cut, longText.left(250));
        QCOMPARE(form.DS_Inconsistencia->index(1, 1).data().toString(),
                 QStringLiteral("15/12/2026"));
        QCOMPARE(form.sEmpresaContabil, QStringLiteral("FRIGORÍFICO DEMONSTRAÇÃO LTDA"));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // The period runs from today to today.
        QCOMPARE(form.sPeriodoContabil, today + QStringLiteral(" a ") + today);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("inconsistencias.pdf"));
        // All three rows, including the whole 541-character description, fit on a single page.
        QVERIFY(form.Relatorio.exportPdf(file));
        QCOMPARE(form.Relatorio.pageCount(), 1);
        const QString text = pdfText(file);
        // Each expected string is searched for in the extracted text, and a failure names the
        // missing string.
        for (const QString& expected :
             {QStringLiteral("Relação Inconsistências Contabilização"),
              QStringLiteral("FRIGORÍFICO DEMONSTRAÇÃO LTDA"), form.sPeriodoContabil,
              QStringLiteral("Korva - Sistemas Corporativos - RB"),
              QStringLiteral("Emissão: ") + today, QStringLiteral("Pag.: 1"),
              QStringLiteral("DOC-101"), QStringLiteral("15/12/2026"),
              QStringLiteral("FIMDOTEXTO")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        for (const QString& h : headings)
            QVERIFY2(text.contains(h), qPrintable(h));
    }

private:
    std::unique_ptr<PlantDatabase> plant_;
};

QTEST_MAIN(TestErrorDialog)
#include "test_error_dialog.moc"
