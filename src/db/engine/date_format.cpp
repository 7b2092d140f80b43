// Dates as the plant server handles them.

#include "date_format.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstring>

namespace db::engine::oracle {

// Splits a date-time number into a Julian day and milliseconds into the day. The whole part counts
// days from kEpochJulianDay. The fraction is taken as an absolute value, so a negative number
// keeps its time positive, as joinDate expects. Non-finite or out-of-range values fail with
// kBadYear.
DatePoint splitDate(double v) {
    // Dates run from 4713 BC to 9999 AD.
    if (!std::isfinite(v) || v < -2500000.0 || v >= 2958466.0) // 01/01/10000
        fail(kBadYear);
    const double whole = std::trunc(v);
    qint64 days = qint64(whole);
    qint64 ms = std::llround(std::fabs(v - whole) * double(kMsPerDay));
    // Rounding to the nearest millisecond can reach a full day; that carries one day further from
    // the epoch, on the side of the epoch where the number lies.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += v < 0 ? -1 : 1;
    }
    return {kEpochJulianDay + days, ms};
}

// The date-time number (dates before the epoch keep the time as a positive fraction).
double joinDate(qint64 jd, qint64 ms) {
    const double days = double(jd - kEpochJulianDay);
    const double fraction = double(ms) / double(kMsPerDay);
    // Below the epoch the fraction is subtracted, so a split number joins back unchanged: -2.25
    // splits into day -2 and a quarter day, and joins as -2 - 0.25.
    return days < 0 ? days - fraction : days + fraction;
}

// Joins the point into a date-time number and splits it again only for the range check, before
// wrapping it as a result.
QVariant dateResult(const DatePoint& p) {
    const double value = joinDate(p.jd, p.ms);
    splitDate(value); // within the server's years
    return toVariant(numberOf(value));
}

// Carries whole days from ms into jd. Callers in this file pass positive amounts; with p.ms at 20
// hours, adding 12 hours gives 32 hours, which carries one day and leaves 8 hours.
DatePoint addMs(DatePoint p, qint64 ms) {
    p.ms += ms;
    p.jd += p.ms / kMsPerDay;
    p.ms %= kMsPerDay;
    return p;
}

// QDate counts the proleptic Gregorian calendar with no year zero, so y = -1 is 1 BC.
qint64 julianDay(int y, int m, int d) {
    return QDate(y, m, d).toJulianDay();
}

// Upper-case names indexed from 0. appendCased lowers them for output, and matchName also reads
// their first three letters as abbreviations.
const char* const kMonthNames[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
const char* const kDayNames[7] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                  "THURSDAY", "FRIDAY", "SATURDAY"};
// Roman numerals for RM, indexed by month - 1.
const char* const kRomanMonths[12] = {"I",   "II",   "III", "IV", "V",  "VI",
                                      "VII", "VIII", "IX",  "X",  "XI", "XII"};

