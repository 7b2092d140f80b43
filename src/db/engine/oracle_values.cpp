// The values of the plant server's functions and numbers as the server's decimals.

#include "oracle_values.h"

#include "../datetime.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace db::engine::oracle {

// Throws DatabaseError with the message. [[noreturn]] lets callers such as numberArg leave a
// switch case right after the call.
[[noreturn]] void fail(const char* message) {
    throw DatabaseError(QString::fromLatin1(message));
}

[[noreturn]] void fail(const QString& message) {
    throw DatabaseError(message);
}

// True when at least one argument is Null; an empty list gives false.
bool anyNull(const Args& a) {
    return std::any_of(a.begin(), a.end(), [](const QVariant& v) { return isNull(v); });
}

double realOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return toDateTimeNumber(v.toDate());
    case QMetaType::QDateTime:
        return toDateTimeNumber(v.toDateTime());
    default:
        return v.toDouble();
    }
}

// Applies the rule that the empty text is Null: an empty string becomes an invalid QVariant.
QVariant textResult(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Compares each character of s, passed through upperAscii, with the next character of word. False
// as soon as s ends before word does; an empty word matches at any position.
bool startsWithWord(QStringView s, qsizetype i, const char* word) {
    for (; *word; ++word, ++i) {
        if (i >= s.size() || upperAscii(s[i]) != *word)
            return false;
    }
    return true;
}

Number numberOf(qint64 i) {
    return {true, i, 0.0};
}

// A computed value: integral values in range become integers.
Number numberOf(double d) {
    // An infinity or NaN throws the overflow error instead of becoming a value.
    if (!std::isfinite(d))
        fail(kOverflow);
    // Only integral doubles strictly inside ±kTwo63 become qint64, so the conversion cannot
    // overflow: 3.0 becomes the integer 3, while 2.5 stays real.
    if (d == std::trunc(d) && d > -kTwo63 && d < kTwo63)
        return {true, qint64(d), 0.0};
    return {false, 0, d};
}

QVariant toVariant(const Number& n) {
    return n.isInt ? QVariant(qint64(n.i)) : QVariant(n.d);
}

// Two integers compare exactly; any other pair is compared as the doubles that real() gives.
bool numbersEqual(const Number& a, const Number& b) {
    if (a.isInt && b.isInt)
        return a.i == b.i;
    return a.real() == b.real();
}

// Three-way result of -1, 0 or 1. With a NaN neither < nor > holds, so it yields 0.
int compareNumbers(const Number& a, const Number& b) {
    if (a.isInt && b.isInt)
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    const double x = a.real(), y = b.real();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The value is 0.digits × 10^point. Trailing zeros only pad the fraction and are dropped. Each
// leading zero removed moves point down by one so the value stays the same: "0012" with point 4
// becomes "12" with point 2, both 12. No digits left means zero, which gets a positive sign and
// point 0.
void normalize(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    if (lead) {
        d.digits.erase(0, lead);
        d.point -= int(lead);
    }
    if (d.digits.empty()) {
        d.negative = false;
        d.point = 0;
    }
}

// 1200 gives "1200" with point 4, which normalize trims to "12" with point 4. Zero returns the
// empty Decimal at once.
Decimal decimalOf(qint64 v) {
    Decimal d;
    if (v == 0)
        return d;
    d.negative = v < 0;
    // Negating in unsigned arithmetic also gives the magnitude of the minimum qint64, which -v
    // would overflow.
    const quint64 a = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, a);
    d.digits.assign(buf, r.ptr);
    d.point = int(d.digits.size());
    normalize(d);
    return d;
}

// The powers of ten that a double holds exactly.
constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether `x` reads as the decimal `units` / 10^`places` with at most 15 digits: the common
// case of values that came from decimal texts, handled without formatting the double.
bool shortDecimal(double x, qint64& units, int& places) {
    // Tries 0 to 9 places, e.g. 0.125 scales to 1.25, 12.5 and then 125, giving units 125 and
    // places 3. It stops with false once the scaled value reaches 1e15 or is NaN, so units keeps
    // at most 15 digits.
    for (int k = 0; k < 10; ++k) {
        const double scaled = x * kPowersOf10[k];
        if (!(std::fabs(scaled) < 1e15))
            return false;
        if (scaled == std::trunc(scaled)) {
            units = qint64(scaled);
            places = k;
            return true;
        }
    }
    return false;
}

Decimal decimalOf(double x) {
    Decimal d;
    if (x == 0.0 || !std::isfinite(x))
        return d;
    qint64 units = 0;
    int places = 0;
    // The digits of units shifted by places: 125 gives "125" with point 3, lowered to point 0,
    // which reads 0.125.
    if (shortDecimal(x, units, places)) {
        d = decimalOf(units);
        d.point -= places;
        return d;
    }
    d.negative = x < 0;
    const double a = std::fabs(x);
    char buf[64];
    // Reads scientific text such as "1.2345e+02". The digits without the point become the
    // mantissa. Because d.dddd × 10^e equals 0.ddddd × 10^(e+1), point is exponent + 1, so this
    // example becomes "12345" with point 3, i.e. 123.45.
    auto parse = [&](const char* end) {
        d.digits.clear();
        const char* p = buf;
        for (; p < end && *p != 'e'; ++p) {
            if (*p != '.')
                d.digits.push_back(*p);
        }
        int exponent = 0;
        if (p < end) {
            ++p;
            if (p < end && *p == '+')
                ++p;
            std::from_chars(p, end, exponent);
        }
        d.point = exponent + 1;
    };
    // With no precision given, to_chars writes the shortest digits that read back as the same
    // double.
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    parse(r.ptr);
    // More than 15 significant digits are rewritten with precision 14, meaning 14 after the point
    // and 15 in all. 0.30000000000000004 becomes 3.00000000000000e-01, and normalize trims it to
    // "3".
    if (d.digits.size() > 15) {
        r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
        parse(r.ptr);
    }
    normalize(d);
    return d;
}

Decimal decimalOf(const Number& n) {
    return n.isInt ? decimalOf(n.i) : decimalOf(n.d);
}

Number numberOf(const Decimal& d) {
    if (d.isZero())
        return numberOf(qint64(0));
    const int n = int(d.digits.size());
    // The point is at or after the last digit and there are at most 18 digits, so the value fits a
    // qint64. "12" with point 4 gives 12, then multiplying by 10 twice gives 1200.
    if (n <= d.point && d.point <= 18) {
        qint64 v = 0;
        for (char c : d.digits)
            v = v * 10 + (c - '0');
        for (int k = n; k < d.point; ++k)
            v *= 10;
        return numberOf(d.negative ? -v : v);
    }
    // At most 15 digits and a power of ten up to 1e22 are both exact doubles, so one multiply or
    // divide gives the correctly rounded result: "125" with point 0 is 125 / 1e3.
    if (n <= 15 && d.point - n <= 22 && n - d.point <= 22) {
        // exact digits times or over an exact power of ten: one correctly rounded operation
        qint64 v = 0;
        for (char c : d.digits)
            v = v * 10 + (c - '0');
        const double value = d.point >= n ? double(v) * kPowersOf10[d.point - n]
                                          : double(v) / kPowersOf10[n - d.point];
        return numberOf(d.negative ? -value : value);
    }
    // Other values are parsed from the text digits e(point - n). Out of range reads as zero when
    // point is negative, otherwise as infinity, which numberOf turns into the overflow error.
    std::string t = d.digits;
    t += 'e';
    t += std::to_string(d.point - n);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = d.point < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    return numberOf(d.negative ? -v : v);
}

// Rounds half away from zero to `places` digits after the point (negative: before it).
void roundDecimal(Decimal& d, int places) {
    if (d.isZero())
        return;
    // keep is the number of digits left of the cut. For example, 9.96 to 1 place is "996" with
    // point 1, so keep is 2.
    const long keep = long(d.point) + places;
    if (keep >= long(d.digits.size()))
        return;
    // The cut falls before the first digit, so the value is under half a unit and rounds to zero.
    if (keep < 0) {
        d.digits.clear();
        normalize(d);
        return;
    }
    // The sign is held apart from the digits, so rounding the magnitude up is away from zero for
    // negative values too.
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        long k = keep - 1;
        // Carries through 9s. In the 9.96 example "99" becomes "00", then a leading 1 is inserted
        // and point becomes 2, giving 10. A keep of 0 with a first digit ≥ 5 works the same way:
        // 0.006 to 2 places gives 0.01.
        while (k >= 0 && d.digits[size_t(k)] == '9') {
            d.digits[size_t(k)] = '0';
            --k;
        }
        if (k >= 0) {
            ++d.digits[size_t(k)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    normalize(d);
}

// Drops the digits after the cut, toward zero: -2.7 at 0 places is "27" with point 1, cut to "2",
// giving -2. When keep ≤ 0 no digits remain, so the result is zero.
void truncDecimal(Decimal& d, int places) {
    if (d.isZero())
        return;
    const long keep = long(d.point) + places;
    if (keep >= long(d.digits.size()))
        return;
    d.digits.resize(size_t(std::max(0L, keep)));
    normalize(d);
}

// A computed double read as the server's decimal value (0.30000000000000004 -> 0.3).
Number cleaned(double v) {
    // Integral results stay integers. Values shortDecimal can read are rebuilt as units /
    // 10^places with one correctly rounded division. The rest are rounded to 15 significant digits
    // through decimalOf.
    const Number n = numberOf(v);
    if (n.isInt)
        return n;
    qint64 units = 0;
    int places = 0;
    if (shortDecimal(v, units, places))
        return numberOf(double(units) / kPowersOf10[places]);
    return numberOf(decimalOf(v));
}

QString decimalText(const Decimal& d, QChar point) {
    if (d.isZero())
        return QStringLiteral("0");
    const int n = int(d.digits.size());
    QString out;
    out.reserve(n + std::abs(d.point) + 3);
    if (d.negative)
        out += u'-';
    const QLatin1String digits(d.digits.data(), n);
    // point ≤ 0 writes the point first, with no leading 0, then zeros: "5" with point -1 gives
    // ".05". Otherwise zeros are padded after the digits, or the point splits them.
    if (d.point <= 0) {
        out += point;
        out += QString(-d.point, u'0');
        out += digits;
    } else if (d.point >= n) {
        out += digits;
        out += QString(d.point - n, u'0');
    } else {
        out += digits.left(d.point);
        out += point;
        out += digits.mid(d.point);
    }
    // Past 64 characters the text switches to scientific form: the first digit, the rest after the
    // point, then E and a signed exponent of at least two digits. "1" with point 100 gives
    // "1E+99".
    if (out.size() <= 64)
        return out;
    // Too long for the fixed notation: scientific notation.
    out.clear();
    if (d.negative)
        out += u'-';
    out += QLatin1Char(d.digits[0]);
    if (n > 1) {
        out += point;
        out += digits.mid(1);
    }
    const int exponent = d.point - 1;
    out += exponent < 0 ? QLatin1String("E-") : QLatin1String("E+");
    if (std::abs(exponent) < 10)
        out += u'0';
    out += QString::number(std::abs(exponent));
    return out;
}

// Integers go through QString::number, while NaN and the infinities get fixed words. Other doubles
// go through decimalOf, so they show at most 15 significant digits.
QString numberText(const Number& n, QChar point) {
    if (n.isInt)
        return QString::number(n.i);
    if (std::isnan(n.d))
        return QStringLiteral("Nan");
    if (std::isinf(n.d))
        return n.d < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    return decimalText(decimalOf(n.d), point);
}

// Parses the text of a number: blanks around it, a sign, digits with one decimal point ('.' or
// `altPoint`), an exponent. False when the text is not a number.
bool parseNumber(QStringView s, QChar altPoint, Number& out) {
    // Trims blanks from both ends by moving i forward and n back.
    qsizetype i = 0, n = s.size();
    while (i < n && isBlank(s[i]))
        ++i;
    while (n > i && isBlank(s[n - 1]))
        --n;
    if (i == n)
        return false;
    bool negative = false;
    if (s[i] == u'+' || s[i] == u'-') {
        negative = s[i] == u'-';
        ++i;
    }
    // t collects an ASCII copy for from_chars. acc builds the exact integer while it fits a
    // qint64.
    std::string t;
    int digits = 0;
    bool point = false;
    qint64 acc = 0;
    bool accOk = true;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            const int v = c.unicode() - u'0';
            ++digits;
            t.push_back(char('0' + v));
            if (accOk) {
                // Checks acc * 10 + v ≤ max before computing it. Once the check fails, acc is
                // abandoned and the text is read as a double.
                if (acc > (std::numeric_limits<qint64>::max() - v) / 10)
                    accOk = false;
                else
                    acc = acc * 10 + v;
            }
        } else if ((c == u'.' || c == altPoint) && !point) {
            point = true;
            t.push_back('.');
        } else {
            break;
        }
    }
    // At least one digit is needed: "." and "-" fail, while ".5" and "5." pass.
    if (digits == 0)
        return false;
    bool exponent = false;
    // Whatever follows the digits must be an exponent with at least one digit and nothing after
    // it, so "1e" and "1e5x" fail.
    if (i < n) {
        if (s[i] != u'e' && s[i] != u'E')
            return false;
        exponent = true;
        t.push_back('e');
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            t.push_back(char(s[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        for (; i < n && isDigit(s[i]); ++i) {
            t.push_back(char(s[i].unicode()));
            ++expDigits;
        }
        if (expDigits == 0 || i < n)
            return false;
    }
    // A plain integer that fits stays exact. "-9223372036854775808" overflows acc, because acc
    // holds the magnitude, so it becomes a double.
    if (!point && !exponent && accOk) {
        out = numberOf(negative ? -acc : acc);
        return true;
    }
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // Out of range without "e-" is an overflow and throws. A negative exponent underflows to zero.
    if (r.ec == std::errc::result_out_of_range) {
        if (t.find("e-") == std::string::npos)
            fail(kOverflow);
        v = 0;
    } else if (r.ec != std::errc()) {
        return false;
    }
    out = numberOf(negative ? -v : v);
    return true;
}

// A number argument: Null gives nothing; a text must be a number (the decimal point is '.' or
// the session's decimal character).
std::optional<Number> numberArg(const QVariant& v, const Nls& nls) {
    // Integers are kept as they are. Reals go through realOf, so dates become date-time numbers.
    // Text must parse as a number, and a blob throws.
    switch (kindOf(v)) {
    case Kind::Null:
        return std::nullopt;
    case Kind::Integer:
        return numberOf(qint64(v.toLongLong()));
    case Kind::Real:
        return numberOf(realOf(v));
    case Kind::Text: {
        Number n;
        if (!parseNumber(*static_cast<const QString*>(v.constData()), nls.decimal, n))
            fail(kInvalidNumber);
        return n;
    }
    case Kind::Blob:
        fail(kBlobAsNumber);
    }
    return std::nullopt;
}

// Reals are truncated toward zero through their 15-digit decimal form, so a double that reads as
// an integer at 15 digits gives that integer. Results beyond qint64 saturate to its minimum or
// maximum.
qint64 truncatedInteger(const Number& n) {
    if (n.isInt)
        return n.i;
    Decimal d = decimalOf(n.d);
    truncDecimal(d, 0);
    const Number t = numberOf(d);
    if (t.isInt)
        return t.i;
    return t.d < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

std::optional<qint64> integerArg(const QVariant& v, const Nls& nls) {
    const auto n = numberArg(v, nls);
    if (!n)
        return std::nullopt;
    return truncatedInteger(*n);
}

// Clamps before narrowing, so values outside [low, high] cannot wrap when cast to int.
int clampInt(qint64 v, int low, int high) {
    return int(std::clamp<qint64>(v, low, high));
}

// Two upper-case hex characters per byte; an empty array gives an empty string.
QString hexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The text of a value, numbers written as the server writes them in this session.
QString textOf(const QVariant& v, Kind k, const Nls& nls) {
    // Integers and text ignore the session; reals use its decimal character. A Text value that is
    // not a QString is converted with toString.
    switch (k) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QString::number(v.toLongLong());
    case Kind::Real:
        return numberText(numberOf(realOf(v)), nls.decimal);
    case Kind::Text:
        return v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData())
                                                : v.toString();
    case Kind::Blob:
        return hexText(*static_cast<const QByteArray*>(v.constData()));
    }
    return {};
}

QString textOf(const QVariant& v, const Nls& nls) {
    return textOf(v, kindOf(v), nls);
}

// Reads blank-separated NAME = value pairs, with names case-insensitive. A value is quoted with '
// or ", or else runs to the next blank. Blank text, a missing =, an unclosed quote or an unknown
// name throws. Only NLS_NUMERIC_CHARACTERS changes the result; the currency names are accepted and
// ignored. If NLS_NUMERIC_CHARACTERS is repeated, the last one wins.
NlsParameter parseNlsParameter(const QString& text) {
    NlsParameter p;
    const QStringView s(text);
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(s[i]))
            ++i;
    };
    skipBlanks();
    if (i == n)
        fail(kBadNlsParameter);
    while (i < n) {
        const qsizetype nameStart = i;
        while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_'))
            ++i;
        const QString name = s.mid(nameStart, i - nameStart).toString().toUpper();
        skipBlanks();
        if (name.isEmpty() || i >= n || s[i] != u'=')
            fail(kBadNlsParameter);
        ++i;
        skipBlanks();
        QString value;
        if (i < n && (s[i] == u'\'' || s[i] == u'"')) {
            const QChar quote = s[i++];
            const qsizetype end = s.indexOf(quote, i);
            if (end < 0)
                fail(kBadNlsParameter);
            value = s.mid(i, end - i).toString();
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(s[i]))
                ++i;
            value = s.mid(start, i - start).toString();
        }
        if (name == u"NLS_NUMERIC_CHARACTERS") {
            auto invalid = [](QChar c) {
                return isDigit(c) || c == u'+' || c == u'-' || c == u'<' || c == u'>' || isBlank(c);
            };
            // Needs exactly two different characters, neither a digit, +, -, <, > or blank. ",."
            // sets ',' as the decimal character and '.' as the group character.
            if (value.size() != 2 || value[0] == value[1] || invalid(value[0]) || invalid(value[1]))
                fail(kBadNlsParameter);
            p.numeric = true;
            p.decimal = value[0];
            p.group = value[1];
        } else if (name == u"NLS_DATE_LANGUAGE") {
            // The date language is only checked, trimmed and case-insensitive, and it leaves p
            // unchanged.
            const QString language = value.trimmed().toUpper();
            if (language != u"AMERICAN" && language != u"ENGLISH")
                fail(kBadNlsParameter);
        } else if (name != u"NLS_CURRENCY" && name != u"NLS_ISO_CURRENCY") {
            fail(kBadNlsParameter);
        }
        skipBlanks();
    }
    return p;
}

// The session settings with the call's NLS argument applied; false when the argument is Null.
bool withNlsArgument(const Args& a, int index, const Nls& session, Nls& out) {
    // Starts from the session settings, so a missing argument keeps them as they are.
    out = session;
    if (a.size() <= index)
        return true;
    if (isNull(a[index]))
        return false;
    // The argument's text is read with the session settings and parsed through cachedFormat.
    const NlsParameter& p =
        cachedFormat<NlsParameter, parseNlsParameter>(textOf(a[index], session));
    if (p.numeric) {
        out.decimal = p.decimal;
        out.group = p.group;
    }
    return true;
}

} // namespace db::engine::oracle
