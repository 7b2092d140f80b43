// The plant server's SQL functions over the engine's values (Null, qint64, double, QString,
// QByteArray). Numbers are handled as decimals where the server's decimal arithmetic shows
// (rounding, number texts, remainders): a double stands for the decimal of its shortest text,
// limited to 15 significant digits so that binary noise (0.1 + 0.2) reads as the server's value.
#include "oracle_functions.h"

#include "../datetime.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace db::engine {

namespace {

using Args = QVariantList;

// ------------------------------------------------------------------------------------------
// Errors

[[noreturn]] void fail(const char* message) {
    throw DatabaseError(QString::fromLatin1(message));
}

[[noreturn]] void fail(const QString& message) {
    throw DatabaseError(message);
}

constexpr const char* kInvalidNumber = "ORA-01722: invalid number";
constexpr const char* kDivisorZero = "ORA-01476: divisor is equal to zero";
constexpr const char* kOverflow = "ORA-01426: numeric overflow";
constexpr const char* kBadNumberFormat = "ORA-01481: invalid number format model";
constexpr const char* kBadDateFormat = "ORA-01821: date format not recognized";
constexpr const char* kBadNlsParameter =
    "ORA-12702: invalid NLS parameter string used in SQL function";
constexpr const char* kLiteralMismatch = "ORA-01861: literal does not match format string";
constexpr const char* kNotNumeric =
    "ORA-01858: a non-numeric character was found where a numeric was expected";
constexpr const char* kInputTooLong =
    "ORA-01830: date format picture ends before converting entire input string";
constexpr const char* kBadMonth = "ORA-01843: not a valid month";
constexpr const char* kBadDay = "ORA-01847: day of month must be between 1 and last day of month";
constexpr const char* kDayNotInMonth = "ORA-01839: date not valid for month specified";
constexpr const char* kBadYear =
    "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
constexpr const char* kBadHour24 = "ORA-01850: hour must be between 0 and 23";
constexpr const char* kBadHour12 = "ORA-01849: hour must be between 1 and 12";
constexpr const char* kBadMinute = "ORA-01851: minutes must be between 0 and 59";
constexpr const char* kBadSecond = "ORA-01852: seconds must be between 0 and 59";
constexpr const char* kBadSecondsInDay = "ORA-01853: seconds in day must be between 0 and 86399";
constexpr const char* kBadDayOfYear =
    "ORA-01848: day of year must be between 1 and 365 (366 for leap year)";
constexpr const char* kBadJulian = "ORA-01854: julian date must be between 1 and 5373484";
constexpr const char* kBadMeridian = "ORA-01855: AM/A.M. or PM/P.M. required";
constexpr const char* kBadEra = "ORA-01856: BC/B.C. or AD/A.D. required";
constexpr const char* kMeridianWith24 = "ORA-01818: 'HH24' precludes use of meridian indicator";
constexpr const char* kBadWeekday = "ORA-01846: not a valid day of the week";
constexpr const char* kNotInputFormat = "ORA-01820: format code cannot appear in date input format";
constexpr const char* kDuplicateCode = "ORA-01810: format code appears twice";
constexpr const char* kFieldLength =
    "ORA-01862: the numeric value does not match the length of the format item";
constexpr const char* kHexNumber = "ORA-01465: invalid hex number";
constexpr const char* kTrimSet = "ORA-30001: trim set should have only one character";
constexpr const char* kBlobAsText = "ORA-00932: inconsistent datatypes: expected CHAR got BLOB";
constexpr const char* kBlobAsNumber =
    "ORA-00932: inconsistent datatypes: expected NUMBER got BINARY";
constexpr const char* kBlobAsDate = "ORA-00932: inconsistent datatypes: expected DATE got BINARY";
constexpr const char* kNumberAsRaw = "ORA-00932: inconsistent datatypes: expected RAW got NUMBER";

// The longest text a function builds (the server's limit for a text in SQL).
constexpr qint64 kMaxText = 32767;

// ------------------------------------------------------------------------------------------
// Values

enum class Kind { Null, Integer, Real, Text, Blob };

Kind kindOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Kind::Null;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Integer;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return v.toULongLong() > quint64(std::numeric_limits<qint64>::max()) ? Kind::Real
                                                                             : Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return Kind::Real;
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isEmpty() ? Kind::Null : Kind::Text;
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isEmpty() ? Kind::Null : Kind::Blob;
    default:
        return v.isNull() || v.toString().isEmpty() ? Kind::Null : Kind::Text;
    }
}

bool isNull(const QVariant& v) {
    return kindOf(v) == Kind::Null;
}

bool isNumeric(Kind k) {
    return k == Kind::Integer || k == Kind::Real;
}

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