// Day of the week counted from Sunday = 1 (the territory's first day of the week).
int weekdayFromSunday(const QDate& date) {
    // QDate numbers Monday 1 to Sunday 7, so 7 % 7 + 1 makes Sunday 1, and Saturday becomes 6 % 7
    // + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

// Format elements. Text is a literal or separator. FM and FX are toggles that parseDateFormat
// folds into each token's flags; it never stores them as tokens.
enum class El : quint8 {
    Text,
    SYYYY,
    YYYY,
    YYY,
    YY,
    Y,
    YCommaYYY,
    RRRR,
    RR,
    IYYY,
    IYY,
    IY,
    I,
    MM,
    MON,
    MONTH,
    RM,
    DD,
    DDD,
    D,
    DY,
    DAY,
    HH,
    HH12,
    HH24,
    MI,
    SS,
    SSSSS,
    AM,
    AMDots,
    AD,
    ADDots,
    Q,
    WW,
    IW,
    W,
    J,
    CC,
    SCC,
    FM,
    FX,
};

struct ElementName {
    const char* name;
    El el;
};

// Longest names first, so that the first match is the longest one.
constexpr ElementName kDateElements[] = {
    {"SYYYY", El::SYYYY}, {"SSSSS", El::SSSSS}, {"MONTH", El::MONTH}, {"Y,YYY", El::YCommaYYY},
    {"YYYY", El::YYYY},   {"RRRR", El::RRRR},   {"IYYY", El::IYYY},   {"HH24", El::HH24},
    {"HH12", El::HH12},   {"A.M.", El::AMDots}, {"P.M.", El::AMDots}, {"A.D.", El::ADDots},
    {"B.C.", El::ADDots}, {"YYY", El::YYY},     {"IYY", El::IYY},     {"MON", El::MON},
    {"DDD", El::DDD},     {"DAY", El::DAY},     {"SCC", El::SCC},     {"YY", El::YY},
    {"RR", El::RR},       {"IY", El::IY},       {"MM", El::MM},       {"MI", El::MI},
    {"RM", El::RM},       {"DD", El::DD},       {"DY", El::DY},       {"HH", El::HH},
    {"SS", El::SS},       {"AM", El::AM},       {"PM", El::AM},       {"AD", El::AD},
    {"BC", El::AD},       {"WW", El::WW},       {"IW", El::IW},       {"CC", El::CC},
    {"FM", El::FM},       {"FX", El::FX},       {"Y", El::Y},         {"I", El::I},
    {"D", El::D},         {"Q", El::Q},         {"W", El::W},         {"J", El::J},
};

// Case of a name element, taken from how it was written: MON prints JAN, Mon prints Jan, mon
// prints jan.
enum LetterCase : quint8 { Upper, Capital, Lower };

// One parsed format piece. For Text, text holds the literal. quoted marks double-quoted text,
// which parseDate must find in the input, while unquoted separators only skip punctuation.
struct DateToken {
    El el = El::Text;
    LetterCase letterCase = Upper;
    bool fill = false;  // FM in effect: no padding
    bool exact = false; // FX in effect: exact matching on input
    // A TH suffix after a numeric element, as in DDTH printing 3RD. ordinalCase comes from how TH
    // itself was written.
    bool ordinal = false;
    LetterCase ordinalCase = Upper;
    bool quoted = false;
    QString text;
};

struct DateFormat {
    QVector<DateToken> tokens;
};

// Elements printed as digits; only these accept a TH suffix.
bool isNumericElement(El el) {
    switch (el) {
    case El::Text:
    case El::MON:
    case El::MONTH:
    case El::RM:
    case El::DY:
    case El::DAY:
    case El::AM:
    case El::AMDots:
    case El::AD:
    case El::ADDots:
    case El::FM:
    case El::FX:
        return false;
    default:
        return true;
    }
}

// A lower first letter means all lower; otherwise the next letter decides. So Month is Capital and
// MONTH is Upper, and a one-letter element such as D is Upper unless written d.
LetterCase caseOf(QStringView s, qsizetype start, qsizetype length) {
    if (s[start].isLower())
        return Lower;
    for (qsizetype k = start + 1; k < start + length; ++k) {
        if (s[k].isLetter())
            return s[k].isLower() ? Capital : Upper;
    }
    return Upper;
}

// Reads the format left to right into tokens: double-quoted text, runs of separators, and elements
// matched against kDateElements. fill and exact are running toggles, and each element token
// records the state in force when it was read.
DateFormat parseDateFormat(const QString& text) {
    DateFormat f;
    const QStringView s(text);
    const qsizetype n = s.size();
    bool fill = false, exact = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'"') {
            // An unclosed quote fails the format. The quotes themselves are dropped, and an empty
            // pair yields an empty literal.
            const qsizetype end = s.indexOf(u'"', i + 1);
            if (end < 0)
                fail(kBadDateFormat);
            DateToken t;
            t.quoted = true;
            t.exact = exact;
            t.text = s.mid(i + 1, end - i - 1).toString();
            f.tokens.append(t);
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            const qsizetype start = i;
            // A separator run stops at a quote, so the quote starts its own token.
            while (i < n && !s[i].isLetterOrNumber() && s[i] != u'"')
                ++i;
            DateToken t;
            t.exact = exact;
            t.text = s.mid(start, i - start).toString();
            f.tokens.append(t);
            continue;
        }
        const ElementName* match = nullptr;
        for (const ElementName& e : kDateElements) {
            // The first table entry that matches wins. Because longer names come first, HH24 is
            // taken before HH and MONTH before MON.
            if (startsWithWord(s, i, e.name)) {
                match = &e;
                break;
            }
        }
        // Letters or digits that start no element fail the whole format; this includes a bare
        // digit outside quotes.
        if (!match)
            fail(kBadDateFormat);
        const qsizetype length = qsizetype(std::strlen(match->name));
        if (match->el == El::FM || match->el == El::FX) {
            (match->el == El::FM ? fill : exact) = !(match->el == El::FM ? fill : exact);
            i += length;
            continue;
        }
        DateToken t;
        t.el = match->el;
        t.letterCase = caseOf(s, i, length);
        t.fill = fill;
        t.exact = exact;
        i += length;
        // TH is consumed as a suffix only after a numeric element, giving 1ST, 2ND and 11TH.
        if (isNumericElement(t.el) && startsWithWord(s, i, "TH")) {
            t.ordinal = true;
            t.ordinalCase = caseOf(s, i, 2);
            i += 2;
        }
        f.tokens.append(t);
    }
    return f;
}

