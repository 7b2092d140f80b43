/*
 * Formats numbers and date-times as text using process-wide format settings that are stored behind
 * a read-write lock and read as a snapshot copy. floatToText produces a plain decimal or exponent
 * form. formatFloat picks a section of a ';'-separated picture by the value's sign and passes it
 * to formatSection. formatSection breaks the section into placeholders and literals, rounds the
 * magnitude to the picture's decimal places, then fills the placeholders. dateTimeToText renders
 * the date with the short date format and appends the time only when it is not midnight.
 */
#include "format.h"

#include "datetime.h"

#include <QReadWriteLock>
#include <QStringList>
#include <QVector>
#include <cmath>

namespace db {

namespace {
// Readers take the lock shared and setFormatSettings takes it exclusively, so a reader never
// copies a half-written FormatSettings.
QReadWriteLock settingsLock;
// A function-local static, so it is constructed on first use rather than at static initialisation.
FormatSettings& storedSettings() {
    static FormatSettings settings;
    return settings;
}
} // namespace

// Returns a copy, so a caller keeps a consistent set of separators and formats even if the
// settings are replaced meanwhile.
FormatSettings formatSettings() {
    QReadLocker lock(&settingsLock);
    return storedSettings();
}

void setFormatSettings(const FormatSettings& settings) {
    QWriteLocker lock(&settingsLock);
    storedSettings() = settings;
}

QString floatToText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // 15 significant digits: what a double holds reliably.
    QString text = QString::number(value, 'g', 15);
    // 'g' switches to exponent form below 1e-4 or from 1e15 up; values from 1e-5 up to 1e15 are
    // rewritten in fixed form with the same 15 significant digits.
    if (text.contains(QLatin1Char('e'))) {
        const double magnitude = std::fabs(value);
        if (magnitude >= 1e-5 && magnitude < 1e15)
            text = QString::number(value, 'f', 15 - int(std::floor(std::log10(magnitude))) - 1);
        // Trailing zeros are trimmed only from fixed text; after trimming, 1.5e-5 becomes
        // "0.000015".
        if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        // Whatever is still in exponent form, such as 1e20, is shown with an upper-case exponent:
        // "1E+20".
        text.replace(QLatin1String("e+"), QLatin1String("E+"));
        text.replace(QLatin1String("e-"), QLatin1String("E-"));
    }
    // The separator is swapped last, because the checks above look for a literal '.'.
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

namespace {

// The sections of a picture, split at ';' outside quotes.
QStringList pictureSections(const QString& picture) {
    // The list starts with one empty section, so an empty picture still yields one section. Quote
    // characters are kept in the section text for formatSection to parse.
    QStringList sections(QString{});
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

// One element of a section: a digit placeholder ('0' or '#'), the decimal point, or literal
// text.
struct PictureItem {
    enum Kind { Zero, Hash, Point, Literal } kind;
    QString text;
};

QString formatSection(const QString& section, double value, bool minusSign) {
    QVector<PictureItem> items;
    bool thousands = false;
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        // The text between matching quotes becomes one literal; an unclosed quote takes the rest
        // of the section.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            items.append(PictureItem{PictureItem::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('0')) {
            items.append(PictureItem{PictureItem::Zero, QString()});
        } else if (c == QLatin1Char('#')) {
            items.append(PictureItem{PictureItem::Hash, QString()});
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            items.append(PictureItem{PictureItem::Point, QString()});
        } else if (c == QLatin1Char(',') && !seenPoint) {
            thousands = true;
        } else if (c != QLatin1Char('.')) {
            items.append(PictureItem{PictureItem::Literal, QString(c)});
        }
    }
    // Integer placeholders and how many of them always show; decimal places and how many of
    // them always show.
    int integerPlaces = 0, integerZeros = 0, decimals = 0, decimalZeros = 0;
    {
        // integerZeros counts the placeholders from the first integer '0' onward, so "#0#" gives
        // 2. decimalZeros is the position of the last '0' after the point, so ".#0#" gives 2.
        bool afterPoint = false, firstZeroSeen = false;
        for (const PictureItem& item : std::as_const(items)) {
            if (item.kind == PictureItem::Point) {
                afterPoint = true;
            } else if (item.kind == PictureItem::Zero || item.kind == PictureItem::Hash) {
                if (afterPoint) {
                    ++decimals;
                    if (item.kind == PictureItem::Zero)
                        decimalZeros = decimals;
                } else {
                    ++integerPlaces;
                    if (item.kind == PictureItem::Zero)
                        firstZeroSeen = true;
                    if (firstZeroSeen)
                        ++integerZeros;
                }
            }
        }
    }
    if (integerPlaces == 0 && decimals == 0) {
        // A picture of text only.
        QString text;
        for (const PictureItem& item : std::as_const(items))
            text += item.text;
        return text;
    }

