#pragma once

#include "db/query.h"
#include "dialogs/search_statement.h"

#include <QDialog>
#include <QVariant>
#include <QVector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class QueryTableModel;
class QHBoxLayout;

// Whether a search dialog shows its search strip.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// What shows the search dialogs have in common: a grid over a query of "Data_Base", a tool bar
// with OK, Cancel and "Tabela", a popup menu (search F3, OK Enter, cancel Escape) and the
// search strip with the column list, the operator list, the value box and the case modes.
class TSearchDialog : public QDialog {
    Q_OBJECT

public:
    explicit TSearchDialog(QWidget* parent = nullptr);
    ~TSearchDialog() override;

    db::Query Query;
    QueryTableModel* Model;
    QTableView* Grid;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Tabela; // no action of its own: callers may use it
    QMenu* PopupMenu;
    QAction* A_Pesquisa;
    QAction* A_OK;
    QAction* A_Cancela;
    QFrame* PanelPesquisa;
    QComboBox* CB_Campo;
    QComboBox* CB_Operador;
    QLineEdit* E_Valor;
    QRadioButton* RB_Maiusculas;
    QRadioButton* RB_Minusculas;
    QRadioButton* RB_Identico;
    QToolButton* B_Pesquisa;

    // 1-based column of the result.
    int ResultField = 1;
    bool WordSearch = false;
    // A window reference the dialogs themselves do not use.
    QWidget* TableForm = nullptr;

    // Runs the search of the strip (button, F3, Enter in the value box).
    void Search();
    // The grid's current row, -1 when there is none.
    int CurrentRow() const;
    // Sorts by the column shown at the grid column (a click on its title).
    void OrderByColumn(int gridColumn);

    // An operator as the operator list shows it (the text operators in the active language).
    static QString OperatorText(search::Operator op);

protected:
    // The dialogs' operator list: the three text operators in the order given, then =, <, <=,
    // >, >= and <>.
    void SetOperators(search::Operator first, search::Operator second, search::Operator third);
    // Frames the caller's statement, opens it and fills the grid and the strip's lists.
    void OpenFrame(const QStringList& lines, pgStyle style, int defaultField, int defaultOperator);
    // Fields left out of the column list.
    virtual bool ListsField(const QString& name) const;
    // Conditions added to the value's one (the report variant's active filter); false stops
    // the search.
    virtual bool ExtraConditions(QStringList& conditions);
    // After a search has reopened the query.
    virtual void Searched();
    virtual void DoSearch();
    virtual void DoOrderBy(const QString& field);
    // Double click on the grid.
    virtual void GridDoubleClicked();

    // Sets the statement, binds the value and reopens; on failure the previous statement and
    // value are put back and reopened, and the failure goes on to the caller.
    void Reopen(const QStringList& lines, const QVariant& searchValue = QVariant(),
                bool bindSearchValue = false);
    void LoadGrid();
    void FocusStart();
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

    QHBoxLayout* toolLayout_;
    // The parameter the searched value is bound to.
    QString searchParam_ = search::SearchParam;
    QVector<search::Operator> operators_;
    bool stripShown_ = false;

private:
    // The dialog's texts in the active language.
    void retranslate();
};

// The record of the report variant's search parameters (positions 1-based).
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;

    void Reset() { *this = TParametrosPesquisa(); }
};
