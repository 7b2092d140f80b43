/*
 * Tests TNumEdit through real key presses in a shown window: what each key does to the text, how
 * the text reads back as a value, how a value is displayed, what happens on entering the box and
 * on leaving it with a value out of range. CountingNumEdit overrides refuse, so every rejected key
 * is counted instead of sounding, and each case can assert how many keys were refused. init builds
 * a fresh window with the edit and a second line edit to move focus to, and waits until the edit
 * has focus, because key clicks go to the focused widget. cleanup deletes the window and with it
 * both children.
 */
#include "dialogs/num_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts the refused keys instead of beeping.
class CountingNumEdit : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    // Number of refuse calls so far; each test starts at zero because init creates a new edit.
    int refused = 0;

protected:
    // Replaces the beep, so the tests run silently and can assert the count.
    void refuse() override { ++refused; }
};

} // namespace

class TestNumEdit : public QObject {
    Q_OBJECT

private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        edit_ = new CountingNumEdit(window_.get());
        other_ = new QLineEdit(window_.get());
        layout->addWidget(edit_);
        layout->addWidget(other_);
        window_->show();
        // The window must be active before focus can settle on the edit; the test waits for that
        // instead of assuming it.
        QApplication::setActiveWindow(window_.get());
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        edit_->setFocus();
        QTRY_VERIFY(edit_->hasFocus());
    }
    void cleanup() { window_.reset(); }

    void typing_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor"); // -1: whole text selected
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("refused");
        // With 0 decimals the dot is refused: 1 and 5 give 15, with one refusal.
        QTest::newRow("no separator without decimals") << 0 << "" << 0 << "1.5"
                                                       << "15" << 1;
        QTest::newRow("comma") << 2 << "" << 0 << "12,3"
                               << "12,3" << 0;
        QTest::newRow("dot is the separator") << 2 << "" << 0 << "7.25"
                                              << "7,25" << 0;
        // With the caret after two full decimals the digit is refused and the text stays as it
        // was.
        QTest::newRow("full decimals at the end") << 2 << "12,34" << 5 << "5"
                                                  << "12,34" << 1;
        // Caret 3 is before the first decimal: 9 overwrites the 3 and gives 12,93, so the decimals
        // keep their length.
        QTest::newRow("digit overwrites decimals") << 2 << "12,34" << 3 << "9"
                                                   << "12,93" << 0;
        // A comma typed after the 1 in 1234 turns the rest into decimals, cut to two: 1,23.
        QTest::newRow("separator cuts the decimals") << 2 << "1234" << 1 << ","
                                                     << "1,23" << 0;
        // From position 0 the comma moves the caret past the existing comma instead of inserting
        // one, and 9 then overwrites the first decimal.
        QTest::newRow("second separator moves the caret") << 2 << "12,34" << 0 << ",9"
                                                          << "12,93" << 0;
        // The sign goes in front while the caret stays after 12, so 5 is inserted there: -125,34.
        QTest::newRow("sign keeps the caret") << 2 << "12,34" << 2 << "-5"
                                              << "-125,34" << 0;
        // A second minus removes the sign again.
        QTest::newRow("sign toggles") << 2 << "12,34" << 2 << "--"
                                      << "12,34" << 0;
        // With everything selected the minus clears the text first and 3 follows it.
        QTest::newRow("sign replaces a whole selection") << 2 << "12,34" << -1 << "-3"
                                                         << "-3" << 0;
        QTest::newRow("digit replaces a whole selection") << 2 << "-12,34" << -1 << "7"
                                                          << "7" << 0;
        // Caret 0 of -5: nothing may go before the sign, so 3 is refused.
        QTest::newRow("nothing before the sign") << 2 << "-5" << 0 << "3"
                                                 << "-5" << 1;
        // Both the letter and the plus sign count as refused keys.
        QTest::newRow("letters refused") << 2 << "1" << 1 << "a+"
                                         << "1" << 2;
    }
    void typing() {
        QFETCH(int, decimals);
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, refused);
        edit_->SetDecimals(decimals);
        edit_->setText(start);
        if (cursor < 0)
            edit_->selectAll();
        else
            edit_->setCursorPosition(cursor);
        // Each character is sent as its own key click, so the text comes from the edit's key
        // handling and not from setText.
        for (QChar c : keys)
            QTest::keyClick(edit_, c.toLatin1());
        QCOMPARE(edit_->text(), expected);
        QCOMPARE(edit_->refused, refused);
    }

    void backspaceAndControlKeys() {
        edit_->setText(QStringLiteral("12,34"));
        edit_->setCursorPosition(5);
        QTest::keyClick(edit_, Qt::Key_Backspace);
        QCOMPARE(edit_->text(), QStringLiteral("12,3"));
        // Ctrl+A is refused and counted, while the Ctrl+C below copies and adds no refusal.
        QTest::keyClick(edit_, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit_->refused, 1);
        edit_->selectAll();
        QTest::keyClick(edit_, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12,3"));
        QCOMPARE(edit_->refused, 1);
    }

    void value_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Dots are group marks and the comma is the decimal separator.
        QTest::newRow("grouped") << "1.234,5" << 1234.5;
        // Other characters are skipped and only the first comma counts: -1a2,3,4 reads as -12.34.
        QTest::newRow("noise and second separator") << "-1a2,3,4" << -12.34;
        // Empty text reads as zero, as does text with no digits below.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("only decimals") << ",5" << 0.5;
        QTest::newRow("no digits") << "abc" << 0.0;
    }
    void value() {
        QFETCH(QString, text);
        QFETCH(double, value);
        edit_->setText(text);
        QCOMPARE(edit_->Value(), value);
    }

    void display_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << 1234.5 << 2 << true << "1.234,50";
        QTest::newRow("not grouped") << 1234.5 << 2 << false << "1234,50";
        QTest::newRow("negative millions") << -1234567.891 << 2 << true << "-1.234.567,89";
        // Rounding to two decimals carries into a new group: 999.999 shows as 1.000,00.
        QTest::newRow("rounds up a group") << 999.999 << 2 << true << "1.000,00";
        // -0.001 rounds to zero and is shown without a sign.
        QTest::newRow("negative zero") << -0.001 << 2 << true << "0,00";
        QTest::newRow("no decimals") << 5.0 << 0 << true << "5";
    }
    void display() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, separator);
        QFETCH(QString, shown);
        edit_->SetDecimals(decimals);
        edit_->SetShowSeparator(separator);
        edit_->SetValue(value);
        QCOMPARE(edit_->DisplayText(), shown);
    }

    // Entering the box shows the plain editing text, all selected.
    void enteringSelectsPlainText() {
        // SetValue shows the grouped form; focus then leaves and returns to check the text shown
        // while editing, 1234,50 with no group mark.
        edit_->SetValue(1234.5);
        other_->setFocus();
        QTRY_VERIFY(other_->hasFocus());
        // edit_ was created before other_, so it comes first in the tab order and Backtab from
        // other_ reaches it.
        QTest::keyClick(other_, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(edit_->hasFocus());
        QCOMPARE(edit_->text(), QStringLiteral("1234,50"));
        QCOMPARE(edit_->selectedText(), edit_->text());
    }

    void leavingOutOfRange_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("keepsFocus");
        // Range 1 to 10: 12 and 0 are outside, while 10 is inside because the bounds count as
        // valid.
        QTest::newRow("above") << 12.0 << true;
        QTest::newRow("below") << 0.0 << true;
        QTest::newRow("inside") << 10.0 << false;
    }
    void leavingOutOfRange() {
        QFETCH(double, value);
        QFETCH(bool, keepsFocus);
        edit_->SetMinValue(1);
        edit_->SetMaxValue(10);
        QSignalSpy outOfRange(edit_, &TNumEdit::outOfRange);
        QSignalSpy exited(edit_, &TNumEdit::exited);
        edit_->SetValue(value);
        // Moving focus away is what starts the range check.
        other_->setFocus(Qt::TabFocusReason);
        // Leaving ends in exactly one of the two signals; the focus follows it.
        QTRY_COMPARE(outOfRange.count() + exited.count(), 1);
        QTRY_COMPARE(edit_->hasFocus(), keepsFocus);
        QCOMPARE(outOfRange.count(), keepsFocus ? 1 : 0);
        QCOMPARE(exited.count(), keepsFocus ? 0 : 1);
        // When focus is held back, the whole text is selected, ready to be typed over.
        if (keepsFocus)
            QCOMPARE(edit_->selectedText(), edit_->text());
    }

    // Without a handler an out-of-range value sounds the beep (here: counted).
    void outOfRangeWithoutHandlerBeeps() {
        edit_->SetMinValue(1);
        edit_->SetMaxValue(10);
        // No slot is connected to outOfRange in this test, so the edit refuses through refuse,
        // counted once, and keeps focus.
        edit_->SetValue(12);
        other_->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit_->hasFocus());
        QCOMPARE(edit_->refused, 1);
    }

private:
    std::unique_ptr<QWidget> window_;
    CountingNumEdit* edit_ = nullptr;
    QLineEdit* other_ = nullptr;
};

QTEST_MAIN(TestNumEdit)
#include "test_num_edit.moc"
