/*
 * Implements the report preview window around a QPrintPreviewWidget that paints through the
 * attached report onto a high-resolution printer. The report is rendered lazily: each showing
 * resets zoom to page width and moves focus to the page box, and the box's first focus triggers
 * updatePreview and sets Executed. Paging buttons, the page box and key presses on it all go
 * through goToPage, which clamps, scrolls and refreshes the box and status line. Scrolling uses
 * the preview's inner graphics view, taking the top-level scene items as pages. Printing uses a
 * separate printer configured by the report.
 */
#include "dialogs/preview.h"

#include "common/exception_guard.h"
#include "dialogs/num_edit.h"
#include "report/report.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Icon-only buttons are narrower (minimum 36 instead of 60) and show no text.
QToolButton* toolButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon,
                        bool iconOnly) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(50);
    b->setMinimumWidth(iconOnly ? 36 : 60);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    return b;
}

// The pages of the preview, top to bottom, as the view's scene holds them.
QList<QGraphicsItem*> pageItems(QGraphicsView* view) {
    QList<QGraphicsItem*> pages;
    if (!view || !view->scene())
        return pages;
    // Only parentless items are taken as pages. Scene items() come in stacking order, so they are
    // sorted by their top edge to put page 1 first.
    for (QGraphicsItem* item : view->scene()->items()) {
        if (!item->parentItem())
            pages.append(item);
    }
    std::sort(pages.begin(), pages.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    return pages;
}

// The paper of a page item (its bounding rectangle has a border for the shadow all round).
QRectF paperRect(const QGraphicsItem* item) {
    // Assumes a border of equal size on every side, given by the negative left/top. For example, a
    // bounding rect of (-5,-5,610,810) gives paper (0,0,600,800) mapped to the scene.
    const QRectF b = item->boundingRect();
    return item->mapRectToScene(QRectF(0, 0, b.width() + 2 * b.left(), b.height() + 2 * b.top()));
}

// Pixels left between the viewport edge and the page edge when scrolling to a page's top or
// bottom.
constexpr int scrollMargin = 10;

} // namespace

