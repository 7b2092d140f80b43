/*
 * Implements TNumEdit, a line edit that filters each key itself rather than through a validator.
 * typeKey sorts a key into passed on, refused, sign, separator or digit, and the type helpers
 * rewrite the text and the cursor. Value reparses the text on each call, so the text is the only
 * store of the number. Focus in rewrites the plain fixed text and selects it. Focus out checks the
 * range and emits exited or outOfRange. Without the focus, paintEvent draws DisplayText in place
 * of the text.
 */
#include "dialogs/num_edit.h"

#include "common/exception_guard.h"
#include "db/format.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>

namespace {

// The number with fixed decimals, the given separators, grouping the integer part by three
// when `grouped`.
QString formatNumber(double value, int decimals, bool grouped, QChar decimal, QChar group) {
    // The sign is handled once at the end. With 2 decimals, grouping, ',' as decimal and '.' as
    // group, -1234.5 gives "1234.50", then "1.234,50", then "-1.234,50".
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString integer = digits.section(QLatin1Char('.'), 0, 0);
    const QString fraction = digits.section(QLatin1Char('.'), 1, 1);
    if (grouped) {
        // Inserting from the right keeps the earlier positions valid, and i > 0 stops a leading
        // separator: "123456" becomes "123,456" with ',' as group.
        for (int i = int(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, group);
    }
    QString text = integer;
    if (decimals > 0)
        text += decimal + fraction;
    // A value that rounds to zero, such as -0.001 with 2 decimals ("0.00"), gets no minus sign.
    const bool zero =
        digits.count(QLatin1Char('0')) + digits.count(QLatin1Char('.')) == digits.size();
    if (value < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool isCopyCutPaste(const QKeyEvent* e) {
    return e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) ||
           e->matches(QKeySequence::Paste);
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    // Vertical centring is always added; alignment_ holds only the horizontal part.
    QLineEdit::setAlignment(alignment_ | Qt::AlignVCenter);
    SetValue(0);
}

QChar TNumEdit::DecimalSeparator() {
    return db::formatSettings().decimalSeparator;
}

void TNumEdit::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(alignment_ | Qt::AlignVCenter);
    update();
}

void TNumEdit::SetDecimals(int decimals) {
    // The value is read with the old decimals and rewritten with the new ones: with 0 decimals,
    // "12.75" becomes "13".
    const double v = Value();
    decimals_ = std::clamp(decimals, 0, 255);
    SetValue(v);
}

void TNumEdit::SetShowSeparator(bool show) {
    showSeparator_ = show;
    update();
}

double TNumEdit::Value() const {
    const QString t = text();
    const QChar sep = DecimalSeparator();
    QString number;
    bool separatorSeen = false;
    // Every other character is dropped, thousands separators and any second decimal separator
    // included. With ',' as separator, "1.234,5" reads as 1234.5.
    for (QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
        } else if (c == sep && !separatorSeen) {
            separatorSeen = true;
            number += QLatin1Char('.');
        }
    }
    // An empty text, or a separator alone, reads as 0.
    if (number.isEmpty() || number == QLatin1String("."))
        return 0;
    const double v = number.toDouble();
    return t.startsWith(QLatin1Char('-')) ? -v : v;
}

QString TNumEdit::fixedText(double value) const {
    return formatNumber(value, decimals_, false, DecimalSeparator(), QChar());
}

void TNumEdit::SetValue(double value) {
    setText(fixedText(value));
    update();
}

QString TNumEdit::DisplayText() const {
    return formatNumber(Value(), decimals_, showSeparator_, DecimalSeparator(),
                        db::formatSettings().thousandSeparator);
}

void TNumEdit::refuse() {
    QApplication::beep();
}

bool TNumEdit::event(QEvent* e) {
    // Control keys other than copy, cut and paste are not editing keys here: let the window's
    // shortcuts have them.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl+Home, End, Left and Right stay with the line edit for moving the cursor.
        if ((k->modifiers() & Qt::ControlModifier) && !isCopyCutPaste(k)) {
            const int key = k->key();
            if (key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_Left &&
                key != Qt::Key_Right)
                return QWidget::event(e);
        }
    }
    return QLineEdit::event(e);
}

bool TNumEdit::typeSign() {
    QString t = text();
    if (hasSelectedText() && selectedText().size() == t.size())
        return false; // the whole text is replaced: an ordinary key
    // The cursor shifts by one so it stays on the same digit: "12|3" becomes "-12|3".
    int pos = cursorPosition();
    if (t.startsWith(QLatin1Char('-'))) {
        t.remove(0, 1);
        pos = std::max(0, pos - 1);
    } else {
        t.prepend(QLatin1Char('-'));
        ++pos;
    }
    setText(t);
    setCursorPosition(pos);
    return true;
}

