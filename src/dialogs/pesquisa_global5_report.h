#pragma once

#include "dialogs/search_dialog.h"

#include <QStringList>
#include <memory>

class QCheckBox;

// The search dialog of reports: the caller fills parametrosPesquisa, Open() returns the chosen
// values. With multiple selection a tick column (the statement's column SEL) lets the user
// choose several rows; with an active-flag column the rows can be narrowed to active or
// inactive ones and inactive rows are drawn in red.
class TF_PesquisaGlobal5Report : public TSearchDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QToolButton* B_SelecionarTodos;
    QToolButton* B_DesmarcarTodos;
    QToolButton* B_InverterSelecao;
    QFrame* PanelAtivo;
    QCheckBox* CB_Ativos;
    QCheckBox* CB_Inativos;

    // On OK a new list of the ResultField values of the chosen rows (the caller owns it);
    // nullptr on cancel or on any error (which is shown).
    std::unique_ptr<QStringList> Open();

    void SelecionarTodos();
    void DesmarcarTodos();
    void InverterSelecao();

protected:
    bool ListsField(const QString& name) const override;
    bool ExtraConditions(QStringList& conditions) override;
    void Searched() override;
    void GridDoubleClicked() override;
    void DoOrderBy(const QString& field) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    void setTicks(int mode); // 1 all, 0 none, -1 invert
    std::unique_ptr<QStringList> chosen() const;

    bool multiple_ = false;
    QString activeField_;
    bool searchOnShow_ = false;
};
