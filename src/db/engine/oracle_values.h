#pragma once

// The values the plant server's functions work on (Null, qint64, double, QString, QByteArray),
// the server's errors, and numbers as decimals: a double stands for the decimal of its
// shortest text, limited to 15 significant digits, so that binary noise (0.1 + 0.2) reads as
// the server's value. Shared by the number formats, the date formats and the functions.

#include "oracle_functions.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace db::engine::oracle {

using Args = QVariantList;

// ------------------------------------------------------------------------------------------
// Errors

[[noreturn]] void fail(const char* message);
[[noreturn]] void fail(const QString& message);

inline constexpr const char* kInvalidNumber = "ORA-01722: invalid number";
inline constexpr const char* kDivisorZero = "ORA-01476: divisor is equal to zero";
inline constexpr const char* kOverflow = "ORA-01426: numeric overflow";
inline constexpr const char* kBadNumberFormat = "ORA-01481: invalid number format model";
inline constexpr const char* kBadDateFormat = "ORA-01821: date format not recognized";
inline constexpr const char* kBadNlsParameter =
    "ORA-12702: invalid NLS parameter string used in SQL function";
inline constexpr const char* kLiteralMismatch = "ORA-01861: literal does not match format string";
inline constexpr const char* kNotNumeric =
    "ORA-01858: a non-numeric character was found where a numeric was expected";
inline constexpr const char* kInputTooLong =
    "ORA-01830: date format picture ends before converting entire input string";
inline constexpr const char* kBadMonth = "ORA-01843: not a valid month";
inline constexpr const char* kBadDay =
    "ORA-01847: day of month must be between 1 and last day of month";
inline constexpr const char* kDayNotInMonth = "ORA-01839: date not valid for month specified";
inline constexpr const char* kBadYear =
    "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
inline constexpr const char* kBadHour24 = "ORA-01850: hour must be between 0 and 23";
inline constexpr const char* kBadHour12 = "ORA-01849: hour must be between 1 and 12";
inline constexpr const char* kBadMinute = "ORA-01851: minutes must be between 0 and 59";
inline constexpr const char* kBadSecond = "ORA-01852: seconds must be between 0 and 59";
inline constexpr const char* kBadSecondsInDay =
    "ORA-01853: seconds in day must be between 0 and 86399";
inline constexpr const char* kBadDayOfYear =
    "ORA-01848: day of year must be between 1 and 365 (366 for leap year)";
inline constexpr const char* kBadJulian = "ORA-01854: julian date must be between 1 and 5373484";
inline constexpr const char* kBadMeridian = "ORA-01855: AM/A.M. or PM/P.M. required";
inline constexpr const char* kBadEra = "ORA-01856: BC/B.C. or AD/A.D. required";
inline constexpr const char* kMeridianWith24 =
    "ORA-01818: 'HH24' precludes use of meridian indicator";
inline constexpr const char* kBadWeekday = "ORA-01846: not a valid day of the week";
inline constexpr const char* kNotInputFormat =
    "ORA-01820: format code cannot appear in date input format";
inline constexpr const char* kDuplicateCode = "ORA-01810: format code appears twice";
inline constexpr const char* kFieldLength =
    "ORA-01862: the numeric value does not match the length of the format item";
inline constexpr const char* kHexNumber = "ORA-01465: invalid hex number";
inline constexpr const char* kTrimSet = "ORA-30001: trim set should have only one character";
inline constexpr const char* kBlobAsText =
    "ORA-00932: inconsistent datatypes: expected CHAR got BLOB";
inline constexpr const char* kBlobAsNumber =
    "ORA-00932: inconsistent datatypes: expected NUMBER got BINARY";
inline constexpr const char* kBlobAsDate =
    "ORA-00932: inconsistent datatypes: expected DATE got BINARY";
inline constexpr const char* kNumberAsRaw =
    "ORA-00932: inconsistent datatypes: expected RAW got NUMBER";

// The longest text a function builds (the server's limit for a text in SQL).
inline constexpr qint64 kMaxText = 32767;

// ------------------------------------------------------------------------------------------
// Values

enum class Kind { Null, Integer, Real, Text, Blob };

inline Kind kindOf(const QVariant& v) {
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

inline bool isNull(const QVariant& v) {
    return kindOf(v) == Kind::Null;
}

inline bool isNumeric(Kind k) {
    return k == Kind::Integer || k == Kind::Real;
}

bool anyNull(const Args& a);
double realOf(const QVariant& v);
// The empty text is Null.
QVariant textResult(const QString& s);

inline bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

inline bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

inline char upperAscii(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return char(u - 32);
    return u < 128 ? char(u) : '\0';
}

// Whether the text at `i` starts with `word` (upper-case ASCII), without regard to case.
bool startsWithWord(QStringView s, qsizetype i, const char* word);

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

inline constexpr double kTwo63 = 9223372036854775808.0;

Number numberOf(qint64 i);
// A computed value: integral values in range become integers.
Number numberOf(double d);
QVariant toVariant(const Number& n);
bool numbersEqual(const Number& a, const Number& b);
int compareNumbers(const Number& a, const Number& b);

// A number as decimal digits: value = 0.digits x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int point = 0;

    bool isZero() const { return digits.empty(); }
    // Digits after the decimal point.
    int places() const { return std::max(0, int(digits.size()) - point); }
};

void normalize(Decimal& d);
Decimal decimalOf(qint64 v);
Decimal decimalOf(double x);
Decimal decimalOf(const Number& n);
Number numberOf(const Decimal& d);
// Rounds half away from zero to `places` digits after the point (negative: before it).
void roundDecimal(Decimal& d, int places);
void truncDecimal(Decimal& d, int places);
// A computed double read as the server's decimal value (0.30000000000000004 -> 0.3).
Number cleaned(double v);
QString decimalText(const Decimal& d, QChar point);
QString numberText(const Number& n, QChar point);
// Parses the text of a number: blanks around it, a sign, digits with one decimal point ('.' or
// `altPoint`), an exponent. False when the text is not a number.
bool parseNumber(QStringView s, QChar altPoint, Number& out);
// A number argument: Null gives nothing; a text must be a number (the decimal point is '.' or
// the session's decimal character).
std::optional<Number> numberArg(const QVariant& v, const Nls& nls);
qint64 truncatedInteger(const Number& n);
std::optional<qint64> integerArg(const QVariant& v, const Nls& nls);
int clampInt(qint64 v, int low, int high);
QString hexText(const QByteArray& bytes);
// The text of a value, numbers written as the server writes them in this session.
QString textOf(const QVariant& v, Kind k, const Nls& nls);
QString textOf(const QVariant& v, const Nls& nls);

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

NlsParameter parseNlsParameter(const QString& text);
// The session settings with the call's NLS argument applied; false when the argument is Null.
bool withNlsArgument(const Args& a, int index, const Nls& session, Nls& out);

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

} // namespace db::engine::oracle