const DateFormat& dateFormat(const QString& text) {
    return cachedFormat<DateFormat, parseDateFormat>(text);
}

// Copies an upper-case ASCII name, lowering every letter for Lower or all but the first for
// Capital, then pads with blanks to padTo. MONTH pads to 9, the length of SEPTEMBER, so MAY is
// followed by six blanks.
void appendCased(TextBuffer& out, const char* upperText, LetterCase letterCase, int padTo) {
    int length = 0;
    for (const char* p = upperText; *p; ++p, ++length) {
        char c = *p;
        if ((letterCase == Lower || (letterCase == Capital && length > 0)) && c >= 'A' && c <= 'Z')
            c = char(c + 32);
        out += QLatin1Char(c);
    }
    for (; length < padTo; ++length)
        out += u' ';
}

// Writes value in decimal, zero-padded to width unless FM is in effect, then the ordinal suffix
// when TH was given.
void appendNumber(TextBuffer& out, const DateToken& t, qint64 value, int width) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    const int length = int(r.ptr - buf);
    if (!t.fill) {
        // Zeros go before the digits: width 4 and 987 give 0987. A value already as wide prints as
        // it is.
        for (int k = length; k < width; ++k)
            out += u'0';
    }
    out += QLatin1String(buf, length);
    if (t.ordinal) {
        const qint64 last2 = value % 100;
        const char* suffix = "TH";
        // 11, 12 and 13 take TH whatever their last digit. So 12 gives 12TH, 22 gives 22ND, and
        // 113 gives 113TH because the test uses the last two digits.
        if (last2 < 11 || last2 > 13) {
            switch (value % 10) {
            case 1:
                suffix = "ST";
                break;
            case 2:
                suffix = "ND";
                break;
            case 3:
                suffix = "RD";
                break;
            default:
                break;
            }
        }
        appendCased(out, suffix, t.ordinalCase, 0);
    }
}

