#pragma once

#include <QString>

namespace db {

// The library's own number and date format, set once for the whole library and never taken
// from the machine's locale: decimal comma, thousands point, short date dd/mm/yyyy.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
};

FormatSettings formatSettings();
void setFormatSettings(const FormatSettings& settings);

// A double as text the way the library shows numbers: up to 15 significant digits, no
// exponent for ordinary magnitudes, the library's decimal separator, no thousands separator.
QString floatToText(double value);

// A number through a picture, with the library's separators: "0" a digit always shown, "#" a
// digit shown when significant, the first "." the decimal separator's place, "," anywhere in
// the integer part thousands separators, text in single or double quotes copied as it is, any
// other character copied; up to three sections "positive;negative;zero" (a negative number
// with a section of its own shows no minus sign). The number is rounded half away from zero to
// the picture's decimal places; integer digits beyond the picture's go before its first digit.
// An empty picture gives floatToText(). Exponent notation is not interpreted (copied as text).
QString formatFloat(const QString& picture, double value);

// A date-time number as text: the short date, then a blank and the long time unless the time
// of day is midnight.
QString dateTimeToText(double value);

} // namespace db