QVariant textResult(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

char upperAscii(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return char(u - 32);
    return u < 128 ? char(u) : '\0';
}

// Whether the text at `i` starts with `word` (upper-case ASCII), without regard to case.
bool startsWithWord(QStringView s, qsizetype i, const char* word) {
    for (; *word; ++word, ++i) {
        if (i >= s.size() || upperAscii(s[i]) != *word)
            return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------
// Numbers

struct Number {
    bool isInt = true;
    qint64 i = 0;
    double d = 0.0;

    double real() const { return isInt ? double(i) : d; }
    bool isZero() const { return isInt ? i == 0 : d == 0.0; }
    bool negative() const { return isInt ? i < 0 : d < 0.0; }
};

constexpr double kTwo63 = 9223372036854775808.0;

Number numberOf(qint64 i) {
    return {true, i, 0.0};
}

// A computed value: integral values in range become integers.
Number numberOf(double d) {
    if (!std::isfinite(d))
        fail(kOverflow);
    if (d == std::trunc(d) && d > -kTwo63 && d < kTwo63)
        return {true, qint64(d), 0.0};
    return {false, 0, d};
}

QVariant toVariant(const Number& n) {
    return n.isInt ? QVariant(qint64(n.i)) : QVariant(n.d);
}

bool numbersEqual(const Number& a, const Number& b) {
    if (a.isInt && b.isInt)
        return a.i == b.i;
    return a.real() == b.real();
}

int compareNumbers(const Number& a, const Number& b) {
    if (a.isInt && b.isInt)
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    const double x = a.real(), y = b.real();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A number as decimal digits: value = 0.digits x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int point = 0;

    bool isZero() const { return digits.empty(); }
    // Digits after the decimal point.
    int places() const { return std::max(0, int(digits.size()) - point); }
};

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

Decimal decimalOf(qint64 v) {
    Decimal d;
    if (v == 0)
        return d;
    d.negative = v < 0;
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
    if (shortDecimal(x, units, places)) {
        d = decimalOf(units);
        d.point -= places;
        return d;
    }
    d.negative = x < 0;
    const double a = std::fabs(x);
    char buf[64];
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
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    parse(r.ptr);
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
    if (n <= d.point && d.point <= 18) {
        qint64 v = 0;
        for (char c : d.digits)
            v = v * 10 + (c - '0');
        for (int k = n; k < d.point; ++k)
            v *= 10;
        return numberOf(d.negative ? -v : v);
    }
    if (n <= 15 && d.point - n <= 22 && n - d.point <= 22) {
        // exact digits times or over an exact power of ten: one correctly rounded operation
        qint64 v = 0;
        for (char c : d.digits)
            v = v * 10 + (c - '0');
        const double value = d.point >= n ? double(v) * kPowersOf10[d.point - n]
                                          : double(v) / kPowersOf10[n - d.point];
        return numberOf(d.negative ? -value : value);
    }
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
    const long keep = long(d.point) + places;
    if (keep >= long(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        normalize(d);
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        long k = keep - 1;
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
    if (digits == 0)
        return false;
    bool exponent = false;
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
    if (!point && !exponent && accOk) {
        out = numberOf(negative ? -acc : acc);
        return true;
    }
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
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

int clampInt(qint64 v, int low, int high) {
    return int(std::clamp<qint64>(v, low, high));
}

QString hexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The text of a value, numbers written as the server writes them in this session.
QString textOf(const QVariant& v, Kind k, const Nls& nls) {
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

// ------------------------------------------------------------------------------------------
// Parsed formats, kept per thread for the next rows

template <typename T, T (*Parse)(const QString&)> const T& cachedFormat(const QString& text) {
    struct Entry {
        QString key;
        T value;
    };
    thread_local std::array<std::optional<Entry>, 8> entries;
    thread_local size_t next = 0;
    for (auto& e : entries) {
        if (e && e->key == text)
            return e->value;
    }
    T parsed = Parse(text);
    auto& slot = entries[next];
    next = (next + 1) % entries.size();
    slot = Entry{text, std::move(parsed)};
    return slot->value;
}

// ------------------------------------------------------------------------------------------
// NLS parameter argument ('NLS_NUMERIC_CHARACTERS = '',.''' and the like)

struct NlsParameter {
    bool numeric = false;
    QChar decimal;
    QChar group;
};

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
            if (value.size() != 2 || value[0] == value[1] || invalid(value[0]) || invalid(value[1]))
                fail(kBadNlsParameter);
            p.numeric = true;
            p.decimal = value[0];
            p.group = value[1];
        } else if (name == u"NLS_DATE_LANGUAGE") {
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
    out = session;
    if (a.size() <= index)
        return true;
    if (isNull(a[index]))
        return false;
    const NlsParameter& p =
        cachedFormat<NlsParameter, parseNlsParameter>(textOf(a[index], session));
    if (p.numeric) {
        out.decimal = p.decimal;
        out.group = p.group;
    }
    return true;
}

// Text built in place and made a QString once.
class TextBuffer {
public:
    TextBuffer& operator+=(QChar c) {
        b_.append(c.unicode());
        return *this;
    }
    TextBuffer& operator+=(char16_t c) {
        b_.append(c);
        return *this;
    }
    TextBuffer& operator+=(QLatin1Char c) {
        b_.append(char16_t(uchar(c.toLatin1())));
        return *this;
    }
    TextBuffer& operator+=(QLatin1String text) {
        for (const char c : text)
            b_.append(char16_t(uchar(c)));
        return *this;
    }
    TextBuffer& operator+=(QStringView text) {
        b_.append(text.utf16(), text.size());
        return *this;
    }
    char16_t& operator[](qsizetype i) { return b_[i]; }
    qsizetype size() const { return b_.size(); }
    QStringView view() const { return QStringView(b_.constData(), b_.size()); }
    QString toString() const {
        return QString(reinterpret_cast<const QChar*>(b_.constData()), b_.size());
    }

private:
    QVarLengthArray<char16_t, 96> b_;
};

// ------------------------------------------------------------------------------------------
// Number format models

struct NumberFormat {
    enum Sign : quint8 { Floating, LeadingS, TrailingS, TrailingMinus, Brackets };
    bool fill = false;        // FM
    bool blankZero = false;   // B
    bool dollar = false;      // $
    bool scientific = false;  // EEEE
    bool minimalText = false; // TM
    Sign sign = Floating;
    bool point = false;    // a decimal point
    bool nlsPoint = false; // the point is D (else '.')
    bool nlsGroup = false; // the separators are G (else ',')
    std::string intPart;   // '9', '0' and ',' (group) elements before the point
    int intDigits = 0;
    int firstZero = -1; // first integer digit position printed even when a leading zero
    int fracDigits = 0;
    int lastFracZero = -1; // last fraction position that is a '0'
    int shift = 0;         // V: the value is multiplied by 10^shift
    int width = 0;         // characters of a regular result
};

NumberFormat parseNumberFormat(const QString& text) {
    NumberFormat f;
    const QByteArray upper = text.toUpper().toLatin1();
    const char* p = upper.constData();
    const qsizetype n = upper.size();
    qsizetype i = 0;
    auto at = [&](const char* word) { return std::strncmp(p + i, word, std::strlen(word)) == 0; };

    // Prefixes.
    for (bool more = true; more && i < n;) {
        more = true;
        if (at("FM") && !f.fill) {
            f.fill = true;
            i += 2;
        } else if (at("B") && !f.blankZero) {
            f.blankZero = true;
            ++i;
        } else if (at("S") && f.sign == NumberFormat::Floating) {
            f.sign = NumberFormat::LeadingS;
            ++i;
        } else if (at("$") && !f.dollar) {
            f.dollar = true;
            ++i;
        } else {
            more = false;
        }
    }
    if (at("TM")) {
        i += 2;
        if (i < n && p[i] == '9')
            ++i;
        if (i != n || f.blankZero || f.dollar || f.sign != NumberFormat::Floating)
            fail(kBadNumberFormat);
        f.minimalText = true;
        return f;
    }

    bool afterV = false, usesG = false, usesComma = false;
    while (i < n) {
        const char c = p[i];
        if (c == '9' || c == '0') {
            if (f.point) {
                if (c == '0')
                    f.lastFracZero = f.fracDigits;
                ++f.fracDigits;
            } else {
                if (c == '0' && f.firstZero < 0)
                    f.firstZero = f.intDigits;
                f.intPart.push_back(c);
                ++f.intDigits;
                if (afterV)
                    ++f.shift;
            }
        } else if (c == ',' || c == 'G') {
            if (f.intDigits == 0 || f.point || afterV)
                fail(kBadNumberFormat);
            (c == 'G' ? usesG : usesComma) = true;
            f.intPart.push_back(',');
        } else if (c == '.' || c == 'D') {
            if (f.point || afterV)
                fail(kBadNumberFormat);
            f.point = true;
            f.nlsPoint = c == 'D';
        } else if (c == 'V') {
            if (afterV || f.point)
                fail(kBadNumberFormat);
            afterV = true;
        } else if (c == '$' && !f.dollar) {
            f.dollar = true;
        } else if (c == 'B' && !f.blankZero) {
            f.blankZero = true;
        } else {
            break;
        }
        ++i;
    }
    if (at("EEEE")) {
        if (usesG || usesComma || afterV)
            fail(kBadNumberFormat);
        f.scientific = true;
        i += 4;
    }
    if (i < n) {
        if (f.sign == NumberFormat::Floating && at("MI") && i + 2 == n)
            f.sign = NumberFormat::TrailingMinus;
        else if (f.sign == NumberFormat::Floating && at("PR") && i + 2 == n)
            f.sign = NumberFormat::Brackets;
        else if (f.sign == NumberFormat::Floating && at("S") && i + 1 == n)
            f.sign = NumberFormat::TrailingS;
        else
            fail(kBadNumberFormat);
    }
    if (f.intDigits + f.fracDigits == 0)
        fail(kBadNumberFormat);
    if (usesG && usesComma)
        fail(kBadNumberFormat);
    if (f.point && ((usesG && !f.nlsPoint) || (usesComma && f.nlsPoint)))
        fail(kBadNumberFormat);
    f.nlsGroup = usesG;

    const int signWidth = f.sign == NumberFormat::Brackets ? 2 : 1;
    const int fraction = f.point ? 1 + f.fracDigits : 0;
    if (f.scientific)
        f.width = signWidth + 1 + fraction + 4 + (f.dollar ? 1 : 0);
    else
        f.width = signWidth + int(f.intPart.size()) + fraction + (f.dollar ? 1 : 0);
    return f;
}

bool isNumberFormat(QStringView f) {
    bool quoted = false;
    for (const QChar c : f) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'9' || c == u'0'))
            return true;
    }
    qsizetype i = 0;
    while (i < f.size() && isBlank(f[i]))
        ++i;
    if (startsWithWord(f, i, "FM"))
        i += 2;
    return startsWithWord(f, i, "TM");
}

QString formatNumber(const Number& value, const NumberFormat& f, const Nls& nls) {
    if (f.minimalText)
        return numberText(value, nls.decimal);
    const QChar point = f.nlsPoint ? nls.decimal : QChar(u'.');
    const QChar group = f.nlsGroup ? nls.group : QChar(u',');
    Decimal d = decimalOf(value);
    const bool negative = d.negative;
    TextBuffer body;

    if (f.scientific) {
        int exponent = 0;
        if (!d.isZero()) {
            exponent = d.point - 1;
            d.point = 1;
            roundDecimal(d, f.fracDigits);
            if (d.point == 2) {
                ++exponent;
                d.point = 1;
            }
        }
        if (f.blankZero && d.isZero())
            return f.fill ? QString() : QString(f.width, u' ');
        auto digitAt = [&](int k) {
            return QLatin1Char(k < int(d.digits.size()) ? d.digits[size_t(k)] : '0');
        };
        body += digitAt(0);
        if (f.point) {
            body += point;
            for (int k = 0; k < f.fracDigits; ++k)
                body += digitAt(1 + k);
        }
        body += exponent < 0 ? QLatin1String("E-") : QLatin1String("E+");
        if (std::abs(exponent) < 10)
            body += u'0';
        body += QLatin1String(QByteArray::number(std::abs(exponent)));
    } else {
        d.point += f.shift;
        roundDecimal(d, f.fracDigits);
        const int intLength = d.isZero() ? 0 : std::max(0, d.point);
        if (intLength > f.intDigits)
            return QString(f.width, u'#');
        if (f.blankZero && d.isZero())
            return f.fill ? QString() : QString(f.width, u' ');
        auto digitAt = [&](int k) {
            return k >= 0 && k < int(d.digits.size()) ? d.digits[size_t(k)] : '0';
        };
        bool started = false;
        int position = 0;
        qsizetype lastDigit = -1;
        for (const char e : f.intPart) {
            if (e == ',') {
                body += started ? group : QChar(u' ');
                continue;
            }
            const int fromRight = f.intDigits - 1 - position;
            if (fromRight < intLength) {
                body += QLatin1Char(digitAt(intLength - 1 - fromRight));
                started = true;
            } else if (f.firstZero >= 0 && position >= f.firstZero) {
                body += u'0';
                started = true;
            } else {
                body += u' ';
            }
            lastDigit = body.size() - 1;
            ++position;
        }
        int fraction = f.fracDigits;
        if (f.fill) {
            while (fraction > 0 && fraction - 1 > f.lastFracZero &&
                   digitAt(d.point + fraction - 1) == '0')
                --fraction;
        }
        if (!started && fraction == 0 && lastDigit >= 0)
            body[lastDigit] = u'0';
        if (f.point) {
            body += point;
            for (int k = 0; k < fraction; ++k)
                body += QLatin1Char(digitAt(d.point + k));
        }
    }

    qsizetype lead = 0;
    while (lead < body.size() && body[lead] == u' ')
        ++lead;
    TextBuffer out;
    out += body.view().left(lead);
    switch (f.sign) {
    case NumberFormat::Floating:
        out += negative ? u'-' : u' ';
        break;
    case NumberFormat::LeadingS:
        out += negative ? u'-' : u'+';
        break;
    case NumberFormat::Brackets:
        out += negative ? u'<' : u' ';
        break;
    default:
        break;
    }
    if (f.dollar)
        out += u'$';
    out += body.view().mid(lead);
    switch (f.sign) {
    case NumberFormat::TrailingS:
        out += negative ? u'-' : u'+';
        break;
    case NumberFormat::TrailingMinus:
        out += negative ? u'-' : u' ';
        break;
    case NumberFormat::Brackets:
        out += negative ? u'>' : u' ';
        break;
    default:
        break;
    }
    if (f.fill)
        return out.view().trimmed().toString();
    return out.toString();
}

// The number in `s` read with a format model.
Number parseWithFormat(QStringView s, const NumberFormat& f, const Nls& nls) {
    if (f.minimalText || f.scientific) {
        Number n;
        if (!parseNumber(s, f.scientific && f.nlsPoint ? nls.decimal : QChar(u'.'), n))
            fail(kInvalidNumber);
        return n;
    }
    const QChar point = f.nlsPoint ? nls.decimal : QChar(u'.');
    const QChar group = f.nlsGroup ? nls.group : QChar(u',');
    const bool groups = f.intPart.find(',') != std::string::npos;
    qsizetype i = 0, n = s.size();
    while (i < n && isBlank(s[i]))
        ++i;
    while (n > i && isBlank(s[n - 1]))
        --n;
    bool negative = false, bracket = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+') &&
        (f.sign == NumberFormat::Floating || f.sign == NumberFormat::LeadingS)) {
        negative = s[i] == u'-';
        ++i;
    } else if (i < n && s[i] == u'<' && f.sign == NumberFormat::Brackets) {
        negative = bracket = true;
        ++i;
    }
    if (f.dollar && i < n && s[i] == u'$')
        ++i;
    Decimal d;
    bool seenPoint = false;
    int digits = 0, intDigits = 0, fracDigits = 0;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            ++digits;
            if (seenPoint) {
                ++fracDigits;
                d.digits.push_back(char(c.unicode()));
            } else if (!(d.digits.empty() && c == u'0')) {
                ++intDigits;
                ++d.point;
                d.digits.push_back(char(c.unicode()));
            }
        } else if (c == point && f.point && !seenPoint) {
            seenPoint = true;
        } else if (c == group && groups && !seenPoint && digits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (digits == 0)
        fail(kInvalidNumber);
    if (i < n) {
        const QChar c = s[i];
        if ((f.sign == NumberFormat::TrailingS && (c == u'-' || c == u'+')) ||
            (f.sign == NumberFormat::TrailingMinus && c == u'-')) {
            negative = c == u'-';
            ++i;
        } else if (bracket && c == u'>') {
            bracket = false;
            ++i;
        }
    }
    if (i != n || bracket || intDigits > f.intDigits - f.shift || fracDigits > f.fracDigits)
        fail(kInvalidNumber);
    d.negative = negative;
    d.point -= f.shift;
    normalize(d);
    return numberOf(d);
}

// ------------------------------------------------------------------------------------------
// Dates

constexpr qint64 kEpochJulianDay = 2415019; // 30/12/1899
constexpr qint64 kMsPerDay = 86400000;

struct DatePoint {
    qint64 jd = 0; // Julian day number
    qint64 ms = 0; // milliseconds since midnight
};

DatePoint splitDate(double v) {
    // Dates run from 4713 BC to 9999 AD.
    if (!std::isfinite(v) || v < -2500000.0 || v > 2958466.0)
        fail(kBadYear);
    const double whole = std::trunc(v);
    qint64 days = qint64(whole);
    qint64 ms = std::llround(std::fabs(v - whole) * double(kMsPerDay));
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
    return days < 0 ? days - fraction : days + fraction;
}

QVariant dateResult(const DatePoint& p) {
    return toVariant(numberOf(joinDate(p.jd, p.ms)));
}

DatePoint addMs(DatePoint p, qint64 ms) {
    p.ms += ms;
    p.jd += p.ms / kMsPerDay;
    p.ms %= kMsPerDay;
    return p;
}

qint64 julianDay(int y, int m, int d) {
    return QDate(y, m, d).toJulianDay();
}

const char* const kMonthNames[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
const char* const kDayNames[7] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                  "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kRomanMonths[12] = {"I",   "II",   "III", "IV", "V",  "VI",
                                      "VII", "VIII", "IX",  "X",  "XI", "XII"};

// Day of the week counted from Sunday = 1 (the territory's first day of the week).
int weekdayFromSunday(const QDate& date) {
    return date.dayOfWeek() % 7 + 1;
}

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

enum LetterCase : quint8 { Upper, Capital, Lower };

struct DateToken {
    El el = El::Text;
    LetterCase letterCase = Upper;
    bool fill = false;  // FM in effect: no padding
    bool exact = false; // FX in effect: exact matching on input
    bool ordinal = false;
    LetterCase ordinalCase = Upper;
    bool quoted = false;
    QString text;
};

struct DateFormat {
    QVector<DateToken> tokens;
};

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

LetterCase caseOf(QStringView s, qsizetype start, qsizetype length) {
    if (s[start].isLower())
        return Lower;
    for (qsizetype k = start + 1; k < start + length; ++k) {
        if (s[k].isLetter())
            return s[k].isLower() ? Capital : Upper;
    }
    return Upper;
}

DateFormat parseDateFormat(const QString& text) {
    DateFormat f;
    const QStringView s(text);
    const qsizetype n = s.size();
    bool fill = false, exact = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'"') {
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
            if (startsWithWord(s, i, e.name)) {
                match = &e;
                break;
            }
        }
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

void appendNumber(TextBuffer& out, const DateToken& t, qint64 value, int width) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    const int length = int(r.ptr - buf);
    if (!t.fill) {
        for (int k = length; k < width; ++k)
            out += u'0';
    }
    out += QLatin1String(buf, length);
    if (t.ordinal) {
        const qint64 last2 = value % 100;
        const char* suffix = "TH";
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

QString formatDate(double value, const DateFormat& f) {
    const DatePoint p = splitDate(value);
    const QDate date = QDate::fromJulianDay(p.jd);
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    const qint64 secs = p.ms / 1000;
    const int hh = int(secs / 3600), mi = int(secs / 60 % 60), ss = int(secs % 60);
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
            appendNumber(out, t, (date.dayOfYear() - 1) / 7 + 1, 2);
            break;
        case El::IW:
            appendNumber(out, t, date.weekNumber(), 2);
            break;
        case El::W:
            appendNumber(out, t, (d - 1) / 7 + 1, 1);
            break;
        case El::J:
            appendNumber(out, t, p.jd, 7);
            break;
        case El::CC:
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
    const int current = QDate::currentDate().year();
    const int century = current - current % 100;
    if (current % 100 < 50)
        return twoDigits < 50 ? century + twoDigits : century - 100 + twoDigits;
    return twoDigits < 50 ? century + 100 + twoDigits : century + twoDigits;
}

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
            if (t.el == El::SYYYY && (s[i] == u'-' || s[i] == u'+')) {
                negative = s[i] == u'-';
                ++i;
            }
            int value = number(4, 4);
            if (t.el == El::RRRR && count <= 2)
                value = rrYear(value);
            set(year, negative ? -value : value);
            break;
        }
        case El::YYY: {
            const int value = number(3, 3);
            const int current = QDate::currentDate().year();
            set(year, current - current % 1000 + value);
            break;
        }
        case El::YY:
        case El::RR: {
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
            if (i < n && s[i] == u',')
                ++i;
            qint64 rest = 0;
            if (readDigits(s, i, 3, rest, count))
                value = value * 1000 + int(rest);
            set(year, value);
            break;
        }
        case El::MM:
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
        int y = year ? *year : current().year();
        if (bc && *bc)
            y = -std::abs(y);
        if (y == 0 || y < -4713 || y > 9999)
            fail(kBadYear);
        if (dayOfYear) {
            const QDate first(y, 1, 1);
            if (*dayOfYear > first.daysInYear())
                fail(kBadDayOfYear);
            jd = first.toJulianDay() + *dayOfYear - 1;
        } else {
            const int m = month ? *month : current().month();
            const int d = day ? *day : 1;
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
            if (!twelveHour && hour)
                fail(kMeridianWith24);
            if (*pm && h < 12)
                h += 12;
            else if (!*pm && h == 12)
                h = 0;
        }
        secs = h * 3600 + (minute ? *minute : 0) * 60 + (second ? *second : 0);
    }
    return joinDate(jd, secs * 1000);
}