// Renders a date-time number token by token. splitDate gives the day and milliseconds, QDate
// supplies the calendar fields, and each element appends its part. A value outside the server's
// years fails before any output.
QString formatDate(double value, const DateFormat& f) {
    const DatePoint p = splitDate(value);
    const QDate date = QDate::fromJulianDay(p.jd);
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    const qint64 secs = p.ms / 1000;
    // Time fields come from whole seconds, and milliseconds are dropped: ms 52,215,000 gives secs
    // 52215, which prints as 14:30:15.
    const int hh = int(secs / 3600), mi = int(secs / 60 % 60), ss = int(secs % 60);
    // Year elements print the magnitude of QDate's year. Only SYYYY and SCC show a minus sign for
    // the negative years that QDate uses for BC.
    const int year = std::abs(y);
    TextBuffer out;
    for (const DateToken& t : f.tokens) {
        switch (t.el) {
        case El::Text:
            out += t.text;
            break;
        case El::SYYYY:
            out += y < 0 ? u'-' : u' ';
            appendNumber(out, t, year, 4);
            break;
        case El::YYYY:
        case El::RRRR:
            appendNumber(out, t, year, 4);
            break;
        case El::YYY:
            appendNumber(out, t, year % 1000, 3);
            break;
        case El::YY:
        case El::RR:
            appendNumber(out, t, year % 100, 2);
            break;
        case El::Y:
            appendNumber(out, t, year % 10, 1);
            break;
        case El::YCommaYYY:
            // Y,YYY ignores FM and TH: default tokens print the thousands, a comma, and the rest
            // zero-padded to 3, so 2024 prints 2,024.
            appendNumber(out, DateToken{}, year / 1000, 1);
            out += u',';
            appendNumber(out, DateToken{}, year % 1000, 3);
            break;
        case El::IYYY:
        case El::IYY:
        case El::IY:
        case El::I: {
            int isoYear = 0;
            date.weekNumber(&isoYear);
            isoYear = std::abs(isoYear);
            const int width = t.el == El::IYYY ? 4 : t.el == El::IYY ? 3 : t.el == El::IY ? 2 : 1;
            const int modulo = t.el == El::IYYY  ? 10000
                               : t.el == El::IYY ? 1000
                               : t.el == El::IY  ? 100
                                                 : 10;
            appendNumber(out, t, isoYear % modulo, width);
            break;
        }
        case El::MM:
            appendNumber(out, t, m, 2);
            break;
        case El::MON:
            // MON prints the first three letters of the full name, in the written case and never
            // padded.
            appendCased(out, QByteArray(kMonthNames[m - 1], 3).constData(), t.letterCase, 0);
            break;
        case El::MONTH:
            appendCased(out, kMonthNames[m - 1], t.letterCase, t.fill ? 0 : 9);
            break;
        case El::RM:
            appendCased(out, kRomanMonths[m - 1], t.letterCase, t.fill ? 0 : 4);
            break;
        case El::DD:
            appendNumber(out, t, d, 2);
            break;
        case El::DDD:
            appendNumber(out, t, date.dayOfYear(), 3);
            break;
        case El::D:
            appendNumber(out, t, weekdayFromSunday(date), 1);
            break;
        case El::DY:
            appendCased(out, QByteArray(kDayNames[weekdayFromSunday(date) - 1], 3).constData(),
                        t.letterCase, 0);
            break;
        case El::DAY:
            appendCased(out, kDayNames[weekdayFromSunday(date) - 1], t.letterCase, t.fill ? 0 : 9);
            break;
        case El::HH:
        case El::HH12:
            // Hours 0 and 12 both print 12; hour 13 prints 01.
            appendNumber(out, t, hh % 12 == 0 ? 12 : hh % 12, 2);
            break;
        case El::HH24:
            appendNumber(out, t, hh, 2);
            break;
        case El::MI:
            appendNumber(out, t, mi, 2);
            break;
        case El::SS:
            appendNumber(out, t, ss, 2);
            break;
        case El::SSSSS:
            appendNumber(out, t, secs, 5);
            break;
        case El::AM:
            appendCased(out, hh < 12 ? "AM" : "PM", t.letterCase, 0);
            break;
        case El::AMDots:
            appendCased(out, hh < 12 ? "A.M." : "P.M.", t.letterCase, 0);
            break;
        case El::AD:
            appendCased(out, y > 0 ? "AD" : "BC", t.letterCase, 0);
            break;
        case El::ADDots:
            appendCased(out, y > 0 ? "A.D." : "B.C.", t.letterCase, 0);
            break;
        case El::Q:
            appendNumber(out, t, (m - 1) / 3 + 1, 1);
            break;
        case El::WW:
            // WW counts 7-day blocks from 1 January, not calendar weeks, so day 8 of the year is
            // week 2.
            appendNumber(out, t, (date.dayOfYear() - 1) / 7 + 1, 2);
            break;
        case El::IW:
            appendNumber(out, t, date.weekNumber(), 2);
            break;
        case El::W:
            // W counts 7-day blocks from the 1st of the month, so the 15th gives 3.
            appendNumber(out, t, (d - 1) / 7 + 1, 1);
            break;
        case El::J:
            appendNumber(out, t, p.jd, 7);
            break;
        case El::CC:
            // Centuries begin with years ending in 01: 2000 gives 20 and 2001 gives 21.
            appendNumber(out, t, (year + 99) / 100, 2);
            break;
        case El::SCC:
            out += y < 0 ? u'-' : u' ';
            appendNumber(out, t, (year + 99) / 100, 2);
            break;
        case El::FM:
        case El::FX:
            break;
        }
    }
    return out.toString();
}

// Reads up to maxDigits digits from i, advancing i past them, and reports whether any were read.
// count tells callers how many, for the FX width check and the two-digit year rules.
bool readDigits(QStringView s, qsizetype& i, int maxDigits, qint64& value, int& count) {
    value = 0;
    count = 0;
    while (i < s.size() && count < maxDigits && isDigit(s[i])) {
        value = value * 10 + (s[i].unicode() - u'0');
        ++count;
        ++i;
    }
    return count > 0;
}

// Index of the name matched at `i` (full names first, then their first three letters).
int matchName(QStringView s, qsizetype& i, const char* const* names, int count) {
    for (int k = 0; k < count; ++k) {
        if (startsWithWord(s, i, names[k])) {
            i += qsizetype(std::strlen(names[k]));
            return k;
        }
    }
    // Every full name is tried before any abbreviation, so JUNE is taken whole instead of as JUN
    // followed by a stray E.
    for (int k = 0; k < count; ++k) {
        const char abbreviation[4] = {names[k][0], names[k][1], names[k][2], '\0'};
        if (startsWithWord(s, i, abbreviation)) {
            i += 3;
            return k;
        }
    }
    return -1;
}

int matchRomanMonth(QStringView s, qsizetype& i) {
    // Longer numerals are tried before their prefixes: VIII before VII, V and I, XII before XI and
    // X, and III before II.
    static constexpr int order[12] = {8, 12, 3, 7, 11, 9, 4, 2, 6, 10, 5, 1};
    for (int month : order) {
        if (startsWithWord(s, i, kRomanMonths[month - 1])) {
            i += qsizetype(std::strlen(kRomanMonths[month - 1]));
            return month;
        }
    }
    return -1;
}

