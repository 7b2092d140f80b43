/*
 * Builds the shared search dialog: a tool bar, a search strip and a row-selecting grid over Query.
 * Buttons, shortcuts and the popup menu are all wired to accept, reject or Search. OpenFrame sets
 * the statement, opens it and fills the grid and the strip's lists, so it has to run before any
 * search or sort. A search or a header click edits a copy of Query's SQL lines with the search
 * helpers and passes them to Reopen, which reloads the grid through LoadGrid and, if opening
 * fails, first puts back the previous statement and parameters. Subclasses hook in through
 * ListsField, ExtraConditions, Searched, DoSearch, DoOrderBy and GridDoubleClicked.
 */
#include "dialogs/search_dialog.h"

#include "common/exception_guard.h"
#include "dialogs/query_table_model.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a flat tool button with a standard icon beside its text. NoFocus means a click leaves
// keyboard focus in the value box or the grid, where the Enter and Escape shortcuts of the grid
// work.
QToolButton* barButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    return b;
}

} // namespace

TSearchDialog::TSearchDialog(QWidget* parent)
    : QDialog(parent), Query(QStringLiteral("Data_Base")) {
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    toolLayout_ = new QHBoxLayout(bar);
    toolLayout_->setContentsMargins(0, 0, 0, 0);
    // The buttons get no text here; retranslate sets it at the end of the constructor.
    B_OK = barButton(bar, QStringLiteral("B_OK"), QStyle::SP_DialogOkButton);
    B_Cancela = barButton(bar, QStringLiteral("B_Cancela"), QStyle::SP_DialogCancelButton);
    B_Tabela = barButton(bar, QStringLiteral("B_Tabela"), QStyle::SP_FileDialogListView);
    toolLayout_->addWidget(B_OK);
    toolLayout_->addWidget(B_Cancela);
    toolLayout_->addWidget(B_Tabela);
    toolLayout_->addStretch(1);
    layout->addWidget(bar);

    PanelPesquisa = new QFrame(this);
    PanelPesquisa->setObjectName(QStringLiteral("PanelPesquisa"));
    PanelPesquisa->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* strip = new QHBoxLayout(PanelPesquisa);
    CB_Campo = new QComboBox(PanelPesquisa);
    CB_Campo->setObjectName(QStringLiteral("CB_Campo"));
    CB_Operador = new QComboBox(PanelPesquisa);
    CB_Operador->setObjectName(QStringLiteral("CB_Operador"));
    E_Valor = new QLineEdit(PanelPesquisa);
    E_Valor->setObjectName(QStringLiteral("E_Valor"));
    B_Pesquisa =
        barButton(PanelPesquisa, QStringLiteral("B_Pesquisa"), QStyle::SP_FileDialogContentsView);
    // Starts disabled because the value box starts empty; the textChanged connection below enables
    // it once something is typed.
    B_Pesquisa->setEnabled(false);
    RB_Maiusculas = new QRadioButton(PanelPesquisa);
    RB_Minusculas = new QRadioButton(PanelPesquisa);
    RB_Identico = new QRadioButton(PanelPesquisa);
    RB_Maiusculas->setChecked(true);
    // The group keeps exactly one case mode checked, starting with Upper; DoSearch also falls back
    // to Upper when neither of the other two is checked.
    auto* modes = new QButtonGroup(PanelPesquisa);
    for (QRadioButton* rb : {RB_Maiusculas, RB_Minusculas, RB_Identico})
        modes->addButton(rb);
    strip->addWidget(CB_Campo);
    strip->addWidget(CB_Operador);
    strip->addWidget(E_Valor, 1);
    strip->addWidget(B_Pesquisa);
    strip->addWidget(RB_Maiusculas);
    strip->addWidget(RB_Minusculas);
    strip->addWidget(RB_Identico);
    layout->addWidget(PanelPesquisa);

    Model = new QueryTableModel(this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(Model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid cannot be edited by the user, so a double click reaches GridDoubleClicked, which
    // accepts by default.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The row height follows the font: a 13-pixel font height gives 19-pixel rows.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->horizontalHeader()->setSectionsClickable(true);
    layout->addWidget(Grid, 1);

    PopupMenu = new QMenu(this);
    // F3 is added to the dialog as a window shortcut, so it fires wherever focus is in the dialog.
    // OK and Cancel are added to the grid with WidgetWithChildrenShortcut, so Enter and Escape act
    // only while the grid has focus.
    A_Pesquisa = PopupMenu->addAction(QString());
    A_Pesquisa->setShortcut(QKeySequence(Qt::Key_F3));
    A_Pesquisa->setShortcutContext(Qt::WindowShortcut);
    addAction(A_Pesquisa);
    A_OK = PopupMenu->addAction(QString());
    A_OK->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    A_OK->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Grid->addAction(A_OK);
    A_Cancela = PopupMenu->addAction(QString());
    A_Cancela->setShortcut(QKeySequence(Qt::Key_Escape));
    A_Cancela->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Grid->addAction(A_Cancela);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in grid coordinates and is mapped to the screen for the popup.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            guard([this](const QPoint& pos) { PopupMenu->popup(Grid->mapToGlobal(pos)); }));

    connect(B_OK, &QToolButton::clicked, this, guard([this] { accept(); }));
    connect(A_OK, &QAction::triggered, this, guard([this] { accept(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guard([this] { reject(); }));
    connect(A_Cancela, &QAction::triggered, this, guard([this] { reject(); }));
    connect(B_Pesquisa, &QToolButton::clicked, this, guard([this] { Search(); }));
    connect(A_Pesquisa, &QAction::triggered, this, guard([this] { Search(); }));
    // Enter searches even when the box is empty; DoSearch then adds no value condition, and the
    // grid shows every row that ExtraConditions lets through.
    connect(E_Valor, &QLineEdit::returnPressed, this, guard([this] { Search(); }));
    connect(E_Valor, &QLineEdit::textChanged, this,
            guard([this](const QString& text) { B_Pesquisa->setEnabled(!text.isEmpty()); }));
    connect(Grid, &QTableView::doubleClicked, this, guard([this] { GridDoubleClicked(); }));
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guard([this](int column) { OrderByColumn(column); }));
    // Must come last, because retranslate uses every widget created above.
    retranslate();
}

TSearchDialog::~TSearchDialog() = default;

// Runs from the constructor and on each LanguageChange. The loop stops at the smaller of the two
// sizes, which covers the constructor call, when operators_ is still empty.
void TSearchDialog::retranslate() {
    setWindowTitle(tr("Pesquisa"));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    B_Tabela->setText(tr("&Tabela"));
    B_Pesquisa->setText(tr("&Pesquisar"));
    RB_Maiusculas->setText(tr("&Maiúsculas"));
    RB_Minusculas->setText(tr("Mi&núsculas"));
    RB_Identico->setText(tr("&Idêntico"));
    A_Pesquisa->setText(tr("Pesquisar"));
    A_OK->setText(tr("OK"));
    A_Cancela->setText(tr("Cancela"));
    // The items keep their places, and the list its choice.
    for (int i = 0; i < operators_.size() && i < CB_Operador->count(); ++i)
        CB_Operador->setItemText(i, OperatorText(operators_.at(i)));
}

void TSearchDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

// Only the three text operators are translated; the comparisons show as their SQL symbols. The
// empty return covers a value outside the enum.
QString TSearchDialog::OperatorText(search::Operator op) {
    using search::Operator;
    switch (op) {
    case Operator::Contains:
        return tr("Contendo");
    case Operator::StartsWith:
        return tr("Iniciado");
    case Operator::EndsWith:
        return tr("Finalizado");
    case Operator::Equal:
        return QStringLiteral("=");
    case Operator::Less:
        return QStringLiteral("<");
    case Operator::LessOrEqual:
        return QStringLiteral("<=");
    case Operator::Greater:
        return QStringLiteral(">");
    case Operator::GreaterOrEqual:
        return QStringLiteral(">=");
    case Operator::NotEqual:
        return QStringLiteral("<>");
    }
    return QString();
}

void TSearchDialog::SetOperators(search::Operator first, search::Operator second,
                                 search::Operator third) {
    using search::Operator;
    // The index of an operator in operators_ matches its index in CB_Operador, because DoSearch
    // maps the chosen item back through operators_.at. That is why both are rebuilt together here.
    operators_ = {first,
                  second,
                  third,
                  Operator::Equal,
                  Operator::Less,
                  Operator::LessOrEqual,
                  Operator::Greater,
                  Operator::GreaterOrEqual,
                  Operator::NotEqual};
    CB_Operador->clear();
    for (search::Operator op : operators_)
        CB_Operador->addItem(OperatorText(op));
}

// The default lists every field in CB_Campo; an override returns false to keep a field out.
bool TSearchDialog::ListsField(const QString&) const {
    return true;
}

// The default adds nothing and lets the search go on.
bool TSearchDialog::ExtraConditions(QStringList&) {
    return true;
}

void TSearchDialog::Searched() {}

void TSearchDialog::GridDoubleClicked() {
    accept();
}

int TSearchDialog::CurrentRow() const {
    const QModelIndex current = Grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Copies the open result into Model and fits the columns to their contents. When there are rows,
// the current cell goes to row 0 in the first column that is not hidden, so Enter and CurrentRow
// have a row straight away.
void TSearchDialog::LoadGrid() {
    Model->Load(Query);
    Grid->resizeColumnsToContents();
    if (Model->rowCount() > 0) {
        int column = 0;
        // The scan stops at the last column even if it is hidden, so the index stays in range:
        // with three columns all hidden, column ends at 2.
        while (column < Model->columnCount() - 1 && Grid->isColumnHidden(column))
            ++column;
        Grid->setCurrentIndex(Model->index(0, column));
    }
}

void TSearchDialog::Reopen(const QStringList& lines, const QVariant& searchValue,
                           bool bindSearchValue) {
    // The statement and parameters are saved before Query is touched, so that a failure can
    // restore them.
    const QStringList previous = Query.SQL();
    const QVector<db::Param> previousParams = Query.Params();
    try {
        Query.Close();
        Query.SetSQL(lines);
        // Only a search binds the value; when bindSearchValue is false, no parameter is set here.
        if (bindSearchValue) {
            // A statement without the search parameter simply opens unbound; a null from FindParam
            // is not treated as an error.
            if (db::Param* p = Query.FindParam(searchParam_))
                p->SetAsString(searchValue.toString());
        }
        Query.Open();
    } catch (...) {
        // The first exception is kept before the restore is tried, because the restore may throw
        // as well and that second failure is swallowed.
        const std::exception_ptr failure = std::current_exception();
        try {
            Query.Close();
            Query.SetSQL(previous);
            // Saved parameters are matched by name and copied back only where the restored
            // statement still has them.
            for (const db::Param& p : previousParams) {
                if (db::Param* q = Query.FindParam(p.Name()))
                    *q = p;
            }
            Query.Open();
        } catch (...) {
            // The first failure is the one to report.
        }
        // Whatever the restore achieved, the grid is made to agree with Query: reloaded if the
        // query is open, emptied otherwise.
        if (Query.Active())
            LoadGrid();
        else
            Model->Clear();
        // The caller still sees the search or sort fail, even when the previous rows are back on
        // screen.
        std::rethrow_exception(failure);
    }
    LoadGrid();
}

// Unlike Reopen, there is no restore here: if Open throws, the exception goes straight to the
// caller and LoadGrid is not reached.
void TSearchDialog::OpenFrame(const QStringList& lines, pgStyle style, int defaultField,
                              int defaultOperator) {
    Query.Close();
    Query.SetSQL(lines);
    Query.Open();
    LoadGrid();
    // Only pgWordSearch shows the strip. F3 is disabled along with it, and DoSearch ignores the
    // value box while stripShown_ is false.
    stripShown_ = style == pgWordSearch;
    PanelPesquisa->setVisible(stripShown_);
    A_Pesquisa->setEnabled(stripShown_);
    E_Valor->clear();
    if (stripShown_) {
        CB_Campo->clear();
        // Each item's data holds the field name, and DoSearch reads the column from that data, not
        // from the shown text.
        for (const QString& name : Model->FieldNames()) {
            if (ListsField(name))
                CB_Campo->addItem(name, name);
        }
        if (CB_Campo->count() > 0)
            CB_Campo->setCurrentIndex(std::clamp(defaultField - 1, 0, CB_Campo->count() - 1));
        if (CB_Operador->count() > 0)
            CB_Operador->setCurrentIndex(
                std::clamp(defaultOperator - 1, 0, CB_Operador->count() - 1));
    }
}

// A public entry that calls the virtual DoSearch, so an override replaces the whole search while
// the button, F3 and Enter still reach it.
void TSearchDialog::Search() {
    DoSearch();
}

void TSearchDialog::DoSearch() {
    QStringList conditions;
    QString value;
    bool bind = false;
    const QString typed = E_Valor->text();
    // A value condition is built only when the strip is shown, the value is not blank and both
    // lists have a choice. Otherwise conditions may stay empty, and SetConditions then clears the
    // WHERE lines.
    if (stripShown_ && !typed.trimmed().isEmpty() && CB_Campo->currentIndex() >= 0 &&
        CB_Operador->currentIndex() >= 0) {
        const search::CaseMode mode = RB_Minusculas->isChecked() ? search::CaseMode::Lower
                                      : RB_Identico->isChecked() ? search::CaseMode::Exact
                                                                 : search::CaseMode::Upper;
        const search::Condition c =
            search::MakeCondition(CB_Campo->currentData().toString(),
                                  operators_.at(CB_Operador->currentIndex()), mode, typed);
        conditions << c.text;
        value = c.value;
        bind = true;
    }
    // A false from ExtraConditions ends the search before the query is touched.
    if (!ExtraConditions(conditions))
        return;
    // Starts from the current statement, so its ordering lines are kept; SetConditions rewrites
    // only the lines between the markers.
    QStringList lines = Query.SQL();
    search::SetConditions(lines, conditions);
    Reopen(lines, value, bind);
    // Reached only after a successful reopen, since Reopen rethrows on failure.
    Searched();
}

void TSearchDialog::OrderByColumn(int gridColumn) {
    const int field = Model->FieldOfColumn(gridColumn);
    // A grid column with no field, or the tick column, does not sort.
    if (field < 0 || field == Model->CheckField())
        return;
    DoOrderBy(Model->FieldNames().at(field));
}

// The WHERE lines above the ORDER BY marker are left as they are, so sorting keeps the current
// conditions.
void TSearchDialog::DoOrderBy(const QString& field) {
    QStringList lines = Query.SQL();
    search::SetOrderBy(lines, field);
    Reopen(lines);
}

void TSearchDialog::FocusStart() {
    if (stripShown_)
        E_Valor->setFocus(Qt::OtherFocusReason);
    else
        Grid->setFocus(Qt::OtherFocusReason);
}

void TSearchDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus is set on each show, after the base class has shown the dialog.
    guarded([this] { FocusStart(); });
}