// A date argument: numbers are date-time numbers, texts are read with the session's format.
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

enum class DateUnit {
    Century,
    Year,
    IsoYear,
    Quarter,
    Month,
    Week,      // WW: weeks starting on the first day of the year
    IsoWeek,   // IW: weeks starting on Monday
    MonthWeek, // W: weeks starting on the first day of the month
    Day,
    WeekStart, // D, DY, DAY: the territory's first day of the week
    Hour,
    Minute,
};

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
        return {p.jd - (date.dayOfYear() - 1) % 7, 0};
    case DateUnit::IsoWeek:
        return {p.jd - (date.dayOfWeek() - 1), 0};
    case DateUnit::MonthWeek:
        return {p.jd - (d - 1) % 7, 0};
    case DateUnit::Day:
        return {p.jd, 0};
    case DateUnit::WeekStart:
        return {p.jd - (weekdayFromSunday(date) - 1), 0};
    case DateUnit::Hour:
        return {p.jd, p.ms - p.ms % 3600000};
    case DateUnit::Minute:
        return {p.jd, p.ms - p.ms % 60000};
    }
    return p;
}

DatePoint addMonthsTo(const DatePoint& p, qint64 months, bool keepMonthEnd) {
    const QDate date = QDate::fromJulianDay(p.jd);
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    const qint64 total = qint64(y) * 12 + (m - 1) + months;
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
        return y - startYear >= 50 ? DatePoint{julianDay(startYear + 100, 1, 1), 0} : start;
    }
    case DateUnit::Year:
        return {julianDay(m >= 7 ? y + 1 : y, 1, 1), 0};
    case DateUnit::IsoYear: {
        const DatePoint start = truncDate(p, unit);
        int isoYear = 0;
        date.weekNumber(&isoYear);
        const qint64 next = isoYearStart(isoYear + 1);
        return 2 * (p.jd - start.jd) >= next - start.jd ? DatePoint{next, 0} : start;
    }
    case DateUnit::Quarter: {
        const DatePoint start = truncDate(p, unit);
        const int inQuarter = (m - 1) % 3;
        return inQuarter == 2 || (inQuarter == 1 && d >= 16) ? addMonthsTo(start, 3, false) : start;
    }
    case DateUnit::Month: {
        const DatePoint start = truncDate(p, unit);
        return d >= 16 ? addMonthsTo(start, 1, false) : start;
    }
    case DateUnit::Week:
    case DateUnit::IsoWeek:
    case DateUnit::MonthWeek:
    case DateUnit::WeekStart:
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

