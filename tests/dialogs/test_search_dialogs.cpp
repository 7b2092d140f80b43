#include "common/exception_guard.h"
#include "dialogs/dialog_service.h"
#include "dialogs/pesquisa_global.h"
#include "dialogs/pesquisa_global2.h"
#include "dialogs/pesquisa_global5.h"
#include "dialogs/pesquisa_global5_report.h"
#include "dialogs/query_table_model.h"
#include "modal_dialog.h"
#include "plant_database.h"
#include "recording_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

// Closes a modal dialog left open (a dialog expected to close by itself), for as long as the
// object lives.
class ModalWatch {
public:
    // Fires every 3 seconds for as long as the object lives; a modal widget still active at a tick
    // is closed and recorded in closed.
    ModalWatch() {
        timer_.setInterval(3000);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                closed = true;
                w->close();
            }
        });
        timer_.start();
    }
    bool closed = false;

private:
    QTimer timer_;
};

// The base statement for most cases: id, description and active flag of each production line.
const QString linhas =
    QStringLiteral("select id_linha_producao, descricao, ativa from korva_pcp.linha_producao");

// The ids of the rows a dialog shows, sorted.
QList<int> shownIds(const TSearchDialog& dialog) {
    QList<int> ids;
    // The column is found by field name, so the result does not depend on the column order in the
    // grid.
    const int field = dialog.Model->FieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"));
    for (int r = 0; r < dialog.Model->rowCount(); ++r)
        ids << dialog.Model->Value(r, field).toInt();
    // Sorted because the order of the rows differs from case to case.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class TestSearchDialogs : public QObject {
    Q_OBJECT

private slots:
    void init() {
        plant_ = std::make_unique<PlantDatabase>();
        const QString insert = QStringLiteral(
            "insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
            "ativa) values (:id, 1, :descricao, :ativa)");
        PlantDatabase::Exec(insert, {{"id", 6}, {"descricao", "LINHA D'ÁGUA 06"}, {"ativa", 1}});
        PlantDatabase::Exec(insert, {{"id", 7}, {"descricao", "linha minúscula"}, {"ativa", 1}});
        PlantDatabase::Exec(insert, {{"id", 8}, {"descricao", "O'BRIEN"}, {"ativa", 0}});
        DialogService::install(&dialogs_);
    }
    void cleanup() {
        DialogService::install(nullptr);
        setExceptionHandler({});
        dialogs_.clear();
        plant_.reset();
    }

    // Each operator and case mode; the value is always bound, never part of the statement.
    void searchPredicates_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("op"); // position in the list of TF_PesquisaGlobal2
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("statement");
        const QString d = QStringLiteral("DESCRICAO");
        QTest::newRow("contains a quote") << d << 0 << 0 << "d'água" << QList<int>{6} << linhas;
        QTest::newRow("equal with a quote") << d << 3 << 2 << "O'BRIEN" << QList<int>{8} << linhas;
        QTest::newRow("starts, trimmed")
            << d << 1 << 0 << "  linha 0 " << QList<int>{1, 2, 3, 4, 5} << linhas;
        QTest::newRow("ends, lower case") << d << 2 << 1 << "ÚSCULA" << QList<int>{7} << linhas;
        QTest::newRow("identical is exact") << d << 0 << 2 << "linha" << QList<int>{7} << linhas;
        QTest::newRow("greater or equal")
            << QStringLiteral("ID_LINHA_PRODUCAO") << 7 << 2 << "7" << QList<int>{7, 8} << linhas;
        QTest::newRow("different")
            << QStringLiteral("ATIVA") << 8 << 2 << "1" << QList<int>{5, 8} << linhas;
        // The quotes and OR stay inside the bound value, so nothing matches, and the table still
        // holds 8 rows afterwards.
        QTest::newRow("injection is a value")
            << d << 0 << 0 << "x' OR '1'='1" << QList<int>{} << linhas;
        // A computed column holds numbers: the typed text is read with the decimal comma.
        QTest::newRow("equal to a decimal on a computed column")
            << QStringLiteral("METADE") << 3 << 2 << "2,5" << QList<int>{5}
            << QStringLiteral("select id_linha_producao, descricao, id_linha_producao / 2 metade "
                              "from korva_pcp.linha_producao");
    }
    void searchPredicates() {
        QFETCH(QString, column);
        QFETCH(int, op);
        QFETCH(int, mode);
        QFETCH(QString, value);
        QFETCH(QList<int>, ids);
        QFETCH(QString, statement);
        TF_PesquisaGlobal2 dialog;
        bool searched = false;
        // The callback sets column, operator, case mode and value, searches with Return, then
        // checks the grid and that the statement carries a parameter rather than the value.
        const auto modal1 = OnModal([&](QWidget*) {
            dialog.CB_Campo->setCurrentIndex(dialog.CB_Campo->findText(column));
            dialog.CB_Operador->setCurrentIndex(op);
            QRadioButton* modes[] = {dialog.RB_Maiusculas, dialog.RB_Minusculas,
                                     dialog.RB_Identico};
            modes[mode]->setChecked(true);
            dialog.E_Valor->setText(value);
            QTest::keyClick(dialog.E_Valor, Qt::Key_Return);
            QCOMPARE(shownIds(dialog), ids);
            const QString sql = dialog.Query.SQLText();
            // No single quote anywhere in the SQL: the value, quotes and all, never enters the
            // statement text.
            QVERIFY(!sql.contains(QLatin1Char('\'')));
            QVERIFY(sql.contains(QStringLiteral(":valor_pesquisa")));
            QVERIFY(sql.contains(QLatin1Char('"') + column + QLatin1Char('"')));
            searched = true;
            dialog.B_Cancela->click();
        });
        // Cancel makes Open return a null QVariant.
        QVERIFY(dialog.Open(statement, 1, 2, 1, pgWordSearch).isNull());
        QVERIFY(searched);
        // Eight rows are still there, so no search statement changed the table.
        QCOMPARE(
            PlantDatabase::Scalar(QStringLiteral("select count(*) from korva_pcp.linha_producao"))
                .toInt(),
            8);
    }

    // The frame, the lists, the focus, ordering by a title and the result of Enter in the grid.
    void global2OpenOrderAndConfirm() {
        TF_PesquisaGlobal2 dialog;
        const auto modal2 = OnModal([&](QWidget*) {
            // The user's statement is wrapped as a subquery, with marker comments where the WHERE
            // and ORDER BY clauses go.
            const QStringList sql = dialog.Query.SQL();
            QCOMPARE(sql.first(), QStringLiteral("SELECT * FROM ("));
            QVERIFY(sql.contains(QStringLiteral("/* Clausula WHERE */")));
            QVERIFY(sql.contains(QStringLiteral("/* Clausula ORDER BY */")));
            QVERIFY(dialog.PanelPesquisa->isVisible());
            QTRY_VERIFY(dialog.E_Valor->hasFocus()); // once the window is active
            QCOMPARE(dialog.CB_Campo->count(), 3);
            QCOMPARE(dialog.CB_Campo->currentText(), QStringLiteral("DESCRICAO"));
            QCOMPARE(dialog.CB_Operador->currentText(), QStringLiteral("Finalizado"));
            QVERIFY(!dialog.B_Pesquisa->isEnabled());
            QTest::keyClicks(dialog.E_Valor, QStringLiteral("x"));
            QVERIFY(dialog.B_Pesquisa->isEnabled());
            dialog.Grid->horizontalHeader()->sectionClicked(1);
            QCOMPARE(dialog.Query.SQL().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
            QCOMPARE(dialog.Model->index(0, 1).data().toString(),
                     QStringLiteral("LINHA 01 - TORFRESMA"));
            dialog.Grid->setFocus();
            dialog.Grid->setCurrentIndex(dialog.Model->index(2, 0));
            QTest::keyClick(dialog.Grid, Qt::Key_Return);
        });
        QCOMPARE(dialog.Open(linhas, 1, 2, 3, pgWordSearch), QVariant(3.0));
        QVERIFY(!dialog.Query.Active());

        const auto modal3 = OnModal([&](QWidget*) {
            QVERIFY(!dialog.PanelPesquisa->isVisible());
            QVERIFY(!dialog.A_Pesquisa->isEnabled());
            QTRY_VERIFY(dialog.Grid->hasFocus());
            QTest::keyClick(dialog.Grid, Qt::Key_Escape);
        });
        // With pgSingle the search panel is hidden and focus starts in the grid; Escape gives a
        // null result.
        QVERIFY(dialog.Open(linhas, 1, 2, 1, pgSingle).isNull());
    }

    // One row found confirms at once; ROWID is hidden; the order column sorts from the start.
    void global5SingleRowRowidAndOrder() {
        TF_PesquisaGlobal5 dialog;
        ModalWatch watch;
        // The order column given to Open, spaces included, already sorts the first rows fetched.
        const auto modal4 = OnModal([&](QWidget*) {
            QCOMPARE(dialog.Query.SQL().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
            QCOMPARE(dialog.Model->index(0, 2).data().toString(),
                     QStringLiteral("LINHA 01 - TORFRESMA"));
            // ROWID stays in the model as column 0 but is hidden in the grid and left out of the
            // field list.
            QVERIFY(dialog.Grid->isColumnHidden(0));
            QCOMPARE(dialog.CB_Campo->findText(QStringLiteral("ROWID")), -1);
            dialog.CB_Campo->setCurrentIndex(
                dialog.CB_Campo->findText(QStringLiteral("DESCRICAO")));
            dialog.CB_Operador->setCurrentIndex(2); // "Contendo"
            dialog.E_Valor->setText(QStringLiteral("aplipack"));
            // The search matches a single row, so the dialog confirms it without a click, and the
            // watch must never have had to close it.
            dialog.Search();
        });
        const QVariant id = dialog.Open(
            QStringLiteral("select id_linha_producao \"ROWID\", id_linha_producao, descricao "
                           "from korva_pcp.linha_producao"),
            2, 3, 1, pgWordSearch, QStringLiteral(" DESCRICAO "));
        QVERIFY(!watch.closed);
        QCOMPARE(id, QVariant(2.0));
    }

    // The WordSearch parameter, the ordering toggle and the restore after a failing order.
    void globalWordSearchAndOrdering() {
        // Subclassed only to make the protected DoOrderBy callable from the test.
        class Dialog : public TF_PesquisaGlobal {
        public:
            using TF_PesquisaGlobal::DoOrderBy;
        } dialog;
        dialog.Query.SetSQL(linhas + QStringLiteral(" where upper(descricao) like :WordSearch "
                                                    "order by id_linha_producao"));
        dialog.ResultField = 2;
        dialog.WordSearch = true;
        const auto modal5 = OnModal([&](QWidget*) {
            // With WordSearch set the box starts with '%', which matches all 8 rows.
            QCOMPARE(dialog.E_Valor->text(), QStringLiteral("%"));
            QCOMPARE(dialog.Model->rowCount(), 8);
            dialog.E_Valor->setText(QStringLiteral(" d'água"));
            dialog.Search();
            QCOMPARE(shownIds(dialog), QList<int>{6});
            dialog.RB_Minusculas->setChecked(true); // "Iniciado por"
            dialog.E_Valor->setText(QStringLiteral("o'b"));
            dialog.Search();
            QCOMPARE(shownIds(dialog), QList<int>{8});
            dialog.RB_Maiusculas->setChecked(true);
            dialog.E_Valor->setText(QStringLiteral("%"));
            dialog.Search();

            // Each call on the description column toggles the direction: ascending, descending,
            // ascending again, and the first row follows.
            const QString first[] = {QStringLiteral("LINHA 01 - TORFRESMA"),
                                     QStringLiteral("linha minúscula"),
                                     QStringLiteral("LINHA 01 - TORFRESMA")};
            const QString marks[] = {QStringLiteral("ASC /* ORDER ASC */"),
                                     QStringLiteral("DESC /* ORDER DESC */"),
                                     QStringLiteral("ASC /* ORDER ASC */")};
            for (int i = 0; i < 3; ++i) {
                dialog.OrderByColumn(1);
                QVERIFY(dialog.Query.SQLText().endsWith(QStringLiteral("order by \"DESCRICAO\" ") +
                                                        marks[i]));
                QCOMPARE(dialog.Model->index(0, 1).data().toString(), first[i]);
            }
            // The toggle replaces the existing order by instead of adding another one.
            QCOMPARE(dialog.Query.SQLText().count(QStringLiteral("order by")), 1);
            const QString before = dialog.Query.SQLText();
            // A failing order shows 'Erro no filtro!' and restores the previous statement and
            // rows.
            dialog.DoOrderBy(QStringLiteral("NAO_EXISTE"));
            QCOMPARE(dialogs_.texts(), QStringList{QStringLiteral("Erro no filtro!")});
            QCOMPARE(dialog.Query.SQLText(), before);
            QCOMPARE(dialog.Model->rowCount(), 8);
            dialog.Grid->setCurrentIndex(dialog.Model->index(1, 0)); // "LINHA 02 - APLIPACK"
            dialog.B_OK->click();
        });
        // Open returns column 2 of the chosen row, GetResults(1) its first column, and Results
        // holds one value per column.
        QCOMPARE(dialog.Open(), QVariant(QStringLiteral("LINHA 02 - APLIPACK")));
        QCOMPARE(dialog.GetResults(1), QVariant(2.0));
        QCOMPARE(dialog.Results.size(), 3);
    }

    // Ticks, select/clear/invert, the active panel with its message and the red rows.
    void reportMultipleSelectionAndActivePanel() {
        TF_PesquisaGlobal5Report dialog;
        // SEL becomes the tick column, and the ATIVO column drives the active filter checked
        // below.
        dialog.parametrosPesquisa.Sql =
            QStringLiteral("select 0 SEL, id_linha_producao, descricao, ativa ATIVO "
                           "from korva_pcp.linha_producao");
        dialog.parametrosPesquisa.ResultField = 2;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        const auto modal6 = OnModal([&](QWidget*) {
            QCOMPARE(dialog.Query.SQL().first(), QStringLiteral("SELECT T.*  FROM ("));
            QVERIFY(dialog.PanelAtivo->isVisible());
            QVERIFY(dialog.CB_Ativos->isChecked());
            QVERIFY(!dialog.CB_Inativos->isChecked());
            // By default only active lines show, leaving out the inactive 5 and 8.
            QCOMPARE(shownIds(dialog), (QList<int>{1, 2, 3, 4, 6, 7}));
            QCOMPARE(dialog.CB_Campo->count(), 2);
            QCOMPARE(dialog.CB_Campo->currentText(), QStringLiteral("DESCRICAO"));
            QCOMPARE(dialog.CB_Operador->currentText(), QStringLiteral("Contendo"));
            QHeaderView* header = dialog.Grid->horizontalHeader();
            // The tick column is shown first, with an empty title.
            QCOMPARE(dialog.Model->FieldOfColumn(header->logicalIndex(0)),
                     dialog.Model->FieldIndex(QStringLiteral("SEL")));
            QCOMPARE(
                dialog.Model->headerData(header->logicalIndex(0), Qt::Horizontal, Qt::DisplayRole)
                    .toString(),
                QString());

            dialog.CB_Inativos->setChecked(true);
            QCOMPARE(shownIds(dialog), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
            for (int r = 0; r < dialog.Model->rowCount(); ++r) {
                const int id = dialog.Model->Value(r, 1).toInt();
                const QVariant color = dialog.Model->index(r, 2).data(Qt::ForegroundRole);
                // Only the inactive lines get a foreground colour.
                QCOMPARE(color.isValid(), id == 5 || id == 8);
            }
            dialog.CB_Ativos->setChecked(false);
            QCOMPARE(shownIds(dialog), (QList<int>{5, 8}));
            // Unticking both boxes is refused with a message, and the inactive lines stay shown.
            dialog.CB_Inativos->setChecked(false);
            QCOMPARE(dialogs_.texts(),
                     QStringList{
                         QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
            QCOMPARE(shownIds(dialog), (QList<int>{5, 8}));
            dialog.CB_Ativos->setChecked(true);
            dialog.CB_Inativos->setChecked(true);

            dialog.Grid->setCurrentIndex(dialog.Model->index(3, 2));
            // Select all ticks every row without moving the current row.
            dialog.B_SelecionarTodos->click();
            for (int r = 0; r < dialog.Model->rowCount(); ++r)
                QVERIFY(dialog.Model->Checked(r));
            QCOMPARE(dialog.CurrentRow(), 3);
            dialog.B_DesmarcarTodos->click();
            QVERIFY(!dialog.Model->Checked(0));
            const QModelIndex tick0 = dialog.Model->index(0, dialog.Model->ColumnOfField(0));
            dialog.Model->setData(tick0, Qt::Checked, Qt::CheckStateRole);
            dialog.B_InverterSelecao->click();
            dialog.B_InverterSelecao->click();
            dialog.Model->setData(dialog.Model->index(2, tick0.column()), Qt::Checked,
                                  Qt::CheckStateRole);
            dialog.B_OK->click();
        });
        std::unique_ptr<QStringList> chosen = dialog.Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
        // Open clears the search parameters once it is done.
        QVERIFY(dialog.parametrosPesquisa.Sql.isEmpty());
    }

    // A single row on show confirms at once; a double click ticks the row and confirms.
    void reportSingleRowAndDoubleClick() {
        TF_PesquisaGlobal5Report dialog;
        {
            // Scoped so the watch is gone before the second Open, whose dialog must close only
            // through the double click.
            ModalWatch watch;
            dialog.parametrosPesquisa.Sql = linhas + QStringLiteral(" where id_linha_producao = 6");
            std::unique_ptr<QStringList> chosen = dialog.Open();
            QVERIFY(!watch.closed);
            QVERIFY(chosen);
            QCOMPARE(*chosen, QStringList{QStringLiteral("6")});
        }
        dialog.parametrosPesquisa.Sql = QStringLiteral("select 0 SEL, id_linha_producao, "
                                                       "descricao from korva_pcp.linha_producao");
        dialog.parametrosPesquisa.ResultField = 3;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        const auto modal7 = OnModal([&](QWidget*) {
            QVERIFY(!dialog.PanelAtivo->isVisible());
            // One click selects the cell, and the double click ticks row 3 and confirms; result
            // field 3 gives its description.
            const QRect cell = dialog.Grid->visualRect(dialog.Model->index(3, 2));
            QTest::mouseClick(dialog.Grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(dialog.Grid->viewport(), Qt::LeftButton, {}, cell.center());
        });
        std::unique_ptr<QStringList> chosen = dialog.Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, QStringList{QStringLiteral("LINHA 04 - BALANÇA E LEITOR SERIAL")});
    }

    // Cancel gives no list; an error gives none either, is shown, and resets the parameters.
    void reportCancelAndError() {
        TF_PesquisaGlobal5Report dialog;
        dialog.parametrosPesquisa.Sql = linhas;
        dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVA");
        const auto modal8 = OnModal([&](QWidget*) { dialog.B_Cancela->click(); });
        // Cancel returns no list and resets the parameters, nomeCampoAtivo included.
        QVERIFY(!dialog.Open());
        QVERIFY(dialog.parametrosPesquisa.nomeCampoAtivo.isEmpty());

        QStringList errors;
        setExceptionHandler([&](QObject*, const QString& m) { errors << m; });
        // A table that does not exist makes Open fail: the handler gets one message, no list comes
        // back, and Sql and Style are reset, Style to pgWordSearch.
        dialog.parametrosPesquisa.Sql = QStringLiteral("select * from korva.nao_existe");
        dialog.parametrosPesquisa.Style = pgSingle;
        QVERIFY(!dialog.Open());
        QCOMPARE(errors.size(), 1);
        QVERIFY(dialog.parametrosPesquisa.Sql.isEmpty());
        QCOMPARE(dialog.parametrosPesquisa.Style, pgWordSearch);
    }

private:
    // Created in init and reset in cleanup, so each test sees the same rows.
    std::unique_ptr<PlantDatabase> plant_;
    // Keeps the texts of the message boxes; cleared in cleanup.
    RecordingDialogs dialogs_;
};

QTEST_MAIN(TestSearchDialogs)
#include "test_search_dialogs.moc"
