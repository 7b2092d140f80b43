#pragma once

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QMenu;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;
class TNumEdit;

namespace report {
class Report;
}

// The library's screen preview for reports: page navigation, a page-number box, zoom choices
// and printing around a print preview of the report.
class TF_Preview : public QDialog {
    Q_OBJECT

public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report and shows the preview modally (maximised).
    void Execute(report::Report& report);
    // Attaches the report without showing the window.
    void SetReport(report::Report* report);

    QPrintPreviewWidget* ppViewer1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* SpeedButton3; // first page
    QToolButton* SpeedButton4; // previous page
    TNumEdit* NumEdit1;        // page box
    QToolButton* SpeedButton5; // next page
    QToolButton* SpeedButton6; // last page
    QComboBox* AdrockComboBox1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    // The report has been generated for this showing.
    bool Executed = false;

    int CurrentPage() const;
    int PageCount() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    void showStatus();
    void goToPage(int page);
    void goToBoxPage();
    void zoomChanged(int index);
    void pageChanged();
    void printReport();
    bool pageBoxKey(QKeyEvent* e);
    QGraphicsView* view() const;
    QRect pageRectInView(int page) const;
    void scrollToPageTop(int page);
    void scrollToPageBottom(int page);
    void scrollBy(int dx, int dy);

    std::unique_ptr<QPrinter> printer_;
    report::Report* report_ = nullptr;
    QGroupBox* paging_;
    QGroupBox* zoom_;
    QAction* printAction_;
    QAction* goToAction_;
    QAction* zoomAction_;
    QAction* exitAction_;
};
