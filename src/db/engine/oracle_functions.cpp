// The plant server's SQL functions over the engine's values (Null, qint64, double, QString,
// QByteArray). Numbers are handled as decimals where the server's decimal arithmetic shows
// (rounding, number texts, remainders): see oracle_values.h.
#include "oracle_functions.h"

#include "date_format.h"
#include "number_format.h"
#include "oracle_values.h"

#include <QByteArray>
#include <QDate>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>

namespace db::engine {

namespace {

using namespace oracle;

// ------------------------------------------------------------------------------------------
// Code-point positions of a text (a surrogate pair is one character)

class Chars {
public:
    // Character and code-unit indexes coincide unless a high surrogate occurs; only then is the
    // offset table built.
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
        // The last offset not above u is the character holding that unit: offsets [0, 2, 3] for a
        // surrogate pair followed by 'a' map unit 2 to character 1.
        return qsizetype(std::upper_bound(offsets_.begin(), offsets_.end(), u) - offsets_.begin()) -
               1;
    }
    QString mid(qsizetype c, qsizetype length) const {
        // Needs c + length <= size(); the closing offset equal to the text length lets a slice run
        // to the end.
        return text_.mid(unit(c), unit(c + length) - unit(c));
    }

private:
    void buildOffsets() {
        const qsizetype n = text_.size();
        for (qsizetype i = 0; i < n;) {
            offsets_.append(i);
            // A high surrogate with no low one after it counts as one character.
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

// Maps each character in place, so the length never changes: a surrogate pair is rewritten only
// when the mapped code point still needs two units. In mode 2 a letter or digit is upper-cased
// only after a non-word character, so "o'NEIL 2x" becomes "O'Neil 2x".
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
    // NULL matches only NULL. A NULL comparison kind takes the second value's kind; numeric kinds
    // compare as numbers, so '1.0' equals 1 under a numeric first search, two blobs by bytes, the
    // rest as texts.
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
    // Only number and text targets convert; other kinds pass through unchanged.
    if (isNumeric(kind) && !isNumeric(k))
        return toVariant(*numberArg(v, nls));
    if (kind == Kind::Text && k != Kind::Text)
        return textOf(v, k, nls);
    return v;
}

QVariant fnNvl(const FunctionContext&, const Args& a) {
    // A NULL second argument gives an empty QVariant, not the argument itself.
    return isNull(a[0]) ? (isNull(a[1]) ? QVariant() : a[1]) : a[0];
}

QVariant fnNvl2(const FunctionContext& ctx, const Args& a) {
    // The result takes the second argument's kind even when the third is chosen: NVL2(NULL, 1,
    // '2') is the number 2.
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
    // The expression, search and result pairs, and an optional default make an even count:
    // DECODE(x, 1, 'a', 2, 'b', 'z') has six, tests the searches at 1 and 3 and defaults to 'z'.
    // Searches compare by the first search's kind; results convert to the first result's kind.
    for (qsizetype k = 1; k + 1 < n; k += 2) {
        if (sameValue(a[0], a[k], searchKind, ctx.nls))
            return asKind(a[k + 1], resultKind, ctx.nls);
    }
    return n % 2 == 0 ? asKind(a[n - 1], resultKind, ctx.nls) : QVariant();
}

// DECODE as the translator writes it, so that only the chosen result is evaluated:
// CASE ORA_DECODE_MATCH(expr, search1, ...) WHEN 1 THEN result1
//                                           WHEN 2 THEN ORA_DECODE_RESULT(result2, reference) ...
//                                           ELSE ORA_DECODE_RESULT(default, reference) END.
// The position of the first search equal to the expression (compared as DECODE compares, by
// the first search's kind), 0 when none is.
QVariant fnDecodeMatch(const FunctionContext& ctx, const Args& a) {
    const Kind searchKind = kindOf(a[1]);
    // Every argument after the expression is a search, and the returned value is that argument's
    // index.
    for (qsizetype k = 1; k < a.size(); ++k) {
        if (sameValue(a[0], a[k], searchKind, ctx.nls))
            return qlonglong(k);
    }
    return qlonglong(0);
}

// A later result or the default converted to the kind of the reference: the first result, or
// a value of the first result's declared kind when the translator knows it.
QVariant fnDecodeResult(const FunctionContext& ctx, const Args& a) {
    return asKind(a[0], kindOf(a[1]), ctx.nls);
}

QVariant fnNullif(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    // Compared by the first argument's kind.
    return sameValue(a[0], a[1], k, ctx.nls) ? QVariant() : a[0];
}

QVariant extreme(const FunctionContext& ctx, const Args& a, bool greatest) {
    // Any NULL gives NULL. The first argument's kind decides: numbers compare numerically, blobs
    // by bytes with text arguments read as hex, everything else as text by UTF-16 code units.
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
        // With one argument a text comes back unchanged, any other kind as its session text.
        if (k == Kind::Text)
            return textOf(a[0], k, ctx.nls);
        return textResult(textOf(a[0], k, ctx.nls));
    }
    if (isNull(a[1]))
        return {};
    Nls nls;
    // A third argument sets NLS values for this call; a false return yields NULL.
    if (!withNlsArgument(a, 2, ctx.nls, nls))
        return {};
    const QString format = textOf(a[1], ctx.nls);
    const Number value = *numberArg(a[0], ctx.nls);
    // With a number format the value is printed by the model; otherwise the number is taken as a
    // date value and printed by the date format.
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
    // Without a format, or for a non-text value, the value converts directly; the format matters
    // only by being NULL.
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
    // A number with no format is a date: it is printed and read back in the session's date format,
    // so it keeps only what that format shows.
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
    // An odd count of hex digits gets a leading zero: 'ABC' gives the bytes 0A BC. A non-hex
    // character fails with kHexNumber.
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
        // Text is hexed through its UTF-8 bytes; numbers fail with kNumberAsRaw.
        return hexText(textOf(a[0], ctx.nls).toUtf8());
    default:
        fail(kNumberAsRaw);
    }
}

// ------------------------------------------------------------------------------------------
// Functions: numbers

QVariant roundOrTrunc(const FunctionContext& ctx, const Args& a, bool round) {
    // A text second argument that is no number is a date unit, as in ROUND(d, 'MM'); a numeric
    // text goes the numeric way.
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
    // Integers stay as they are for places >= 0 and become 0 at -19 or less, since 10^19 exceeds
    // qint64.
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
        // Halves round away from zero: ROUND(-1250, -2) has q -12 and r -50, |r| * 2 = 100 reaches
        // the unit, so q is -13 and the result -1300. A product that overflows qint64 is returned
        // as a double.
        if (round && (r >= 0 ? r : -r) * 2 >= unit)
            q += x->i < 0 ? -1 : 1;
        qint64 result = 0;
        if (__builtin_mul_overflow(q, unit, &result))
            return toVariant(numberOf(double(q) * double(unit)));
        return QVariant(result);
    }
    // Within 1e-9 of a half (ROUND) or of the next whole number (TRUNC) the double could land
    // either way, so those values go to the decimal digits below.
    if (places == 0) { // away from the rounding boundary the double's own result is exact
        const double whole = std::trunc(x->d);
        const double fraction = std::fabs(x->d - whole);
        if (round ? std::fabs(fraction - 0.5) > 1e-9 : fraction < 1 - 1e-9)
            return toVariant(numberOf(round ? std::round(x->d) : whole));
    }
    // Rounds or truncates the value's decimal digits rather than its binary double.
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
    // A zero divisor returns the dividend. Integers keep the dividend's sign (MOD(-7, 3) is -1),
    // and a divisor of -1 gives 0 directly since the minimum qint64 % -1 overflows.
    if (y->isZero())
        return toVariant(*x);
    if (x->isInt && y->isInt)
        return QVariant(qint64(y->i == -1 ? 0 : x->i % y->i));
    // Exact on the decimals when both have few decimal places.
    const int places = std::max(decimalOf(*x).places(), decimalOf(*y).places());
    // Both values are scaled to integers by their decimal places and the remainder shifted back:
    // MOD(5.5, 1.2) computes 55 % 12 = 7 at one place, giving 0.7. Beyond 15 places or 2^53 the
    // double fmod is used.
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
    // Truncates toward zero, then steps one further when a fraction was cut on the side that needs
    // it: FLOOR(-2.5) goes -2 then -3, CEIL(2.1) gives 3, CEIL(-2.5) stays -2.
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
    // Integer exponents 0..63 are multiplied out exactly; on overflow the double pow is used.
    if (x->isInt && y->isInt && y->i >= 0 && y->i < 64) {
        qint64 result = 1;
        bool overflow = false;
        for (qint64 k = 0; k < y->i && !overflow; ++k)
            overflow = __builtin_mul_overflow(result, x->i, &result);
        if (!overflow)
            return QVariant(result);
    }
    // A negative base with a non-integer exponent fails with ORA-01428.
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
    // Integers give an integer only when the division is exact (8 / 2 is 4); 7 / 2 is 3.5 through
    // doubles, as is the minimum qint64 divided by -1, which overflows.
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
        // NULLs are skipped, so NULL || 'a' is 'a'; a blob fails with kBlobAsText.
        if (k != Kind::Null)
            out += textOf(v, k, ctx.nls);
    }
    return textResult(out);
}

