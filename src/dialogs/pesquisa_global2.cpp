/*
 * Searches with the generic field and operator filter, limited to contains, starts with and ends
 * with. Open frames the caller's SQL and shows the dialog. It returns column resultField (1-based)
 * of the chosen row, or an invalid QVariant when the dialog is cancelled.
 */
#include "dialogs/pesquisa_global2.h"

#include "dialogs/query_table_model.h"

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TSearchDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    using search::Operator;
    SetOperators(Operator::Contains, Operator::StartsWith, Operator::EndsWith);
}

QVariant TF_PesquisaGlobal2::Open(const QString& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style) {
    ResultField = resultField;
    OpenFrame(search::Frame(sql), style, defaultField, defaultOperator);
    QVariant result;
    if (exec() == QDialog::Accepted)
        result = Model->Value(CurrentRow(), ResultField - 1);
    Query.Close();
    Model->Clear();
    return result;
}
