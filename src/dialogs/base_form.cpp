/*
 * Builds the common frame of the program's windows. TF_Global_Form5 stacks a white toolbar panel,
 * a sunken rule and the Client area, where subclasses add widgets to ClientLayout; AddToolButton
 * appends buttons to ToolBar1 in call order. TF_Single_Form5 makes it a top-level window with Sair
 * first on the toolbar, an Escape shortcut and a context menu that close it, and an
 * application-wide event filter that gives Return and Enter a meaning in grids and other controls.
 */
#include "dialogs/base_form.h"

#include "common/exception_guard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto* toolLayout = new QVBoxLayout(Panel_ToolBar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    toolLayout->addWidget(Panel_TopToolBar);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    toolLayout->addWidget(ToolBar1);
    layout->addWidget(Panel_ToolBar);

    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    layout->addWidget(Bevel_Panel);

    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    ClientLayout = new QVBoxLayout(Client);
    ClientLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Client, 1);
    retranslate();
}

void TF_Global_Form5::retranslate() {
    // Replaces the title only while it is still the last placeholder: both are empty at
    // construction, so the placeholder is set, and a title set by a subclass survives language
    // changes.
    if (windowTitle() != placeholderTitle_)
        return;
    placeholderTitle_ = tr("<Inserir um Título>");
    setWindowTitle(placeholderTitle_);
}

void TF_Global_Form5::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

QToolButton* TF_Global_Form5::AddToolButton(const QString& name, const QString& caption,
                                            const QString& hint) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // Each button gets a fixed 70x26 size and no focus, so clicks leave focus in the form's
    // controls.
    b->setFixedSize(70, 26);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    ToolBar1->addWidget(b);
    return b;
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    // Replaces every flag set by TF_Global_Form5, the fixed-size hint included.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    B_Sair = AddToolButton(QStringLiteral("B_Sair"), QString(), QString());
    connect(B_Sair, &QToolButton::clicked, this, guard([this] { close(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    sair_ = PopupMenu3->addAction(QString());
    sair_->setShortcut(QKeySequence(Qt::Key_Escape));
    // Added to the window as well as the menu so Escape works without the menu being open.
    addAction(sair_);
    connect(sair_, &QAction::triggered, this, guard([this] { close(); }));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            guard([this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); }));

    // The window sees the keys of its controls first.
    qApp->installEventFilter(this);
    retranslate();
}

void TF_Single_Form5::retranslate() {
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a tela"));
    sair_->setText(tr("&Sair"));
}

void TF_Single_Form5::changeEvent(QEvent* e) {
    TF_Global_Form5::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

bool TF_Single_Form5::enterPressed(QWidget* focus) {
    // In a data grid (or its cell editor): the next column, from the last back to the first.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
        auto* grid = qobject_cast<QAbstractItemView*>(w);
        // The nearest item view with a model around the focus, the focus itself included, takes
        // the Enter.
        if (!grid || !grid->model())
            continue;
        QModelIndex current = grid->currentIndex();
        if (focus != grid)
            grid->setFocus(Qt::OtherFocusReason); // ends the cell editing
        const QAbstractItemModel* model = grid->model();
        const int columns = model->columnCount(current.parent());
        // With no columns Enter is still consumed and nothing moves.
        if (columns == 0)
            return true;
        int row = current.isValid() ? current.row() : 0;
        int column = current.isValid() ? current.column() : -1;
        auto* table = qobject_cast<QTableView*>(grid);
        for (int step = 0; step < columns; ++step) {
            // Example with 6 columns: from column 5, (5+1)%6 = 0 wraps to the first; with no
            // current index column starts at -1 and lands on 0. Hidden table columns are skipped,
            // for at most one full round.
            column = (column + 1) % columns;
            if (!table || !table->isColumnHidden(column))
                break;
        }
        // The row stays; only the column changes.
        grid->setCurrentIndex(model->index(row, column, current.parent()));
        return true;
    }
    if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
        return false;
    // Elsewhere Enter moves focus like Tab.
    focusNextChild();
    return true;
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(e);
        QWidget* focus = QApplication::focusWidget();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && focus &&
            watched == focus && focus->window() == this && isActiveWindow()) {
            bool handled = false;
            guarded([&] { handled = enterPressed(focus); });
            // True swallows the key so the control never sees it; false lets it through.
            return handled;
        }
    }
    return TF_Global_Form5::eventFilter(watched, e);
}