// ------------------------------------------------------------------------------------------
// Code-point positions of a text (a surrogate pair is one character)

class Chars {
public:
    explicit Chars(const QString& text) : text_(text) {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (text[i].isHighSurrogate()) {
                buildOffsets();
                break;
            }
        }
    }

    const QString& text() const { return text_; }
    qsizetype size() const { return offsets_.isEmpty() ? text_.size() : offsets_.size() - 1; }
    // Code-unit index of character `c` (0 <= c <= size()).
    qsizetype unit(qsizetype c) const { return offsets_.isEmpty() ? c : offsets_[c]; }
    // Character index of code unit `u`.
    qsizetype charAt(qsizetype u) const {
        if (offsets_.isEmpty())
            return u;
        return qsizetype(std::upper_bound(offsets_.begin(), offsets_.end(), u) - offsets_.begin()) -
               1;
    }
    QString mid(qsizetype c, qsizetype length) const {
        return text_.mid(unit(c), unit(c + length) - unit(c));
    }

private:
    void buildOffsets() {
        const qsizetype n = text_.size();
        for (qsizetype i = 0; i < n;) {
            offsets_.append(i);
            i += (text_[i].isHighSurrogate() && i + 1 < n && text_[i + 1].isLowSurrogate()) ? 2 : 1;
        }
        offsets_.append(n);
    }

    QString text_;
    QVector<qsizetype> offsets_;
};

