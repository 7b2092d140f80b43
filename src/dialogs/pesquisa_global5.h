#pragma once

#include "dialogs/search_dialog.h"

// The search dialog over the caller's statement with an optional ordering; a search that finds
// exactly one row confirms it at once. A column named ROWID is hidden.
class TF_PesquisaGlobal5 : public TSearchDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // On OK the value of column resultField (1-based) of the chosen row, else Null.
    QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style, const QString& orderField = QString());

protected:
    bool ListsField(const QString& name) const override;
    void Searched() override;
};