    // Digits of the rounded magnitude (half away from zero), integer and decimal parts.
    const double scale = std::pow(10.0, decimals);
    double magnitude = std::fabs(value);
    double rounded = std::round(magnitude * scale);
    // A product that lost its last bit (2.675 * 100 = 267.49999...) is taken at 15 digits.
    const double at15 = QString::number(magnitude * scale, 'g', 15).toDouble();
    if (std::round(at15) != rounded)
        rounded = std::round(at15);
    QString digits = QString::number(rounded, 'f', 0);
    // The digits are padded to at least decimals + 1. For example, 0.5 with "#.##" rounds to 50,
    // which is padded to "050", split into "0" and "50", and trimmed to ".5".
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
    QString integerDigits = digits.left(digits.size() - decimals);
    QString decimalDigits = digits.right(decimals);
    // A lone zero is dropped so that '#' shows nothing; the padding below restores it when the
    // picture has an integer '0'.
    if (integerDigits == QLatin1String("0"))
        integerDigits.clear();
    while (decimalDigits.size() > decimalZeros && decimalDigits.endsWith(QLatin1Char('0')))
        decimalDigits.chop(1);
    if (integerDigits.size() < integerZeros)
        integerDigits =
            QString(integerZeros - integerDigits.size(), QLatin1Char('0')) + integerDigits;
    // Used to suppress the minus sign when a negative value rounds to all zeros, as with -0.001
    // under "0.00".
    const bool isZero = integerDigits.count(QLatin1Char('0')) == integerDigits.size() &&
                        decimalDigits.count(QLatin1Char('0')) == decimalDigits.size();
    const FormatSettings f = formatSettings();

    // The integer part: placeholders from the right take digits from the right; the first
    // placeholder takes whatever is left.
    QVector<QString> integerOut(items.size());
    {
        int pointIndex = int(items.size());
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).kind == PictureItem::Point) {
                pointIndex = i;
                break;
            }
        }
        int firstPlaceholder = -1;
        for (int i = 0; i < pointIndex; ++i) {
            if (items.at(i).kind == PictureItem::Zero || items.at(i).kind == PictureItem::Hash) {
                firstPlaceholder = i;
                break;
            }
        }
        // Each placeholder right to left takes one digit. The leftmost placeholder takes all
        // remaining digits, so 1234 under "#0" places "123" and "4".
        qsizetype next = integerDigits.size(); // digits not yet placed: [0, next)
        for (int i = pointIndex - 1; i >= 0 && firstPlaceholder >= 0; --i) {
            const PictureItem& item = items.at(i);
            if (item.kind != PictureItem::Zero && item.kind != PictureItem::Hash)
                continue;
            if (i == firstPlaceholder) {
                integerOut[i] = integerDigits.left(next);
                next = 0;
            } else if (next > 0) {
                integerOut[i] = integerDigits.at(next - 1);
                --next;
            }
        }
        // For example, 1234.567 under "#,##0.00" places "1234", which is grouped into "1,234" and
        // gives "1,234.57" with the configured separators.
        if (thousands) {
            // The digits placed, grouped by three from the right, at the first placeholder.
            QString placed;
            for (int i = 0; i < pointIndex; ++i)
                placed += integerOut.at(i);
            QString grouped;
            for (qsizetype i = 0; i < placed.size(); ++i) {
                if (i > 0 && (placed.size() - i) % 3 == 0)
                    grouped += f.thousandSeparator;
                grouped += placed.at(i);
            }
            for (int i = 0; i < pointIndex; ++i)
                integerOut[i].clear();
            if (firstPlaceholder >= 0)
                integerOut[firstPlaceholder] = grouped;
        }
    }

    QString text;
    // The sign goes before everything, including leading literals. When a separate negative
    // section is used, minusSign is false and only that section's literals show.
    if (minusSign && value < 0 && !isZero)
        text += QLatin1Char('-');
    qsizetype nextDecimal = 0;
    bool afterPoint = false;
    for (int i = 0; i < items.size(); ++i) {
        const PictureItem& item = items.at(i);
        switch (item.kind) {
        case PictureItem::Literal:
            text += item.text;
            break;
        case PictureItem::Point:
            afterPoint = true;
            // The separator is omitted when no decimal digits survive trimming, so 3 under "0.##"
            // gives "3".
            if (!decimalDigits.isEmpty())
                text += f.decimalSeparator;
            break;
        case PictureItem::Zero:
        case PictureItem::Hash:
            if (!afterPoint)
                text += integerOut.at(i);
            else if (nextDecimal < decimalDigits.size())
                text += decimalDigits.at(nextDecimal++);
            break;
        }
    }
    return text;
}

} // namespace

// An empty picture, NaN or infinity falls back to floatToText.
QString formatFloat(const QString& picture, double value) {
    if (picture.isEmpty() || !std::isfinite(value))
        return floatToText(value);
    const QStringList sections = pictureSections(picture);
    QString section = sections.at(0);
    bool minusSign = true;
    // The second section is used for negatives and the third for zero, each only if present and
    // non-empty. Because -0.0 is not less than zero but equals zero, it takes the zero section.
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        minusSign = false;
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    return formatSection(section, value, minusSign);
}

QString dateTimeToText(double value) {
    const QDateTime dt = fromDateTimeNumber(value);
    const FormatSettings f = formatSettings();
    QString text = dt.date().toString(f.shortDateFormat);
    // Values with no time of day show the date alone.
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + dt.time().toString(f.longTimeFormat);
    return text;
}

} // namespace db