// Two-digit year with the RR rule: the century that puts the year nearest to the current one.
int rrYear(int twoDigits) {
    // If the current year were 2024, 30 would give 2030 and 75 would give 1975. If it were 2060,
    // 30 would give 2130 and 75 would give 2075.
    const int current = QDate::currentDate().year();
    const int century = current - current % 100;
    if (current % 100 < 50)
        return twoDigits < 50 ? century + twoDigits : century - 100 + twoDigits;
    return twoDigits < 50 ? century + 100 + twoDigits : century + twoDigits;
}

// Matches the input against the tokens left to right. set stores each field at most once and fails
// with kDuplicateCode on a repeat. The day then comes from J, from DDD, or from year, month and
// day, and the time from SSSSS or from hour, minute, second and AM/PM. A missing year or month
// takes the current one, the day defaults to 1 and the time to midnight.
double parseDate(QStringView s, const DateFormat& f) {
    std::optional<int> year, month, day, hour, minute, second, dayOfYear, secondsOfDay;
    std::optional<qint64> julian;
    std::optional<bool> pm, bc;
    bool twelveHour = false;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(s[i]))
            ++i;
    };
    auto set = [](auto& field, auto value) {
        if (field)
            fail(kDuplicateCode);
        field = value;
    };

    for (const DateToken& t : f.tokens) {
        if (t.el == El::Text) {
            // Under FX a literal must match exactly, case included, with no blanks skipped before
            // it.
            if (t.exact) {
                if (i >= n)
                    break;
                if (!s.mid(i).startsWith(t.text))
                    fail(kLiteralMismatch);
                i += t.text.size();
            } else if (t.quoted) {
                skipBlanks();
                if (i >= n)
                    break;
                if (!s.mid(i).startsWith(t.text, Qt::CaseInsensitive))
                    fail(kLiteralMismatch);
                i += t.text.size();
            } else {
                while (i < n && !s[i].isLetterOrNumber())
                    ++i;
            }
            continue;
        }
        if (!t.exact)
            skipBlanks();
        if (i >= n)
            break; // the text ended: the remaining fields keep their defaults

        qint64 v = 0;
        int count = 0;
        // Reads up to maxDigits digits. Under FX without FM a field must have exactly exactDigits
        // digits, so FX YYYY rejects 24 while plain YYYY accepts it.
        auto number = [&](int maxDigits, int exactDigits) {
            if (!readDigits(s, i, maxDigits, v, count))
                fail(kNotNumeric);
            if (t.exact && !t.fill && exactDigits > 0 && count != exactDigits)
                fail(kFieldLength);
            return int(v);
        };
        switch (t.el) {
        case El::SYYYY:
        case El::YYYY:
        case El::RRRR: {
            bool negative = false;
            // Only SYYYY takes a sign; a leading minus gives a BC year.
            if (t.el == El::SYYYY && (s[i] == u'-' || s[i] == u'+')) {
                negative = s[i] == u'-';
                ++i;
            }
            int value = number(4, 4);
            // RRRR given one or two digits falls back to the RR rule; three or four digits are
            // taken as written.
            if (t.el == El::RRRR && count <= 2)
                value = rrYear(value);
            set(year, negative ? -value : value);
            break;
        }
        case El::YYY: {
            const int value = number(3, 3);
            // YYY, YY and Y take the missing leading digits from the current year: if the current
            // year were 2024, YYY 987 would give 2987.
            const int current = QDate::currentDate().year();
            set(year, current - current % 1000 + value);
            break;
        }
        case El::YY:
        case El::RR: {
            // Without FX, YY and RR accept up to four digits, and more than two are the full year:
            // YY with 1998 gives 1998, while with 98 it gives the current century plus 98.
            const int value = number(t.exact ? 2 : 4, 2);
            if (count > 2) {
                set(year, value);
            } else if (t.el == El::RR) {
                set(year, rrYear(value));
            } else {
                const int current = QDate::currentDate().year();
                set(year, current - current % 100 + value);
            }
            break;
        }
        case El::Y: {
            const int value = number(1, 1);
            const int current = QDate::currentDate().year();
            set(year, current - current % 10 + value);
            break;
        }
        case El::YCommaYYY: {
            int value = number(1, 1);
            // Reads one digit, an optional comma and up to three more digits. 2,024 and 2024 both
            // give 2024, while a lone 2 gives year 2.
            if (i < n && s[i] == u',')
                ++i;
            qint64 rest = 0;
            if (readDigits(s, i, 3, rest, count))
                value = value * 1000 + int(rest);
            set(year, value);
            break;
        }
        case El::MM:
            // Without FX, MM also accepts a month name or its abbreviation.
            if (!t.exact && s[i].isLetter()) {
                const int k = matchName(s, i, kMonthNames, 12);
                if (k < 0)
                    fail(kBadMonth);
                set(month, k + 1);
            } else {
                const int value = number(2, 2);
                if (value < 1 || value > 12)
                    fail(kBadMonth);
                set(month, value);
            }
            break;
        case El::MON:
        case El::MONTH: {
            const int k = matchName(s, i, kMonthNames, 12);
            if (k < 0)
                fail(kBadMonth);
            set(month, k + 1);
            break;
        }
        case El::RM: {
            const int value = matchRomanMonth(s, i);
            if (value < 0)
                fail(kBadMonth);
            set(month, value);
            break;
        }
        case El::DD: {
            const int value = number(2, 2);
            if (value < 1 || value > 31)
                fail(kBadDay);
            set(day, value);
            break;
        }
        case El::DDD: {
            const int value = number(3, 3);
            if (value < 1 || value > 366)
                fail(kBadDayOfYear);
            set(dayOfYear, value);
            break;
        }
        case El::D: {
            const int value = number(1, 1);
            if (value < 1 || value > 7)
                fail(kBadWeekday);
            break;
        }
        case El::DY:
        case El::DAY:
            if (matchName(s, i, kDayNames, 7) < 0)
                fail(kBadWeekday);
            break;
        case El::HH:
        case El::HH12: {
            const int value = number(2, 2);
            if (value < 1 || value > 12)
                fail(kBadHour12);
            // HH or HH12 marks the hour as 12-hour, which is what later allows AM/PM with it.
            twelveHour = true;
            set(hour, value);
            break;
        }
        case El::HH24: {
            const int value = number(2, 2);
            if (value > 23)
                fail(kBadHour24);
            set(hour, value);
            break;
        }
        case El::MI: {
            const int value = number(2, 2);
            if (value > 59)
                fail(kBadMinute);
            set(minute, value);
            break;
        }
        case El::SS: {
            const int value = number(2, 2);
            if (value > 59)
                fail(kBadSecond);
            set(second, value);
            break;
        }
        case El::SSSSS: {
            const int value = number(5, 5);
            if (value > 86399)
                fail(kBadSecondsInDay);
            set(secondsOfDay, value);
            break;
        }
        case El::J: {
            const int value = number(7, 7);
            if (value < 1 || value > 5373484)
                fail(kBadJulian);
            set(julian, qint64(value));
            break;
        }
        case El::AM:
        case El::AMDots:
            // Dotted forms are tried first, and each meridian element accepts either form. s[i] is
            // the first letter in both, and it decides PM, or BC below.
            if (startsWithWord(s, i, "A.M.") || startsWithWord(s, i, "P.M.")) {
                set(pm, upperAscii(s[i]) == 'P');
                i += 4;
            } else if (startsWithWord(s, i, "AM") || startsWithWord(s, i, "PM")) {
                set(pm, upperAscii(s[i]) == 'P');
                i += 2;
            } else {
                fail(kBadMeridian);
            }
            break;
        case El::AD:
        case El::ADDots:
            if (startsWithWord(s, i, "A.D.") || startsWithWord(s, i, "B.C.")) {
                set(bc, upperAscii(s[i]) == 'B');
                i += 4;
            } else if (startsWithWord(s, i, "AD") || startsWithWord(s, i, "BC")) {
                set(bc, upperAscii(s[i]) == 'B');
                i += 2;
            } else {
                fail(kBadEra);
            }
            break;
        default: // week, quarter, century and ISO fields only describe a date
            fail(kNotInputFormat);
        }
    }
    // Trailing blanks are allowed; anything else left over fails with kInputTooLong.
    skipBlanks();
    if (i < n)
        fail(kInputTooLong);

    qint64 jd = 0;
    if (julian) {
        jd = *julian;
    } else {
        QDate today;
        auto current = [&] {
            if (!today.isValid())
                today = QDate::currentDate();
            return today;
        };
        // BC makes the year negative. Year 0 fails, and -4713 is the earliest year accepted.
        int y = year ? *year : current().year();
        if (bc && *bc)
            y = -std::abs(y);
        if (y == 0 || y < -4713 || y > 9999)
            fail(kBadYear);
        if (dayOfYear) {
            const QDate first(y, 1, 1);
            // DDD takes precedence over month and day; 366 fails in a year that is not a leap
            // year.
            if (*dayOfYear > first.daysInYear())
                fail(kBadDayOfYear);
            jd = first.toJulianDay() + *dayOfYear - 1;
        } else {
            const int m = month ? *month : current().month();
            const int d = day ? *day : 1;
            // A day past the month's end, such as 31 in a 30-day month, fails instead of rolling
            // into the next month.
            if (d > QDate(y, m, 1).daysInMonth())
                fail(kDayNotInMonth);
            jd = julianDay(y, m, d);
        }
    }
    qint64 secs = 0;
    if (secondsOfDay) {
        secs = *secondsOfDay;
    } else {
        int h = hour ? *hour : 0;
        if (pm) {
            // AM/PM next to an HH24 hour fails. AM/PM with no hour at all is allowed, and PM alone
            // then gives noon.
            if (!twelveHour && hour)
                fail(kMeridianWith24);
            // 12 PM stays 12, 12 AM becomes 0 and 1 PM becomes 13.
            if (*pm && h < 12)
                h += 12;
            else if (!*pm && h == 12)
                h = 0;
        }
        secs = h * 3600 + (minute ? *minute : 0) * 60 + (second ? *second : 0);
    }
    return joinDate(jd, secs * 1000);
}

