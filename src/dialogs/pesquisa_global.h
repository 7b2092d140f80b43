#pragma once

#include "dialogs/search_dialog.h"

// The search dialog over a statement of the caller's with the parameter WordSearch: the value
// box (upper-cased, with "%" placed by the mode) is bound to it on show and at each search.
// A click on a column title orders by that column, ascending, then descending.
class TF_PesquisaGlobal : public TSearchDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Shows the dialog over Query (set its statement, ResultField and WordSearch first); on OK
    // Results holds every column of the chosen row and the result is column ResultField.
    QVariant Open();
    // A column of the confirmed row, 1-based.
    QVariant GetResults(int index) const;

    QVariantList Results;

protected:
    void DoSearch() override;
    void DoOrderBy(const QString& field) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
};