QVariant pad(const FunctionContext& ctx, const Args& a, bool left) {
    if (anyNull(a))
        return {};
    // A width below 1 gives NULL; the width counts characters and is capped at kMaxText.
    const auto width = integerArg(a[1], ctx.nls);
    if (*width < 1)
        return {};
    const Chars s(textOf(a[0], ctx.nls));
    const qsizetype total = qsizetype(std::min(*width, kMaxText));
    // A text at least as long as the width is cut to it.
    if (total <= s.size())
        return textResult(s.mid(0, total));
    const Chars fill(a.size() > 2 ? textOf(a[2], ctx.nls) : QStringLiteral(" "));
    const qsizetype need = total - s.size();
    QString out;
    out.reserve(s.text().size() + need * 2);
    if (!left)
        out += s.text();
    // Whole copies of the fill, then its first need % size characters: RPAD('x', 4, 'ab') needs 3
    // and gives 'xaba'; LPAD('7', 5, 'ab') gives 'abab7'.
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
    // Position 0 acts as 1 and a negative one counts from the end: SUBSTR('hello', -3) starts at 5
    // - 3 + 1 = 3, giving 'llo'. A start outside the text or a length below 1 gives NULL.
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
    // An occurrence below 1 fails with ORA-01428; position 0 finds nothing.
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
            // The next search starts one unit after the last match, so matches may overlap:
            // INSTR('aaa', 'aa', 1, 2) is 2.
            from = found + 1;
        }
    } else {
        // A backward search starts no later than character length + position: INSTR('abcabc', 'b',
        // -1) starts at character 5, finds the 'b' at index 4 and returns 5.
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
    // The code-unit index becomes a 1-based character position.
    return QVariant(qint64(s.charAt(found) + 1));
}