// A function argument as a date-time number. Unlike implicitDate, numbers pass through without the
// range check; text is parsed with the session date format, and Null gives nullopt.
std::optional<double> dateArg(const QVariant& v, const Nls& nls) {
    switch (kindOf(v)) {
    case Kind::Null:
        return std::nullopt;
    case Kind::Integer:
    case Kind::Real:
        return realOf(v);
    case Kind::Text:
        return parseDate(textOf(v, Kind::Text, nls), dateFormat(nls.dateFormat));
    case Kind::Blob:
        fail(kBlobAsDate);
    }
    return std::nullopt;
}

// Maps a format name for truncDate and roundDate to its unit, after trimming and in any case.
// Unknown names fail with kBadDateFormat.
DateUnit dateUnitOf(const QString& text) {
    struct UnitName {
        const char* name;
        DateUnit unit;
    };
    static constexpr UnitName units[] = {
        {"CC", DateUnit::Century},    {"SCC", DateUnit::Century},  {"SYYYY", DateUnit::Year},
        {"YYYY", DateUnit::Year},     {"YEAR", DateUnit::Year},    {"SYEAR", DateUnit::Year},
        {"YYY", DateUnit::Year},      {"YY", DateUnit::Year},      {"Y", DateUnit::Year},
        {"IYYY", DateUnit::IsoYear},  {"IYY", DateUnit::IsoYear},  {"IY", DateUnit::IsoYear},
        {"I", DateUnit::IsoYear},     {"Q", DateUnit::Quarter},    {"MONTH", DateUnit::Month},
        {"MON", DateUnit::Month},     {"MM", DateUnit::Month},     {"RM", DateUnit::Month},
        {"WW", DateUnit::Week},       {"IW", DateUnit::IsoWeek},   {"W", DateUnit::MonthWeek},
        {"DDD", DateUnit::Day},       {"DD", DateUnit::Day},       {"J", DateUnit::Day},
        {"DAY", DateUnit::WeekStart}, {"DY", DateUnit::WeekStart}, {"D", DateUnit::WeekStart},
        {"HH", DateUnit::Hour},       {"HH12", DateUnit::Hour},    {"HH24", DateUnit::Hour},
        {"MI", DateUnit::Minute},
    };
    const QStringView name = QStringView(text).trimmed();
    for (const UnitName& u : units) {
        if (name.compare(QLatin1String(u.name), Qt::CaseInsensitive) == 0)
            return u.unit;
    }
    fail(kBadDateFormat);
}

