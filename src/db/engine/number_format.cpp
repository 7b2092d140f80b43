// Number format models of TO_CHAR and TO_NUMBER.

#include "number_format.h"

#include <cstring>

namespace db::engine::oracle {

// Reads the upper-cased model in order: prefixes, then either TM or the digit body with an
// optional EEEE, then one trailing sign that must end the text; anything out of place fails with
// kBadNumberFormat. '9G999D00' gives intPart "9,999", intDigits 4, fracDigits 2, nlsPoint,
// nlsGroup and width 1 + 5 + 3 = 9.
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
    // TM may follow only FM, takes an optional 9 and must end the text; formatNumber then ignores
    // every other element.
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
                // Only the first '0' of the integer part matters: from that digit position on
                // every digit prints even as a leading zero, so '9099' shows 5 as " 005".
                if (c == '0' && f.firstZero < 0)
                    f.firstZero = f.intDigits;
                f.intPart.push_back(c);
                ++f.intDigits;
                // Digits after V are integer digits too and each scales the value by ten, so
                // '99V99' prints 1.5 with the digits 150.
                if (afterV)
                    ++f.shift;
            }
        } else if (c == ',' || c == 'G') {
            // A separator needs a digit before it and may not stand in the fraction or after V;
            // intPart stores ',' whether ',' or G was written.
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
    // Only one trailing sign may remain, and only without an S prefix; MI, PR and S must each be
    // the last element.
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
    // At least one digit is needed, G and ',' never mix, and a point must match the separators'
    // kind: G with D, ',' with '.'.
    if (f.intDigits + f.fracDigits == 0)
        fail(kBadNumberFormat);
    if (usesG && usesComma)
        fail(kBadNumberFormat);
    if (f.point && ((usesG && !f.nlsPoint) || (usesComma && f.nlsPoint)))
        fail(kBadNumberFormat);
    f.nlsGroup = usesG;

    // The sign column (two for PR's brackets), digits and separators, point and fraction, and $;
    // scientific form has one leading digit and four exponent characters, so '9.99EEEE' is 1 + 1 +
    // 3 + 4 = 9.
    const int signWidth = f.sign == NumberFormat::Brackets ? 2 : 1;
    const int fraction = f.point ? 1 + f.fracDigits : 0;
    if (f.scientific)
        f.width = signWidth + 1 + fraction + 4 + (f.dollar ? 1 : 0);
    else
        f.width = signWidth + int(f.intPart.size()) + fraction + (f.dollar ? 1 : 0);
    return f;
}

// A 9 or 0 outside double quotes makes a number format; otherwise only TM, after optional blanks
// and FM, does.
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

    // The point moves behind the first digit before rounding, and a carry that adds a digit raises
    // the exponent: 999 with '9.9EEEE' has exponent 2, 9.99 rounds to 10.0, so the text is
    // 1.0E+03.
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
        // Values below 1 have their point at or before the first digit and need no integer digits;
        // needing more than the model has fills the width with '#'.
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
        // Digits are right-aligned: fromRight counts digit positions back from the point, so
        // separators take none. Separators before the first printed digit become blanks, so 42
        // with '9,999' gives the body "   42".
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
        // FM drops trailing fraction zeros, but not at or before the model's last '0': 1.5 gives
        // 1.5 with 'FM9.99' and 1.50 with 'FM9.90'.
        if (f.fill) {
            while (fraction > 0 && fraction - 1 > f.lastFracZero &&
                   digitAt(d.point + fraction - 1) == '0')
                --fraction;
        }
        // When no digit printed at all, the last integer position shows 0, so zero with '999' is
        // not blank.
        if (!started && fraction == 0 && lastDigit >= 0)
            body[lastDigit] = u'0';
        if (f.point) {
            body += point;
            for (int k = 0; k < fraction; ++k)
                body += QLatin1Char(digitAt(d.point + k));
        }
    }

    // The floating sign, '<' and $ go after the leading blanks, just before the first digit;
    // trailing signs and '>' follow. -42 with '9,999' gives "   -42".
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
    // TM and EEEE read a plain number; with EEEE and D the NLS decimal character is the point.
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
    // A leading '-' or '+' is taken with no sign element or S, '<' with PR; group characters are
    // skipped only when the model has separators, before the point and after a digit.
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
    // The whole trimmed text must be read, a '<' closed, and the digits must fit the model,
    // integer digits less those after V. V's digits then divide the value: '12' with '99V99' reads
    // as 0.12.
    if (i != n || bracket || intDigits > f.intDigits - f.shift || fracDigits > f.fracDigits)
        fail(kInvalidNumber);
    d.negative = negative;
    d.point -= f.shift;
    normalize(d);
    return numberOf(d);
}

} // namespace db::engine::oracle