// Length of the character starting at `i`.
qsizetype charLength(QStringView s, qsizetype i) {
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

QString mapCase(const QString& s, int mode) { // 0 upper, 1 lower, 2 words capitalized
    QString out = s;
    QChar* p = out.data();
    const qsizetype n = out.size();
    bool inWord = false;
    for (qsizetype i = 0; i < n; ++i) {
        bool upper = mode == 0;
        if (mode == 2) {
            const bool wordChar =
                p[i].isHighSurrogate() && i + 1 < n
                    ? QChar::isLetterOrNumber(QChar::surrogateToUcs4(p[i], p[i + 1]))
                    : p[i].isLetterOrNumber();
            upper = wordChar && !inWord;
            inWord = wordChar;
        }
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(p[i], p[i + 1]);
            const char32_t mapped = upper ? QChar::toUpper(c) : QChar::toLower(c);
            if (QChar::requiresSurrogates(mapped)) {
                p[i] = QChar(QChar::highSurrogate(mapped));
                p[i + 1] = QChar(QChar::lowSurrogate(mapped));
            }
            ++i;
            continue;
        }
        p[i] = upper ? p[i].toUpper() : p[i].toLower();
    }
    return out;
}

// ------------------------------------------------------------------------------------------
// Functions: NULL handling and comparison

// Equality the way DECODE and NULLIF compare: as numbers when `kind` is numeric, else as text.
bool sameValue(const QVariant& x, const QVariant& y, Kind kind, const Nls& nls) {
    const Kind kx = kindOf(x), ky = kindOf(y);
    if (kx == Kind::Null || ky == Kind::Null)
        return kx == ky;
    if (kind == Kind::Null)
        kind = ky;
    if (isNumeric(kind))
        return numbersEqual(*numberArg(x, nls), *numberArg(y, nls));
    if (kx == Kind::Blob && ky == Kind::Blob)
        return x.toByteArray() == y.toByteArray();
    return textOf(x, kx, nls) == textOf(y, ky, nls);
}

// A value converted to the kind of another (the first result of DECODE, NVL2's second).
QVariant asKind(const QVariant& v, Kind kind, const Nls& nls) {
    const Kind k = kindOf(v);
    if (k == Kind::Null)
        return {};
    if (isNumeric(kind) && !isNumeric(k))
        return toVariant(*numberArg(v, nls));
    if (kind == Kind::Text && k != Kind::Text)
        return textOf(v, k, nls);
    return v;
}

QVariant fnNvl(const FunctionContext&, const Args& a) {
    return isNull(a[0]) ? (isNull(a[1]) ? QVariant() : a[1]) : a[0];
}

QVariant fnNvl2(const FunctionContext& ctx, const Args& a) {
    return asKind(isNull(a[0]) ? a[2] : a[1], kindOf(a[1]), ctx.nls);
}

QVariant fnCoalesce(const FunctionContext&, const Args& a) {
    for (const QVariant& v : a) {
        if (!isNull(v))
            return v;
    }
    return {};
}

QVariant fnDecode(const FunctionContext& ctx, const Args& a) {
    const qsizetype n = a.size();
    const Kind searchKind = kindOf(a[1]);
    const Kind resultKind = kindOf(a[2]);
    for (qsizetype k = 1; k + 1 < n; k += 2) {
        if (sameValue(a[0], a[k], searchKind, ctx.nls))
            return asKind(a[k + 1], resultKind, ctx.nls);
    }
    return n % 2 == 0 ? asKind(a[n - 1], resultKind, ctx.nls) : QVariant();
}

QVariant fnNullif(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    return sameValue(a[0], a[1], k, ctx.nls) ? QVariant() : a[0];
}

QVariant extreme(const FunctionContext& ctx, const Args& a, bool greatest) {
    if (anyNull(a))
        return {};
    const Kind first = kindOf(a[0]);
    if (isNumeric(first)) {
        Number best = *numberArg(a[0], ctx.nls);
        for (qsizetype k = 1; k < a.size(); ++k) {
            const Number n = *numberArg(a[k], ctx.nls);
            const int c = compareNumbers(n, best);
            if (greatest ? c > 0 : c < 0)
                best = n;
        }
        return toVariant(best);
    }
    if (first == Kind::Blob) {
        QByteArray best = a[0].toByteArray();
        for (qsizetype k = 1; k < a.size(); ++k) {
            const QByteArray b = kindOf(a[k]) == Kind::Blob
                                     ? a[k].toByteArray()
                                     : QByteArray::fromHex(textOf(a[k], ctx.nls).toLatin1());
            if (greatest ? b > best : b < best)
                best = b;
        }
        return best;
    }
    QString best = textOf(a[0], first, ctx.nls);
    for (qsizetype k = 1; k < a.size(); ++k) {
        const QString t = textOf(a[k], ctx.nls);
        const int c = t.compare(best);
        if (greatest ? c > 0 : c < 0)
            best = t;
    }
    return best;
}

QVariant fnGreatest(const FunctionContext& ctx, const Args& a) {
    return extreme(ctx, a, true);
}

QVariant fnLeast(const FunctionContext& ctx, const Args& a) {
    return extreme(ctx, a, false);
}

// ------------------------------------------------------------------------------------------
// Functions: conversion

QVariant fnToChar(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    if (a.size() == 1) {
        if (k == Kind::Text)
            return textOf(a[0], k, ctx.nls);
        return textResult(textOf(a[0], k, ctx.nls));
    }
    if (isNull(a[1]))
        return {};
    Nls nls;
    if (!withNlsArgument(a, 2, ctx.nls, nls))
        return {};
    const QString format = textOf(a[1], ctx.nls);
    const Number value = *numberArg(a[0], ctx.nls);
    if (isNumberFormat(format))
        return textResult(
            formatNumber(value, cachedFormat<NumberFormat, parseNumberFormat>(format), nls));
    return textResult(formatDate(value.real(), dateFormat(format)));
}

QVariant fnToCharDate(const FunctionContext& ctx, const Args& a) {
    const auto value = dateArg(a[0], ctx.nls);
    if (!value)
        return {};
    if (a.size() > 1 && isNull(a[1]))
        return {};
    Nls nls;
    if (!withNlsArgument(a, 2, ctx.nls, nls))
        return {};
    const QString format = a.size() > 1 ? textOf(a[1], ctx.nls) : ctx.nls.dateFormat;
    return textResult(formatDate(*value, dateFormat(format)));
}

QVariant fnToNumber(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    if (a.size() == 1 || k != Kind::Text) {
        if (a.size() > 1 && isNull(a[1]))
            return {};
        return toVariant(*numberArg(a[0], ctx.nls));
    }
    if (isNull(a[1]))
        return {};
    Nls nls;
    if (!withNlsArgument(a, 2, ctx.nls, nls))
        return {};
    const NumberFormat& f = cachedFormat<NumberFormat, parseNumberFormat>(textOf(a[1], ctx.nls));
    return toVariant(parseWithFormat(textOf(a[0], k, ctx.nls), f, nls));
}

