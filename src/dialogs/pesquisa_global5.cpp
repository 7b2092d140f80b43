/*
 * Runs a search dialog over a caller's SQL statement with an optional ordering field, offering
 * only the starts-with, ends-with and contains operators. Open records the 1-based result column,
 * opens the search frame, hides any ROWID column, runs the dialog modally and returns the chosen
 * row's value. On OK or cancel alike it closes the query and clears the model. A search that
 * yields exactly one row accepts the dialog by itself.
 */
#include "dialogs/pesquisa_global5.h"

#include "dialogs/query_table_model.h"

#include <QTableView>

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TSearchDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    using search::Operator;
    SetOperators(Operator::StartsWith, Operator::EndsWith, Operator::Contains);
}

bool TF_PesquisaGlobal5::ListsField(const QString& name) const {
    return name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) != 0;
}

QVariant TF_PesquisaGlobal5::Open(const QString& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style, const QString& orderField) {
    ResultField = resultField;
    OpenFrame(search::Frame(sql, false, orderField), style, defaultField, defaultOperator);
    // Each grid column is mapped back to its field name through FieldOfColumn. A column with no
    // field gets an empty name, and ListsField keeps it shown.
    for (int c = 0; c < Model->columnCount(); ++c)
        Grid->setColumnHidden(c, !ListsField(Model->FieldNames().value(Model->FieldOfColumn(c))));
    QVariant result;
    if (exec() == QDialog::Accepted)
        result = Model->Value(CurrentRow(), ResultField - 1);
    Query.Close();
    Model->Clear();
    return result;
}

void TF_PesquisaGlobal5::Searched() {
    // Exactly one row: confirmed as with OK (once the dialog's loop runs).
    if (Query.RecordCount() == 1)
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}