QVariant fnLength(const FunctionContext& ctx, const Args& a) {
    const Kind k = kindOf(a[0]);
    if (k == Kind::Null)
        return {};
    // Blobs count bytes; texts count characters, a surrogate pair as one.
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
    // Single units are looked up as characters, surrogate pairs as two-unit substrings of the set.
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
            // From the end a pair is a low surrogate preceded by a high one.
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
    // The mode is trimmed and upper-cased; an empty mode trims both sides and an unknown one
    // neither. The set must be exactly one character, else kTrimSet.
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
    // A NULL search leaves the text unchanged; with no third argument the matches are removed.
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
    // Codes below 256 are that single character.
    if (*code < 256)
        return QString(QChar(char16_t(*code)));
    // Larger codes are the bytes of a character in UTF-8 (else a code point).
    QByteArray bytes;
    // Larger codes give their bytes, most significant first, decoded as UTF-8: CHR(50089) is C3
    // A9, which gives 'é'. When they do not decode to exactly one character the code is a code
    // point up to 0x10FFFF, so CHR(8364) gives '€'.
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
    // The first character's code, a surrogate pair as one code point; from 256 up its UTF-8 bytes
    // are read as one number, mirroring CHR: '€' (E2 82 AC) gives 14844588.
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
        // The first match in `from` decides, and characters of `from` without a counterpart in
        // `to` are dropped: TRANSLATE('abc', 'ab', 'x') is 'xc'.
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
    // The month count is clamped to -200000..200000.
    return dateResult(
        addMonthsTo(splitDate(*date), std::clamp<qint64>(*months, -200000, 200000), true));
}

