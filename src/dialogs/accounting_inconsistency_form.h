#pragma once

#include "db/query.h"
#include "dialogs/base_form.h"
#include "report/report.h"

class QLabel;
class QTableView;
class QueryTableModel;

// The accounting inconsistencies the database recorded when the accounting integration
// failed: a grid with a row count and a printed A4 list. The grid shows the first 250
// characters of each description; the report prints it whole.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QToolButton* B_Imprime;
    db::Query Q_Inconsistencia;
    QueryTableModel* DS_Inconsistencia;
    QTableView* Grid;
    QLabel* L_Total;
    report::Report Relatorio;

    // Closes and reopens the query and refreshes the grid.
    void Reabrir();
    // Sends the report to a printer chosen by the user.
    void B_ImprimeClick();

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    void showTotal();
    // Lays out the report anew, headings in the active language.
    void buildReport();
    void relatorioBeforePrint();

    // The row count in L_Total.
    int total_ = 0;
};