TF_Preview::TF_Preview(QWidget* parent)
    : QDialog(parent, Qt::Window), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("F_Preview"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    B_Sair = toolButton(this, QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton, false);
    B_Imprime =
        toolButton(this, QStringLiteral("B_Imprime"), QStyle::SP_FileDialogDetailedView, false);
    toolBar->addWidget(B_Sair);
    toolBar->addWidget(B_Imprime);
    toolBar->addSeparator();

    paging_ = new QGroupBox(this);
    auto* pagingLayout = new QHBoxLayout(paging_);
    pagingLayout->setContentsMargins(4, 0, 4, 2);
    SpeedButton3 =
        toolButton(paging_, QStringLiteral("SpeedButton3"), QStyle::SP_MediaSkipBackward, true);
    SpeedButton4 =
        toolButton(paging_, QStringLiteral("SpeedButton4"), QStyle::SP_MediaSeekBackward, true);
    NumEdit1 = new TNumEdit(paging_);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    NumEdit1->setFixedWidth(70);
    SpeedButton5 =
        toolButton(paging_, QStringLiteral("SpeedButton5"), QStyle::SP_MediaSeekForward, true);
    SpeedButton6 =
        toolButton(paging_, QStringLiteral("SpeedButton6"), QStyle::SP_MediaSkipForward, true);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        pagingLayout->addWidget(w);
    paging_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    toolBar->addWidget(paging_);

    zoom_ = new QGroupBox(this);
    auto* zoomLayout = new QHBoxLayout(zoom_);
    zoomLayout->setContentsMargins(4, 0, 4, 2);
    AdrockComboBox1 = new QComboBox(zoom_);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    // The first three are named in retranslate().
    AdrockComboBox1->addItems({QString(), QString(), QString(), QStringLiteral("10%"),
                               QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("150%")});
    zoomLayout->addWidget(AdrockComboBox1);
    zoom_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    toolBar->addWidget(zoom_);
    layout->addWidget(toolBar);

    // The preview pulls its pages from the paintRequested handler below, which draws only while a
    // report is attached.
    ppViewer1 = new QPrintPreviewWidget(printer_.get(), this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->fitToWidth();
    layout->addWidget(ppViewer1, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(6, 2, 6, 2);
    L_Status = new QLabel(panel);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    panelLayout->addWidget(L_Status);
    layout->addWidget(panel);

    // Popup menu of the whole window, with its shortcuts.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action is also added to the dialog itself with a window context, so its shortcut works
    // without the menu being open.
    auto addItem = [this](const QKeySequence& key, auto slot) {
        QAction* a = PopupMenu1->addAction(QString());
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, guard(slot));
        return a;
    };
    printAction_ = addItem(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printReport(); });
    PopupMenu1->addSeparator();
    goToAction_ = addItem(QKeySequence(Qt::CTRL | Qt::Key_G),
                          [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    zoomAction_ = addItem(QKeySequence(Qt::CTRL | Qt::Key_Z),
                          [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    PopupMenu1->addSeparator();
    exitAction_ = addItem(QKeySequence(Qt::Key_Escape), [this] { close(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            guard([this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); }));

    connect(B_Sair, &QToolButton::clicked, this, guard([this] { close(); }));
    connect(B_Imprime, &QToolButton::clicked, this, guard([this] { printReport(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guard([this] { goToPage(1); }));
    connect(SpeedButton4, &QToolButton::clicked, this,
            guard([this] { goToPage(CurrentPage() - 1); }));
    connect(SpeedButton5, &QToolButton::clicked, this,
            guard([this] { goToPage(CurrentPage() + 1); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guard([this] { goToPage(PageCount()); }));
    // activated fires only on a user choice, so the programmatic setCurrentIndex in showEvent
    // doesn't reach here; showEvent calls zoomChanged itself.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            guard([this](int index) { zoomChanged(index); }));
    connect(ppViewer1, &QPrintPreviewWidget::previewChanged, this,
            guard([this] { pageChanged(); }));
    connect(ppViewer1, &QPrintPreviewWidget::paintRequested, this, guard([this](QPrinter* printer) {
                if (report_)
                    report_->print(printer);
            }));
    // Leaving the page box jumps to the typed page; the event filter handles its keys and its
    // first focus.
    connect(NumEdit1, &TNumEdit::exited, this, guard([this] { goToBoxPage(); }));
    NumEdit1->installEventFilter(this);

    setTabOrder(NumEdit1, AdrockComboBox1);
    retranslate();
}

void TF_Preview::retranslate() {
    setWindowTitle(tr("Visualização"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    paging_->setTitle(tr("Paginação"));
    SpeedButton3->setToolTip(tr("Primeira página"));
    SpeedButton4->setToolTip(tr("Página anterior"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    SpeedButton5->setToolTip(tr("Próxima página"));
    SpeedButton6->setToolTip(tr("Última página"));
    zoom_->setTitle(tr("Zoom"));
    AdrockComboBox1->setToolTip(tr("Zoom"));
    AdrockComboBox1->setItemText(0, tr("Largura da Página"));
    AdrockComboBox1->setItemText(1, tr("Página Inteira"));
    AdrockComboBox1->setItemText(2, tr("Tamanho Normal"));
    printAction_->setText(tr("Imprime"));
    goToAction_->setText(tr("Ir para página ..."));
    zoomAction_->setText(tr("Zoom"));
    exitAction_->setText(tr("Sair"));
    // The status line once a page has been shown.
    if (!L_Status->text().isEmpty())
        showStatus();
}

void TF_Preview::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

void TF_Preview::showStatus() {
    L_Status->setText(tr("Página %1 de %2").arg(CurrentPage()).arg(PageCount()));
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::SetReport(report::Report* report) {
    // The report configures the preview's printer, and Executed is cleared so the next focus on
    // the page box renders the pages again.
    report_ = report;
    if (report_)
        report_->configurePrinter(printer_.get());
    Executed = false;
}

void TF_Preview::Execute(report::Report& report) {
    SetReport(&report);
    // Maximised before exec, which blocks until the window closes.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

int TF_Preview::CurrentPage() const {
    return ppViewer1->currentPage();
}

int TF_Preview::PageCount() const {
    return ppViewer1->pageCount();
}

void TF_Preview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Every showing starts at page width and marks the preview as not yet rendered. zoomChanged
    // then focuses the page box, which triggers the rendering in eventFilter.
    guarded([this] {
        Executed = false;
        AdrockComboBox1->setCurrentIndex(0);
        zoomChanged(0);
    });
}

// Indexes 0 and 1 fit the width or the whole page. Indexes 2 and 7 mean 100%. Other entries are
// parsed from their text; for example, "25%" gives 25 and a factor of 0.25, and text that doesn't
// parse to a positive number leaves the zoom unchanged.
void TF_Preview::zoomChanged(int index) {
    switch (index) {
    case 0:
        ppViewer1->fitToWidth();
        break;
    case 1:
        ppViewer1->fitInView();
        break;
    case 2: // "Tamanho Normal"
    case 7: // "100%"
        ppViewer1->setZoomMode(QPrintPreviewWidget::CustomZoom);
        ppViewer1->setZoomFactor(1.0);
        break;
    default: {
        const QString text = AdrockComboBox1->itemText(index);
        const double percent = QString(text).remove(QLatin1Char('%')).toDouble();
        if (percent > 0) {
            ppViewer1->setZoomMode(QPrintPreviewWidget::CustomZoom);
            ppViewer1->setZoomFactor(percent / 100.0);
        }
        break;
    }
    }
    // Returning focus to the page box keeps key navigation working after a zoom choice.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::pageChanged() {
    // Keeps the page box and status line in step with the page the widget reports.
    NumEdit1->SetValue(CurrentPage());
    showStatus();
}

void TF_Preview::goToPage(int page) {
    const int count = PageCount();
    // With no pages rendered nothing moves.
    if (count <= 0)
        return;
    // For example, with 12 pages a request for 0 goes to 1 and a request for 13 goes to 12.
    page = std::clamp(page, 1, count);
    ppViewer1->setCurrentPage(page);
    scrollToPageTop(page);
    pageChanged();
}

void TF_Preview::goToBoxPage() {
    const double value = NumEdit1->Value();
    // A fractional entry such as 2.5 throws; the guard around the caller shows the message.
    if (value != std::floor(value))
        throw std::runtime_error(
            tr("'%1' não é um valor inteiro válido").arg(NumEdit1->text()).toStdString());
    const int page = int(value);
    // A page outside 1..PageCount leaves the view where it is and only restores the box to the
    // current page.
    if (page >= 1 && page <= PageCount())
        goToPage(page);
    else
        pageChanged(); // no such page: the box shows the current one again
}

void TF_Preview::printReport() {
    if (!report_)
        return;
    // Printing uses its own printer, configured again by the report, so print dialog choices don't
    // change the preview's printer.
    QPrinter printer(QPrinter::HighResolution);
    report_->configurePrinter(&printer);
    QPrintDialog dialog(&printer, this);
    // The page range is at least 1..1 even when nothing has been rendered.
    dialog.setMinMax(1, std::max(1, PageCount()));
    if (dialog.exec() == QDialog::Accepted)
        report_->print(&printer);
}

QGraphicsView* TF_Preview::view() const {
    // The first QGraphicsView found inside the preview widget; null if there is none, which the
    // callers check.
    return ppViewer1->findChild<QGraphicsView*>();
}

QRect TF_Preview::pageRectInView(int page) const {
    QGraphicsView* v = view();
    const QList<QGraphicsItem*> pages = pageItems(v);
    // A null rect means no such page or no view; callers then skip the scroll.
    if (page < 1 || page > pages.size())
        return {};
    return v->mapFromScene(paperRect(pages.at(page - 1))).boundingRect();
}

void TF_Preview::scrollToPageTop(int page) {
    const QRect r = pageRectInView(page);
    if (r.isNull())
        return;
    QScrollBar* bar = view()->verticalScrollBar();
    // Shifts the bar by the page's current offset in the viewport. For example, bar 400 with the
    // page top at 150 becomes 400 + 150 - 10 = 540, leaving the top 10 pixels below the viewport
    // edge.
    bar->setValue(bar->value() + r.top() - scrollMargin);
}

void TF_Preview::scrollToPageBottom(int page) {
    const QRect r = pageRectInView(page);
    if (r.isNull())
        return;
    QScrollBar* bar = view()->verticalScrollBar();
    // Moves the page bottom to scrollMargin pixels above the viewport's bottom edge.
    bar->setValue(bar->value() + r.bottom() - view()->viewport()->height() + scrollMargin);
}

void TF_Preview::scrollBy(int dx, int dy) {
    QGraphicsView* v = view();
    if (!v)
        return;
    QScrollBar* h = v->horizontalScrollBar();
    QScrollBar* vb = v->verticalScrollBar();
    // Steps are multiples of each bar's single step, and the bars clamp out-of-range values.
    h->setValue(h->value() + dx * h->singleStep());
    vb->setValue(vb->value() + dy * vb->singleStep());
}

bool TF_Preview::pageBoxKey(QKeyEvent* e) {
    const int page = CurrentPage();
    const bool control = e->modifiers() & Qt::ControlModifier;
    QGraphicsView* v = view();
    if (!v)
        return false;
    const QRect r = pageRectInView(page);
    QScrollBar* bar = v->verticalScrollBar();
    // The current page counts as at its top when the bar is at its minimum or the page's top edge
    // is visible; atBottom is the same test for the bottom edge.
    const bool atTop = bar->value() <= bar->minimum() || r.top() >= 0;
    const bool atBottom = bar->value() >= bar->maximum() || r.bottom() <= v->viewport()->height();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToBoxPage();
        return true;
    case Qt::Key_PageUp:
        // PageUp at the top of a page moves to the previous page and shows its bottom, so paging
        // reads continuously; otherwise it scrolls up ten steps.
        if (atTop) {
            const int target = std::max(1, page - 1);
            goToPage(target);
            scrollToPageBottom(target);
        } else {
            scrollBy(0, -10);
        }
        return true;
    case Qt::Key_PageDown:
        // PageDown at the bottom of a page moves to the next page, clamped to the last; otherwise
        // it scrolls down ten steps.
        if (atBottom)
            goToPage(std::min(PageCount(), page + 1));
        else
            scrollBy(0, 10);
        return true;
    case Qt::Key_End:
        // Ctrl+End goes to the last page; End alone shows the current page's bottom, and Home
        // mirrors this.
        if (control)
            goToPage(PageCount());
        else
            scrollToPageBottom(page);
        return true;
    case Qt::Key_Home:
        if (control)
            goToPage(1);
        else
            scrollToPageTop(page);
        return true;
    case Qt::Key_Left:
        scrollBy(-1, 0);
        return true;
    case Qt::Key_Right:
        scrollBy(1, 0);
        return true;
    case Qt::Key_Up:
        scrollBy(0, -1);
        return true;
    case Qt::Key_Down:
        scrollBy(0, 1);
        return true;
    default:
        return false;
    }
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* e) {
    if (watched == NumEdit1) {
        // The first focus on the box after a showing renders the report. Executed stops later
        // focus changes from rendering it again.
        if (e->type() == QEvent::FocusIn && !Executed) {
            guarded([this] {
                ppViewer1->updatePreview();
                Executed = true;
                pageChanged();
            });
        } else if (e->type() == QEvent::KeyPress) {
            bool handled = false;
            auto* key = static_cast<QKeyEvent*>(e);
            guarded([&] { handled = pageBoxKey(key); });
            // Return and Enter are swallowed even when pageBoxKey didn't handle them, so they
            // never reach the dialog.
            if (handled || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