QVariant fnLastDay(const FunctionContext& ctx, const Args& a) {
    const auto date = dateArg(a[0], ctx.nls);
    if (!date)
        return {};
    const DatePoint p = splitDate(*date);
    const QDate d = QDate::fromJulianDay(p.jd);
    // Moves to the month's last day and keeps the time of day.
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
    // The same day of month, or the last days of both months, gives whole months.
    if (d1.day() == d2.day() || lastDays)
        return QVariant(months);
    // Otherwise the day difference plus the time difference, cut to whole seconds, counts in
    // 31-day months: 15 March against 10 February gives 1 + 5/31.
    const double days = (d1.day() - d2.day()) + double((p1.ms - p2.ms) / 1000) / 86400.0;
    return toVariant(numberOf(double(months) + days / 31.0));
}

QVariant fnNextDay(const FunctionContext& ctx, const Args& a) {
    const auto date = dateArg(a[0], ctx.nls);
    if (!date || isNull(a[1]))
        return {};
    const QString name = textOf(a[1], ctx.nls).trimmed();
    int target = -1;
    // The name needs at least three characters; its start is matched by startsWithWord against
    // each day name's first three letters.
    for (int k = 0; k < 7 && name.size() >= 3; ++k) {
        const char abbreviation[4] = {kDayNames[k][0], kDayNames[k][1], kDayNames[k][2], '\0'};
        if (startsWithWord(name, 0, abbreviation))
            target = k + 1;
    }
    if (target < 0)
        fail(kBadWeekday);
    const DatePoint p = splitDate(*date);
    const int weekday = weekdayFromSunday(QDate::fromJulianDay(p.jd));
    // The result is always a later day: the start's own weekday gives a week ahead. The time of
    // day is kept.
    const int ahead = (target - weekday + 7) % 7;
    return dateResult({p.jd + (ahead == 0 ? 7 : ahead), p.ms});
}

} // namespace

QString oracleNumberText(double value) {
    // Always '.' as the decimal character, whatever the session's NLS values.
    return numberText(numberOf(value), QLatin1Char('.'));
}

const QVector<OracleFunction>& oracleFunctions() {
    // Each entry is the SQL name, the fewest and most arguments (-1 leaving the count open), a
    // flag and the function. The functions read arguments by index up to the minimum without
    // checking the count, as fnDecode reads a[2].
    static const QVector<OracleFunction> functions = {
        {"NVL", 2, 2, true, fnNvl},
        {"NVL2", 3, 3, true, fnNvl2},
        {"COALESCE", 2, -1, true, fnCoalesce},
        {"DECODE", 3, -1, true, fnDecode},
        {"ORA_DECODE_MATCH", 2, -1, true, fnDecodeMatch},
        {"ORA_DECODE_RESULT", 2, 2, true, fnDecodeResult},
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
