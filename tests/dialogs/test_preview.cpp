/*
 * Drives TF_Preview over a generated report to check page navigation, the page number box, the
 * scrolling keys, the zoom list and the shortcuts. init builds a report of 100 detail rows of 6 mm
 * with a page footer, which lays out as three pages, then opens the preview on it and waits until
 * it has run. cleanup destroys the preview before the report it points to. Each test acts through
 * the widgets the preview exposes and reads back CurrentPage, the page box value and the vertical
 * scroll bar of the graphics view inside the print preview widget.
 */
#include "common/exception_guard.h"
#include "dialogs/num_edit.h"
#include "dialogs/preview.h"
#include "report/report.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Three A4 pages of 6 mm rows.
        report_ = std::make_unique<report::Report>();
        report_->setMargins(QMarginsF(10, 10, 10, 10));
        report_->detail().height = 6;
        // One field bound to column n for each row; the footer prints the page counter.
        report_->detail().addField(QRectF(0, 0, 100, 6), QStringLiteral("n"));
        report_->footer().height = 8;
        report_->footer().addSystemText(QRectF(0, 0, 100, 8), QStringLiteral("{page}/{pages}"));
        // A table source with the single column n, filled with 0 to 99 below.
        auto rows = std::make_shared<report::TableDataSource>(QStringList{QStringLiteral("n")},
                                                              QVector<QVariantList>{});
        for (int i = 0; i < 100; ++i)
            rows->addRow({i});
        report_->setDataSource(rows);

        preview_ = std::make_unique<TF_Preview>();
        preview_->SetReport(report_.get());
        preview_->resize(900, 700);
        preview_->show();
        QApplication::setActiveWindow(preview_.get());
        QVERIFY(QTest::qWaitForWindowActive(preview_.get()));
        // Waits in the event loop until Executed is set, so PageCount below reads the laid-out
        // report.
        QTRY_VERIFY(preview_->Executed);
        QCOMPARE(preview_->PageCount(), 3);
    }
    void cleanup() {
        // The preview goes first because it holds a raw pointer to the report.
        preview_.reset();
        report_.reset();
    }

    void opensOnFirstPageWithPageWidth() {
        QVERIFY(preview_->NumEdit1->hasFocus());
        QCOMPARE(preview_->CurrentPage(), 1);
        QCOMPARE(preview_->NumEdit1->Value(), 1.0);
        QCOMPARE(preview_->AdrockComboBox1->currentIndex(), 0);
        // Nine zoom entries, the first being page width, which matches FitToWidth.
        QCOMPARE(preview_->AdrockComboBox1->count(), 9);
        QCOMPARE(preview_->ppViewer1->zoomMode(), QPrintPreviewWidget::FitToWidth);
        QCOMPARE(preview_->L_Status->text(), QStringLiteral("Página 1 de 3"));
        QCOMPARE(preview_->windowTitle(), QStringLiteral("Visualização"));
    }

    void buttonsNavigate() {
        // Each step clicks a button and names the page expected afterwards; clicking past the last
        // or first page leaves the page unchanged (SpeedButton5 on page 3, SpeedButton4 on page
        // 1).
        struct Step {
            QToolButton* button;
            int page;
        } steps[] = {{preview_->SpeedButton5, 2}, {preview_->SpeedButton6, 3},
                     {preview_->SpeedButton5, 3}, {preview_->SpeedButton4, 2},
                     {preview_->SpeedButton3, 1}, {preview_->SpeedButton4, 1}};
        for (const Step& s : steps) {
            QTest::mouseClick(s.button, Qt::LeftButton);
            QCOMPARE(preview_->CurrentPage(), s.page);
            QCOMPARE(preview_->NumEdit1->Value(), double(s.page));
        }
    }

    // Typing a page number and Enter goes there; a separator is refused (1.5 gives 15) and a
    // page that does not exist leaves the preview where it is.
    void pageBoxGoesToPage() {
        QLineEdit* box = preview_->NumEdit1;
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(preview_->CurrentPage(), 3);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("1.5"));
        // The dot is refused, so 1.5 becomes 15; page 15 does not exist, so Return keeps page 3
        // and resets the box to 3.
        QCOMPARE(box->text(), QStringLiteral("15"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(preview_->CurrentPage(), 3);
        QCOMPARE(box->text(), QStringLiteral("3"));
    }

    // A page number that is not whole (pasted) is refused with a conversion error, shown by
    // the library's exception handler.
    void pageBoxRejectsFraction() {
        QStringList errors;
        // Collects the message passed on when the box text cannot be read as a whole number.
        setExceptionHandler([&](QObject*, const QString& m) { errors << m; });
        // setText skips the key filter, as a pasted fraction would.
        preview_->NumEdit1->setText(QStringLiteral("1,5"));
        QTest::keyClick(preview_->NumEdit1, Qt::Key_Return);
        // Reset before asserting, so a failing QCOMPARE does not leave the handler set for later
        // tests.
        setExceptionHandler({});
        QCOMPARE(errors, QStringList{QStringLiteral("'1,5' não é um valor inteiro válido")});
        QCOMPARE(preview_->CurrentPage(), 1);
    }

    void pageKeysScrollAndTurnPages() {
        QLineEdit* box = preview_->NumEdit1;
        QScrollBar* bar = preview_->ppViewer1->findChild<QGraphicsView*>()->verticalScrollBar();
        // Page Down inside a page scrolls it.
        QTest::keyClick(box, Qt::Key_Home);
        const int top1 = bar->value();
        QTest::keyClick(box, Qt::Key_PageDown);
        QVERIFY(bar->value() > top1);
        QCOMPARE(preview_->CurrentPage(), 1);
        // At the bottom of page 1 it turns to the top of page 2; Page Up there goes back to
        // the bottom of page 1.
        QTest::keyClick(box, Qt::Key_End);
        const int bottom1 = bar->value();
        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(preview_->CurrentPage(), 2);
        // Page Up from the top of page 2 returns to exactly the bottom position recorded for page
        // 1.
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(preview_->CurrentPage(), 1);
        QCOMPARE(bar->value(), bottom1);
        // Ctrl+End: last page; at its bottom Page Down stays there and goes back to its top.
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(preview_->CurrentPage(), 3);
        const int top3 = bar->value();
        QTest::keyClick(box, Qt::Key_End);
        QVERIFY(bar->value() > top3);
        // At the bottom of the last page Page Down cannot turn the page, so it scrolls back to
        // top3.
        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(preview_->CurrentPage(), 3);
        QCOMPARE(bar->value(), top3);
        // Arrows scroll one step; Ctrl+Home goes to the first page.
        QTest::keyClick(box, Qt::Key_Down);
        // A Down arrow moves the bar by exactly its singleStep.
        QCOMPARE(bar->value(), top3 + bar->singleStep());
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(preview_->CurrentPage(), 1);
        QCOMPARE(bar->value(), top1);
    }

    void zoomListAndShortcuts() {
        // Ctrl+Z focuses the zoom list; choosing an entry there moves focus back to the page box.
        QTest::keyClick(preview_.get(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(preview_->AdrockComboBox1->hasFocus());
        QTest::keyClick(preview_->AdrockComboBox1, Qt::Key_Down);
        QCOMPARE(preview_->ppViewer1->zoomMode(), QPrintPreviewWidget::FitInView);
        QTRY_VERIFY(preview_->NumEdit1->hasFocus());
        preview_->AdrockComboBox1->setFocus();
        // From index 1, the FitInView entry, four Down presses reach index 5.
        for (int i = 0; i < 4; ++i) // "50%"
            QTest::keyClick(preview_->AdrockComboBox1, Qt::Key_Down);
        QCOMPARE(preview_->AdrockComboBox1->currentText(), QStringLiteral("50%"));
        QCOMPARE(preview_->ppViewer1->zoomMode(), QPrintPreviewWidget::CustomZoom);
        QCOMPARE(preview_->ppViewer1->zoomFactor(), 0.5);
        // Ctrl+G goes back to the page box, and Escape there closes the preview.
        QTest::keyClick(preview_.get(), Qt::Key_G, Qt::ControlModifier);
        QTRY_VERIFY(preview_->NumEdit1->hasFocus());
        QTest::keyClick(preview_->NumEdit1, Qt::Key_Escape);
        QTRY_VERIFY(!preview_->isVisible());
    }

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<TF_Preview> preview_;
};

QTEST_MAIN(TestPreview)
#include "test_preview.moc"
