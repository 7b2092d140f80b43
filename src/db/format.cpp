#include "format.h"

#include "datetime.h"

#include <QReadWriteLock>
#include <cmath>

namespace db {

namespace {
QReadWriteLock settingsLock;
FormatSettings& storedSettings() {
    static FormatSettings settings;
    return settings;
}
} // namespace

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
    if (text.contains(QLatin1Char('e'))) {
        const double magnitude = std::fabs(value);
        if (magnitude >= 1e-5 && magnitude < 1e15)
            text = QString::number(value, 'f', 15 - int(std::floor(std::log10(magnitude))) - 1);
        if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        text.replace(QLatin1String("e+"), QLatin1String("E+"));
        text.replace(QLatin1String("e-"), QLatin1String("E-"));
    }
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

QString dateTimeToText(double value) {
    const QDateTime dt = fromDateTimeNumber(value);
    const FormatSettings f = formatSettings();
    QString text = dt.date().toString(f.shortDateFormat);
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + dt.time().toString(f.longTimeFormat);
    return text;
}

} // namespace db
