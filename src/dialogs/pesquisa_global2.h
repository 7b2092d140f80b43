#pragma once

#include "dialogs/search_dialog.h"

// The search dialog over the caller's statement, with the column and operator lists.
class TF_PesquisaGlobal2 : public TSearchDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // On OK the value of column resultField (1-based) of the chosen row, else Null.
    QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style);
};
