#pragma once

#include <QLineEdit>

// A numeric edit box. While it has the focus it shows the plain editing text (fixed decimals,
// no thousands separators); otherwise it paints the value formatted with its decimals and,
// when ShowSeparator is set, thousands separators. Only digits, the sign and the decimal
// separator can be typed; "," and "." both stand for the decimal separator.
//
// With MinValue and MaxValue not both 0, leaving the box with a value outside them emits
// outOfRange() (or sounds the beep when nothing is connected) and keeps the focus in the box.
class TNumEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);
    int Decimals() const { return decimals_; }
    void SetDecimals(int decimals);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool show);

    // The text reduced to its digits and its first decimal separator, negative when the text
    // starts with "-".
    double Value() const;
    // Writes the value with Decimals fixed decimals.
    void SetValue(double value);

    // The value as the box shows it without the focus.
    QString DisplayText() const;

    // The library's decimal separator.
    static QChar DecimalSeparator();

signals:
    void outOfRange();
    // The focus left the box with a value in range.
    void exited();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // A refused key: sounds the beep.
    virtual void refuse();

private:
    void typeKey(QKeyEvent* e);
    void leave(Qt::FocusReason reason);
    bool typeSign();
    bool typeSeparator(QString& text, int pos);
    bool typeDigit(QChar digit, QString& text, int pos);
    QString fixedText(double value) const;

    Qt::Alignment alignment_ = Qt::AlignRight;
    int decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
    bool selectOnRelease_ = false;
};
