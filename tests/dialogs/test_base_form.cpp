/*
 * Checks the shared base form: its captions, its exit button and how it handles Enter and Escape
 * over a pair of line edits, a memo and a grid placed in its client area. init gives every test a
 * new form that is shown and active, and cleanup destroys it. Because the widgets are children of
 * the form, the raw pointers to them are only valid between init and cleanup.
 */
#include "dialogs/base_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class TestBaseForm : public QObject {
    Q_OBJECT

private slots:
    // Every widget is parented to form_->Client, so resetting form_ in cleanup deletes them along
    // with the form.
    void init() {
        form_ = std::make_unique<TF_Single_Form5>();
        first_ = new QLineEdit(form_->Client);
        second_ = new QLineEdit(form_->Client);
        memo_ = new QPlainTextEdit(form_->Client);
        grid_ = new QTableView(form_->Client);
        // The model has 2 rows and 3 columns and is owned by the grid. The grid test depends on
        // column 2 being the last column.
        model_ = new QStandardItemModel(2, 3, grid_);
        grid_->setModel(model_);
        for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(second_),
                           static_cast<QWidget*>(memo_), static_cast<QWidget*>(grid_)})
            form_->ClientLayout->addWidget(w);
        form_->show();
        QApplication::setActiveWindow(form_.get());
        // Key clicks only move focus inside the active window, so the test waits until activation
        // has actually happened.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() { form_.reset(); }

    void captionsAndExitButton() {
        TF_Global_Form5 ancestor;
        // The ancestor form starts with a placeholder title until a subclass sets its own.
        QCOMPARE(ancestor.windowTitle(), QStringLiteral("<Inserir um Título>"));
        QCOMPARE(form_->B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(form_->B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
        QCOMPARE(form_->Panel_ToolBar->height(), 37);
        QTest::mouseClick(form_->B_Sair, Qt::LeftButton);
        QVERIFY(!form_->isVisible());
    }

    // Enter in an edit moves to the next field and never reaches the edit.
    void enterMovesToNextField() {
        QSignalSpy returned(first_, &QLineEdit::returnPressed);
        first_->setFocus();
        QTRY_VERIFY(first_->hasFocus());
        QTest::keyClick(first_, Qt::Key_Return);
        QVERIFY(second_->hasFocus());
        // A count of zero shows that the form took the key before the line edit could handle it.
        QCOMPARE(returned.count(), 0);
        // Enter on the keypad takes the same path as Return.
        QTest::keyClick(second_, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(memo_->hasFocus());
    }

    // In a memo Enter stays a line break.
    void enterInMemoIsLeftAlone() {
        memo_->setFocus();
        QTRY_VERIFY(memo_->hasFocus());
        QTest::keyClicks(memo_, QStringLiteral("a"));
        QTest::keyClick(memo_, Qt::Key_Return);
        QTest::keyClicks(memo_, QStringLiteral("b"));
        QCOMPARE(memo_->toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(memo_->hasFocus());
    }

    // In a grid Enter moves to the next column, from the last back to the first.
    void enterInGridMovesColumn() {
        grid_->setFocus();
        QTRY_VERIFY(grid_->hasFocus());
        // The test starts at row 1, column 1. The first Enter goes to column 2, the last column.
        // The second Enter wraps to column 0 and stays on row 1.
        grid_->setCurrentIndex(model_->index(1, 1));
        QTest::keyClick(grid_, Qt::Key_Return);
        QCOMPARE(grid_->currentIndex(), model_->index(1, 2));
        QTest::keyClick(grid_, Qt::Key_Return);
        QCOMPARE(grid_->currentIndex(), model_->index(1, 0));
        QVERIFY(grid_->hasFocus());
    }

    void escapeCloses() {
        first_->setFocus();
        QTRY_VERIFY(first_->hasFocus());
        // Escape pressed in a child edit closes the whole form.
        QTest::keyClick(first_, Qt::Key_Escape);
        QVERIFY(!form_->isVisible());
    }

private:
    std::unique_ptr<TF_Single_Form5> form_;
    QLineEdit* first_ = nullptr;
    QLineEdit* second_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
};

QTEST_MAIN(TestBaseForm)
#include "test_base_form.moc"