bool TNumEdit::typeSeparator(QString& t, int pos) {
    const QChar sep = DecimalSeparator();
    // No second separator is inserted. The text, with any selection already removed, is set back,
    // and the cursor jumps just past the existing separator.
    const int existing = int(t.indexOf(sep));
    if (existing >= 0) {
        setText(t);
        setCursorPosition(existing + 1);
        return true;
    }
    // The digits after the cursor become the decimals, cut to Decimals: "12345" with the cursor at
    // 2 and 2 decimals gives "12.34".
    t = t.left(pos) + sep + t.mid(pos).left(decimals_);
    setText(t);
    setCursorPosition(pos + 1);
    return true;
}

bool TNumEdit::typeDigit(QChar digit, QString& t, int pos) {
    const int sep = int(t.indexOf(DecimalSeparator()));
    // With the decimals full and the cursor after the separator, typing 7 at "1.2|5" inserts the 7
    // and drops the last digit, giving "1.27".
    if (sep >= 0 && pos > sep && t.size() - sep - 1 >= decimals_) {
        // Full decimal part: overwrite, and nothing more at its end.
        if (pos >= t.size())
            return false;
        t.insert(pos, digit);
        t.chop(1);
    } else {
        t.insert(pos, digit);
    }
    setText(t);
    setCursorPosition(pos + 1);
    return true;
}

void TNumEdit::keyPressEvent(QKeyEvent* e) {
    guarded([&] { typeKey(e); }, this);
}

void TNumEdit::typeKey(QKeyEvent* e) {
    if (isCopyCutPaste(e)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString typed = e->text();
    const int key = e->key();
    const bool control = e->modifiers() & Qt::ControlModifier;
    const bool passes = key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter ||
                        key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Control with a character key is a control character of its own (Ctrl+A, Ctrl+Z...).
    const bool controlCharacter = control && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde;
    if (passes || (control && !controlCharacter) ||
        (!control && (typed.isEmpty() || !typed.at(0).isPrint()))) {
        // Backspace, navigation and the keys the window handles.
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (control) {
        refuse();
        return;
    }
    const QChar c = typed.at(0);
    QString t = text();
    // A typed character replaces the selection from its start. whole means every character is
    // selected, so the key acts as ordinary input.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const bool whole = hasSelectedText() && selectedText().size() == t.size();
    // typeSign declines only for a whole selection; "-" then falls through below and replaces the
    // text.
    if (c == QLatin1Char('-') && typeSign())
        return;
    // Before the sign of a negative value only the sign can be typed.
    if (c != QLatin1Char('-') && !whole && t.startsWith(QLatin1Char('-')) && start == 0) {
        refuse();
        return;
    }
    const bool separator = c == QLatin1Char(',') || c == QLatin1Char('.');
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // With 0 decimals a separator is refused, not ignored.
    if ((!separator && !digit && c != QLatin1Char('-')) || (separator && decimals_ == 0)) {
        refuse();
        return;
    }
    int pos = start;
    if (hasSelectedText())
        t.remove(selectionStart(), selectedText().size());
    else
        pos = cursorPosition();
    bool accepted = false;
    if (separator)
        accepted = typeSeparator(t, pos);
    else if (digit)
        accepted = typeDigit(c, t, pos);
    else { // "-" replacing the whole text
        t.insert(pos, c);
        setText(t);
        setCursorPosition(pos + 1);
        accepted = true;
    }
    if (!accepted)
        refuse();
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
    // A mouse click would place the cursor on release and undo selectAll, so mouseReleaseEvent
    // redoes the selection once.
    setText(fixedText(Value()));
    QLineEdit::focusInEvent(e);
    selectAll();
    selectOnRelease_ = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    guarded([&] { leave(e->reason()); }, this);
}

void TNumEdit::leave(Qt::FocusReason reason) {
    selectOnRelease_ = false;
    update();
    // Losing the focus to another window or a popup is not a leave: there is no range check and no
    // exited.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    const double v = Value();
    // Both limits at 0 means no range. Otherwise a value outside the range, for example 150 with
    // MinValue 0 and MaxValue 100, is rejected.
    if ((minValue_ != 0 || maxValue_ != 0) && (v < minValue_ || v > maxValue_)) {
        if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::outOfRange)))
            emit outOfRange();
        else
            refuse();
        // Back into the box, with the text selected, once the focus change is over.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isEnabled()) {
                setFocus(Qt::OtherFocusReason);
                selectAll();
            }
        });
        return;
    }
    emit exited();
}

void TNumEdit::paintEvent(QPaintEvent* e) {
    // With the focus the line edit paints its editing text. Without it, the style draws the frame
    // and the formatted DisplayText goes over it, so text() never holds thousands separators.
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins m = textMargins();
    r = r.marginsRemoved(m);
    // The text is inset 3 pixels from the right edge, or 2 from the left when left-aligned.
    constexpr int margin = 2;
    if (alignment_ & Qt::AlignRight)
        r.adjust(0, 0, -(margin + 1), 0);
    else if (!(alignment_ & Qt::AlignHCenter))
        r.adjust(margin, 0, 0, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(r, int(alignment_ | Qt::AlignVCenter), DisplayText());
}