// ISO week 1 contains 4 January, so the ISO year starts on the Monday of that week. QDate gives
// Monday as 1, so subtracting dayOfWeek - 1 steps back to it.
qint64 isoYearStart(int isoYear) {
    const QDate fourth(isoYear, 1, 4);
    return fourth.toJulianDay() - (fourth.dayOfWeek() - 1);
}

DatePoint truncDate(const DatePoint& p, DateUnit unit) {
    const QDate date = QDate::fromJulianDay(p.jd);
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    switch (unit) {
    case DateUnit::Century: {
        // Centuries start in years ending in 01, so 2024 truncates to the start of 2001. Years BC
        // are their own start.
        const int start = y > 0 ? (y - 1) / 100 * 100 + 1 : y;
        return {julianDay(start, 1, 1), 0};
    }
    case DateUnit::Year:
        return {julianDay(y, 1, 1), 0};
    case DateUnit::IsoYear: {
        int isoYear = 0;
        date.weekNumber(&isoYear);
        return {isoYearStart(isoYear), 0};
    }
    case DateUnit::Quarter:
        return {julianDay(y, (m - 1) / 3 * 3 + 1, 1), 0};
    case DateUnit::Month:
        return {julianDay(y, m, 1), 0};
    case DateUnit::Week:
        // WW weeks begin on the weekday of 1 January, so the offset is taken within 7-day blocks
        // counted from day 1 of the year.
        return {p.jd - (date.dayOfYear() - 1) % 7, 0};
    case DateUnit::IsoWeek:
        return {p.jd - (date.dayOfWeek() - 1), 0};
    case DateUnit::MonthWeek:
        // Same rule as WW, counted from the 1st of the month.
        return {p.jd - (d - 1) % 7, 0};
    case DateUnit::Day:
        return {p.jd, 0};
    case DateUnit::WeekStart:
        // Goes back to the previous Sunday, or stays if the day is a Sunday, using the
        // Sunday-based weekday.
        return {p.jd - (weekdayFromSunday(date) - 1), 0};
    case DateUnit::Hour:
        // Keeps the day and clears the milliseconds below the hour; Minute does the same below the
        // minute.
        return {p.jd, p.ms - p.ms % 3600000};
    case DateUnit::Minute:
        return {p.jd, p.ms - p.ms % 60000};
    }
    return p;
}