QVariant fnToDate(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    if (a.size() > 1 && isNull(a[1]))
        return {};
    Nls nls;
    if (!withNlsArgument(a, 2, ctx.nls, nls))
        return {};
    if (k == Kind::Blob)
        fail(kBlobAsDate);
    const QString format = a.size() > 1 ? textOf(a[1], ctx.nls) : ctx.nls.dateFormat;
    const DateFormat& f = dateFormat(format);
    if (isNumeric(k) && a.size() == 1) // a date: through its text in the session's format
        return toVariant(numberOf(parseDate(formatDate(realOf(a[0]), f), f)));
    return toVariant(numberOf(parseDate(textOf(a[0], k, ctx.nls), f)));
}

QVariant fnHexToRaw(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    if (k == Kind::Blob)
        return a[0];
    QString hex = textOf(a[0], k, ctx.nls);
    if (hex.size() % 2)
        hex.prepend(u'0');
    QByteArray out(hex.size() / 2, '\0');
    auto nibble = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (u >= u'a' && u <= u'f')
            return int(u - u'a' + 10);
        if (u >= u'A' && u <= u'F')
            return int(u - u'A' + 10);
        fail(kHexNumber);
    };
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return out;
}

QVariant fnRawToHex(const FunctionContext& ctx, const Args& a) {
    switch (kindOf(a[0])) {
    case Kind::Null:
        return {};
    case Kind::Blob:
        return hexText(a[0].toByteArray());
    case Kind::Text:
        return hexText(textOf(a[0], ctx.nls).toUtf8());
    default:
        fail(kNumberAsRaw);
    }
}

// ------------------------------------------------------------------------------------------
// Functions: numbers

QVariant roundOrTrunc(const FunctionContext& ctx, const Args& a, bool round) {
    if (a.size() == 2 && kindOf(a[1]) == Kind::Text) {
        Number places;
        if (!parseNumber(textOf(a[1], ctx.nls), ctx.nls.decimal, places)) {
            const auto value = dateArg(a[0], ctx.nls);
            if (!value)
                return {};
            const DateUnit unit = dateUnitOf(textOf(a[1], ctx.nls));
            const DatePoint p = splitDate(*value);
            return dateResult(round ? roundDate(p, unit) : truncDate(p, unit));
        }
    }
    const auto x = numberArg(a[0], ctx.nls);
    if (!x)
        return {};
    int places = 0;
    if (a.size() == 2) {
        const auto p = integerArg(a[1], ctx.nls);
        if (!p)
            return {};
        places = clampInt(*p, -1000, 1000);
    }
    if (x->isInt) {
        if (places >= 0)
            return toVariant(*x);
        if (places <= -19)
            return QVariant(qint64(0));
        qint64 unit = 1;
        for (int k = 0; k < -places; ++k)
            unit *= 10;
        qint64 q = x->i / unit;
        const qint64 r = x->i % unit;
        if (round && (r >= 0 ? r : -r) * 2 >= unit)
            q += x->i < 0 ? -1 : 1;
        qint64 result = 0;
        if (__builtin_mul_overflow(q, unit, &result))
            return toVariant(numberOf(double(q) * double(unit)));
        return QVariant(result);
    }
    if (places == 0) { // away from the rounding boundary the double's own result is exact
        const double whole = std::trunc(x->d);
        const double fraction = std::fabs(x->d - whole);
        if (round ? std::fabs(fraction - 0.5) > 1e-9 : fraction < 1 - 1e-9)
            return toVariant(numberOf(round ? std::round(x->d) : whole));
    }
    Decimal d = decimalOf(x->d);
    if (round)
        roundDecimal(d, places);
    else
        truncDecimal(d, places);
    return toVariant(numberOf(d));
}

QVariant fnTrunc(const FunctionContext& ctx, const Args& a) {
    return roundOrTrunc(ctx, a, false);
}

QVariant fnRound(const FunctionContext& ctx, const Args& a) {
    return roundOrTrunc(ctx, a, true);
}

QVariant fnMod(const FunctionContext& ctx, const Args& a) {
    const auto x = numberArg(a[0], ctx.nls);
    const auto y = numberArg(a[1], ctx.nls);
    if (!x || !y)
        return {};
    if (y->isZero())
        return toVariant(*x);
    if (x->isInt && y->isInt)
        return QVariant(qint64(y->i == -1 ? 0 : x->i % y->i));
    // Exact on the decimals when both have few decimal places.
    const int places = std::max(decimalOf(*x).places(), decimalOf(*y).places());
    if (places <= 15) {
        const double scale = std::pow(10.0, places);
        const double sx = x->real() * scale, sy = y->real() * scale;
        if (std::fabs(sx) < 9007199254740992.0 && std::fabs(sy) < 9007199254740992.0) {
            Decimal d = decimalOf(qint64(std::llround(sx) % std::llround(sy)));
            d.point -= places;
            return toVariant(numberOf(d));
        }
    }
    return toVariant(cleaned(std::fmod(x->real(), y->real())));
}

QVariant fnAbs(const FunctionContext& ctx, const Args& a) {
    const auto x = numberArg(a[0], ctx.nls);
    if (!x)
        return {};
    if (x->isInt)
        return x->i == std::numeric_limits<qint64>::min() ? QVariant(-double(x->i))
                                                          : QVariant(qint64(std::abs(x->i)));
    return toVariant(numberOf(std::fabs(x->d)));
}

QVariant fnSign(const FunctionContext& ctx, const Args& a) {
    const auto x = numberArg(a[0], ctx.nls);
    if (!x)
        return {};
    return QVariant(qint64(x->isZero() ? 0 : (x->negative() ? -1 : 1)));
}

QVariant ceilOrFloor(const FunctionContext& ctx, const Args& a, bool ceil) {
    const auto x = numberArg(a[0], ctx.nls);
    if (!x)
        return {};
    if (x->isInt)
        return toVariant(*x);
    const Decimal d = decimalOf(x->d);
    Decimal t = d;
    truncDecimal(t, 0);
    const bool fraction = d.places() > 0;
    Number n = numberOf(t);
    if (fraction && (ceil ? !d.negative : d.negative)) {
        const int step = ceil ? 1 : -1;
        n = n.isInt ? numberOf(n.i + step) : numberOf(n.d + step);
    }
    return toVariant(n);
}

QVariant fnCeil(const FunctionContext& ctx, const Args& a) {
    return ceilOrFloor(ctx, a, true);
}

QVariant fnFloor(const FunctionContext& ctx, const Args& a) {
    return ceilOrFloor(ctx, a, false);
}

[[noreturn]] void outOfRange(const Number& n, const Nls& nls) {
    fail(
        QStringLiteral("ORA-01428: argument '%1' is out of range").arg(numberText(n, nls.decimal)));
}

QVariant fnPower(const FunctionContext& ctx, const Args& a) {
    const auto x = numberArg(a[0], ctx.nls);
    const auto y = numberArg(a[1], ctx.nls);
    if (!x || !y)
        return {};
    if (x->isInt && y->isInt && y->i >= 0 && y->i < 64) {
        qint64 result = 1;
        bool overflow = false;
        for (qint64 k = 0; k < y->i && !overflow; ++k)
            overflow = __builtin_mul_overflow(result, x->i, &result);
        if (!overflow)
            return QVariant(result);
    }
    if (x->negative() && !y->isInt)
        outOfRange(*x, ctx.nls);
    return toVariant(cleaned(std::pow(x->real(), y->real())));
}

QVariant fnSqrt(const FunctionContext& ctx, const Args& a) {
    const auto x = numberArg(a[0], ctx.nls);
    if (!x)
        return {};
    if (x->negative())
        outOfRange(*x, ctx.nls);
    return toVariant(cleaned(std::sqrt(x->real())));
}

