#pragma once

// Number format models of TO_CHAR and TO_NUMBER ('9G999D00', 'FM0000', 'EEEE', 'TM', ...).

#include "oracle_values.h"

#include <string>

namespace db::engine::oracle {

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

NumberFormat parseNumberFormat(const QString& text);
// Whether a TO_CHAR format is a number format (else it is a date format).
bool isNumberFormat(QStringView f);
QString formatNumber(const Number& value, const NumberFormat& f, const Nls& nls);
// The number in `s` read with a format model.
Number parseWithFormat(QStringView s, const NumberFormat& f, const Nls& nls);

} // namespace db::engine::oracle