// Counts months as year * 12 + month index, so December 2023 plus 1 gives total 24288, which is
// year 2024, month 1. A day past the new month's end clamps to its last day. With keepMonthEnd, a
// last day of the month stays the last day.
DatePoint addMonthsTo(const DatePoint& p, qint64 months, bool keepMonthEnd) {
    const QDate date = QDate::fromJulianDay(p.jd);
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    const qint64 total = qint64(y) * 12 + (m - 1) + months;
    // Floor division keeps newMonth within 1 to 12 for negative totals: total -1 gives year -1,
    // month 12.
    const qint64 newYear = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int newMonth = int(total - newYear * 12) + 1;
    if (newYear < -4713 || newYear > 9999 || newYear == 0)
        fail(kBadYear);
    const int days = QDate(int(newYear), newMonth, 1).daysInMonth();
    if (d > days || (keepMonthEnd && d == date.daysInMonth()))
        d = days;
    return {julianDay(int(newYear), newMonth, d), p.ms};
}

DatePoint roundDate(const DatePoint& p, DateUnit unit) {
    const QDate date = QDate::fromJulianDay(p.jd);
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    switch (unit) {
    case DateUnit::Century: {
        const DatePoint start = truncDate(p, unit);
        const int startYear = QDate::fromJulianDay(start.jd).year();
        // A century rounds up from its 51st year: with a start of 2001, 2051 rounds to 2101 and
        // 2050 stays at 2001.
        return y - startYear >= 50 ? DatePoint{julianDay(startYear + 100, 1, 1), 0} : start;
    }
    case DateUnit::Year:
        // A year rounds up from July onward.
        return {julianDay(m >= 7 ? y + 1 : y, 1, 1), 0};
    case DateUnit::IsoYear: {
        const DatePoint start = truncDate(p, unit);
        int isoYear = 0;
        date.weekNumber(&isoYear);
        const qint64 next = isoYearStart(isoYear + 1);
        // Doubling the offset compares against the midpoint without a fraction. Halfway through
        // the ISO year or later rounds to the next ISO year's start.
        return 2 * (p.jd - start.jd) >= next - start.jd ? DatePoint{next, 0} : start;
    }
    case DateUnit::Quarter: {
        const DatePoint start = truncDate(p, unit);
        const int inQuarter = (m - 1) % 3;
        // A quarter rounds up from the 16th of its second month, and from any day of its third
        // month.
        return inQuarter == 2 || (inQuarter == 1 && d >= 16) ? addMonthsTo(start, 3, false) : start;
    }
    case DateUnit::Month: {
        const DatePoint start = truncDate(p, unit);
        // A month rounds up from the 16th, whatever its length.
        return d >= 16 ? addMonthsTo(start, 1, false) : start;
    }
    case DateUnit::Week:
    case DateUnit::IsoWeek:
    case DateUnit::MonthWeek:
    case DateUnit::WeekStart:
        // Adds half of the unit and then truncates: three and a half days for week units, half a
        // day for Day, 30 minutes for Hour and 30 seconds for Minute.
        return truncDate(addMs(p, 3 * kMsPerDay + kMsPerDay / 2), unit);
    case DateUnit::Day:
        return truncDate(addMs(p, kMsPerDay / 2), unit);
    case DateUnit::Hour:
        return truncDate(addMs(p, 1800000), unit);
    case DateUnit::Minute:
        return truncDate(addMs(p, 30000), unit);
    }
    return p;
}

} // namespace db::engine::oracle

namespace db::engine {

// Fails with splitDate's error when value lies outside the server's years; the split result itself
// is discarded.
void checkDateRange(double value) {
    oracle::splitDate(value);
}

} // namespace db::engine