QVariant fnOraDiv(const FunctionContext& ctx, const Args& a) {
    const auto x = numberArg(a[0], ctx.nls);
    const auto y = numberArg(a[1], ctx.nls);
    if (!x || !y)
        return {};
    if (y->isZero())
        fail(kDivisorZero);
    if (x->isInt && y->isInt && !(x->i == std::numeric_limits<qint64>::min() && y->i == -1) &&
        x->i % y->i == 0)
        return QVariant(qint64(x->i / y->i));
    return toVariant(cleaned(x->real() / y->real()));
}

// ------------------------------------------------------------------------------------------
// Functions: texts

QVariant fnOraConcat(const FunctionContext& ctx, const Args& a) {
    QString out;
    for (const QVariant& v : a) {
        const Kind k = kindOf(v);
        if (k == Kind::Blob)
            fail(kBlobAsText);
        if (k != Kind::Null)
            out += textOf(v, k, ctx.nls);
    }
    return textResult(out);
}

QVariant pad(const FunctionContext& ctx, const Args& a, bool left) {
    if (anyNull(a))
        return {};
    const auto width = integerArg(a[1], ctx.nls);
    if (*width < 1)
        return {};
    const Chars s(textOf(a[0], ctx.nls));
    const qsizetype total = qsizetype(std::min(*width, kMaxText));
    if (total <= s.size())
        return textResult(s.mid(0, total));
    const Chars fill(a.size() > 2 ? textOf(a[2], ctx.nls) : QStringLiteral(" "));
    const qsizetype need = total - s.size();
    QString out;
    out.reserve(s.text().size() + need * 2);
    if (!left)
        out += s.text();
    for (qsizetype k = need / fill.size(); k > 0; --k)
        out += fill.text();
    out += QStringView(fill.text()).left(fill.unit(need % fill.size()));
    if (left)
        out += s.text();
    return out;
}

QVariant fnLpad(const FunctionContext& ctx, const Args& a) {
    return pad(ctx, a, true);
}

QVariant fnRpad(const FunctionContext& ctx, const Args& a) {
    return pad(ctx, a, false);
}

QVariant fnSubstr(const FunctionContext& ctx, const Args& a) {
    if (anyNull(a))
        return {};
    const Chars s(textOf(a[0], ctx.nls));
    const qint64 length = s.size();
    qint64 start = *integerArg(a[1], ctx.nls);
    if (start == 0)
        start = 1;
    else if (start < 0)
        start = length + start + 1;
    if (start < 1 || start > length)
        return {};
    qint64 count = length - start + 1;
    if (a.size() > 2) {
        const qint64 wanted = *integerArg(a[2], ctx.nls);
        if (wanted < 1)
            return {};
        count = std::min(count, wanted);
    }
    return textResult(s.mid(start - 1, count));
}

QVariant fnInstr(const FunctionContext& ctx, const Args& a) {
    if (anyNull(a))
        return {};
    const Chars s(textOf(a[0], ctx.nls));
    const QString sub = textOf(a[1], ctx.nls);
    const qint64 position = a.size() > 2 ? *integerArg(a[2], ctx.nls) : 1;
    const qint64 occurrence = a.size() > 3 ? *integerArg(a[3], ctx.nls) : 1;
    if (occurrence < 1)
        outOfRange(numberOf(occurrence), ctx.nls);
    const qint64 length = s.size();
    if (position == 0)
        return QVariant(qint64(0));
    qsizetype found = -1;
    if (position > 0) {
        if (position > length)
            return QVariant(qint64(0));
        qsizetype from = s.unit(position - 1);
        for (qint64 k = 0; k < occurrence; ++k) {
            found = s.text().indexOf(sub, from);
            if (found < 0)
                return QVariant(qint64(0));
            from = found + 1;
        }
    } else {
        const qint64 last = length + position; // last character where a match may start
        if (last < 0)
            return QVariant(qint64(0));
        qsizetype from = s.unit(last);
        for (qint64 k = 0; k < occurrence; ++k) {
            if (from < 0)
                return QVariant(qint64(0));
            found = s.text().lastIndexOf(sub, from);
            if (found < 0)
                return QVariant(qint64(0));
            from = found - 1;
        }
    }
    return QVariant(qint64(s.charAt(found) + 1));
}

QVariant fnLength(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    if (k == Kind::Blob)
        return QVariant(qint64(a[0].toByteArray().size()));
    return QVariant(qint64(Chars(textOf(a[0], k, ctx.nls)).size()));
}

QVariant caseFunction(const FunctionContext& ctx, const Args& a, int mode) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    return mapCase(textOf(a[0], k, ctx.nls), mode);
}

QVariant fnUpper(const FunctionContext& ctx, const Args& a) {
    return caseFunction(ctx, a, 0);
}

QVariant fnLower(const FunctionContext& ctx, const Args& a) {
    return caseFunction(ctx, a, 1);
}

QVariant fnInitcap(const FunctionContext& ctx, const Args& a) {
    return caseFunction(ctx, a, 2);
}

// `s` without the leading and/or trailing characters that are in `set`.
QVariant trimSet(const QString& s, const QString& set, bool leading, bool trailing) {
    const QStringView view(s);
    qsizetype start = 0, end = s.size();
    auto inSet = [&](qsizetype i, qsizetype length) {
        return length == 1 ? set.contains(s[i]) : set.contains(view.mid(i, length));
    };
    if (leading) {
        while (start < end) {
            const qsizetype length = charLength(view, start);
            if (!inSet(start, length))
                break;
            start += length;
        }
    }
    if (trailing) {
        while (end > start) {
            const qsizetype length =
                end - 2 >= start && s[end - 1].isLowSurrogate() && s[end - 2].isHighSurrogate() ? 2
                                                                                                : 1;
            if (!inSet(end - length, length))
                break;
            end -= length;
        }
    }
    return textResult(s.mid(start, end - start));
}

QVariant fnTrim(const FunctionContext& ctx, const Args& a) {
    if (isNull(a[0]))
        return {};
    return trimSet(textOf(a[0], ctx.nls), QStringLiteral(" "), true, true);
}

QVariant sideTrim(const FunctionContext& ctx, const Args& a, bool leading) {
    if (anyNull(a))
        return {};
    const QString set = a.size() > 1 ? textOf(a[1], ctx.nls) : QStringLiteral(" ");
    return trimSet(textOf(a[0], ctx.nls), set, leading, !leading);
}

QVariant fnLtrim(const FunctionContext& ctx, const Args& a) {
    return sideTrim(ctx, a, true);
}

QVariant fnRtrim(const FunctionContext& ctx, const Args& a) {
    return sideTrim(ctx, a, false);
}

// TRIM(LEADING|TRAILING|BOTH c FROM s) as ORA_TRIM('L'|'T'|'B', c, s).
QVariant fnOraTrim(const FunctionContext& ctx, const Args& a) {
    if (isNull(a[1]) || isNull(a[2]))
        return {};
    const QString mode = textOf(a[0], ctx.nls).trimmed().toUpper();
    const QString set = textOf(a[1], ctx.nls);
    if (Chars(set).size() != 1)
        fail(kTrimSet);
    const bool leading = mode == u"L" || mode == u"B" || mode.isEmpty();
    const bool trailing = mode == u"T" || mode == u"B" || mode.isEmpty();
    return trimSet(textOf(a[2], ctx.nls), set, leading, trailing);
}

QVariant fnReplace(const FunctionContext& ctx, const Args& a) {
    if (isNull(a[0]))
        return {};
    QString s = textOf(a[0], ctx.nls);
    if (isNull(a[1]))
        return textResult(s);
    const QString replacement = a.size() > 2 ? textOf(a[2], ctx.nls) : QString();
    s.replace(textOf(a[1], ctx.nls), replacement);
    return textResult(s);
}

QVariant fnConcat(const FunctionContext& ctx, const Args& a) {
    return fnOraConcat(ctx, a);
}

QVariant fnChr(const FunctionContext& ctx, const Args& a) {
    const auto code = integerArg(a[0], ctx.nls);
    if (!code)
        return {};
    if (*code < 0 || *code > 0xFFFFFFFFLL)
        outOfRange(numberOf(*code), ctx.nls);
    if (*code < 256)
        return QString(QChar(char16_t(*code)));
    // Larger codes are the bytes of a character in UTF-8 (else a code point).
    QByteArray bytes;
    for (qint64 v = *code; v > 0; v >>= 8)
        bytes.prepend(char(v & 0xFF));
    const QString decoded = QString::fromUtf8(bytes);
    if (!decoded.contains(QChar(QChar::ReplacementCharacter)) && Chars(decoded).size() == 1)
        return decoded;
    if (*code > 0x10FFFF)
        outOfRange(numberOf(*code), ctx.nls);
    const char32_t c = char32_t(*code);
    return QString::fromUcs4(&c, 1);
}

QVariant fnAscii(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    const QString s = textOf(a[0], k, ctx.nls);
    const char32_t c = charLength(s, 0) == 2 ? QChar::surrogateToUcs4(s[0], s[1]) : s[0].unicode();
    if (c < 256)
        return QVariant(qint64(c));
    qint64 code = 0;
    for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
        code = code << 8 | quint8(byte);
    return QVariant(code);
}

QVariant fnTranslate(const FunctionContext& ctx, const Args& a) {
    if (anyNull(a))
        return {};
    const QList<uint> s = textOf(a[0], ctx.nls).toUcs4();
    const QList<uint> from = textOf(a[1], ctx.nls).toUcs4();
    const QList<uint> to = textOf(a[2], ctx.nls).toUcs4();
    QList<uint> out;
    out.reserve(s.size());
    for (const uint c : s) {
        const qsizetype k = from.indexOf(c);
        if (k < 0)
            out.append(c);
        else if (k < to.size())
            out.append(to[k]);
    }
    return textResult(
        QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size()));
}

// ------------------------------------------------------------------------------------------
// Functions: dates

QVariant fnAddMonths(const FunctionContext& ctx, const Args& a) {
    const auto date = dateArg(a[0], ctx.nls);
    const auto months = integerArg(a[1], ctx.nls);
    if (!date || !months)
        return {};
    return dateResult(
        addMonthsTo(splitDate(*date), std::clamp<qint64>(*months, -200000, 200000), true));
}

QVariant fnLastDay(const FunctionContext& ctx, const Args& a) {
    const auto date = dateArg(a[0], ctx.nls);
    if (!date)
        return {};
    const DatePoint p = splitDate(*date);
    const QDate d = QDate::fromJulianDay(p.jd);
    return dateResult({p.jd + d.daysInMonth() - d.day(), p.ms});
}

QVariant fnMonthsBetween(const FunctionContext& ctx, const Args& a) {
    const auto first = dateArg(a[0], ctx.nls);
    const auto second = dateArg(a[1], ctx.nls);
    if (!first || !second)
        return {};
    const DatePoint p1 = splitDate(*first), p2 = splitDate(*second);
    const QDate d1 = QDate::fromJulianDay(p1.jd), d2 = QDate::fromJulianDay(p2.jd);
    const qint64 months = (qint64(d1.year()) - d2.year()) * 12 + (d1.month() - d2.month());
    const bool lastDays = d1.day() == d1.daysInMonth() && d2.day() == d2.daysInMonth();
    if (d1.day() == d2.day() || lastDays)
        return QVariant(months);
    const double days = (d1.day() - d2.day()) + double((p1.ms - p2.ms) / 1000) / 86400.0;
    return toVariant(numberOf(double(months) + days / 31.0));
}

QVariant fnNextDay(const FunctionContext& ctx, const Args& a) {
    const auto date = dateArg(a[0], ctx.nls);
    if (!date || isNull(a[1]))
        return {};
    const QString name = textOf(a[1], ctx.nls).trimmed();
    int target = -1;
    for (int k = 0; k < 7 && name.size() >= 3; ++k) {
        const char abbreviation[4] = {kDayNames[k][0], kDayNames[k][1], kDayNames[k][2], '\0'};
        if (startsWithWord(name, 0, abbreviation))
            target = k + 1;
    }
    if (target < 0)
        fail(kBadWeekday);
    const DatePoint p = splitDate(*date);
    const int weekday = weekdayFromSunday(QDate::fromJulianDay(p.jd));
    const int ahead = (target - weekday + 7) % 7;
    return dateResult({p.jd + (ahead == 0 ? 7 : ahead), p.ms});
}

} // namespace

QString oracleNumberText(double value) {
    return numberText(numberOf(value), QLatin1Char('.'));
}

const QVector<OracleFunction>& oracleFunctions() {
    static const QVector<OracleFunction> functions = {
        {"NVL", 2, 2, true, fnNvl},
        {"NVL2", 3, 3, true, fnNvl2},
        {"COALESCE", 2, -1, true, fnCoalesce},
        {"DECODE", 3, -1, true, fnDecode},
        {"NULLIF", 2, 2, true, fnNullif},
        {"GREATEST", 1, -1, true, fnGreatest},
        {"LEAST", 1, -1, true, fnLeast},
        {"TO_CHAR", 1, 3, true, fnToChar},
        {"TO_CHAR_DATE", 1, 3, true, fnToCharDate},
        {"TO_NUMBER", 1, 3, true, fnToNumber},
        // Without year or month in the format, the current ones are taken.
        {"TO_DATE", 1, 3, false, fnToDate},
        {"HEXTORAW", 1, 1, true, fnHexToRaw},
        {"RAWTOHEX", 1, 1, true, fnRawToHex},
        {"TRUNC", 1, 2, true, fnTrunc},
        {"ROUND", 1, 2, true, fnRound},
        {"MOD", 2, 2, true, fnMod},
        {"ABS", 1, 1, true, fnAbs},
        {"SIGN", 1, 1, true, fnSign},
        {"CEIL", 1, 1, true, fnCeil},
        {"FLOOR", 1, 1, true, fnFloor},
        {"POWER", 2, 2, true, fnPower},
        {"SQRT", 1, 1, true, fnSqrt},
        {"ORA_DIV", 2, 2, true, fnOraDiv},
        {"ORA_CONCAT", 1, -1, true, fnOraConcat},
        {"CONCAT", 2, 2, true, fnConcat},
        {"LPAD", 2, 3, true, fnLpad},
        {"RPAD", 2, 3, true, fnRpad},
        {"SUBSTR", 2, 3, true, fnSubstr},
        {"INSTR", 2, 4, true, fnInstr},
        {"LENGTH", 1, 1, true, fnLength},
        {"UPPER", 1, 1, true, fnUpper},
        {"LOWER", 1, 1, true, fnLower},
        {"INITCAP", 1, 1, true, fnInitcap},
        {"TRIM", 1, 1, true, fnTrim},
        {"LTRIM", 1, 2, true, fnLtrim},
        {"RTRIM", 1, 2, true, fnRtrim},
        {"ORA_TRIM", 3, 3, true, fnOraTrim},
        {"REPLACE", 2, 3, true, fnReplace},
        {"CHR", 1, 1, true, fnChr},
        {"ASCII", 1, 1, true, fnAscii},
        {"TRANSLATE", 3, 3, true, fnTranslate},
        {"ADD_MONTHS", 2, 2, true, fnAddMonths},
        {"LAST_DAY", 1, 1, true, fnLastDay},
        {"MONTHS_BETWEEN", 2, 2, true, fnMonthsBetween},
        {"NEXT_DAY", 2, 2, true, fnNextDay},
    };
    return functions;
}

} // namespace db::engine
