// The plant server's SQL functions, called by name as the engine calls them. Every row is the
// server's own answer for those arguments; an expected text starting with "ORA-" is the error
// the call must raise.

#include "db/database_error.h"
#include "db/engine/oracle_functions.h"
#include "function_values.h"

#include <QDate>
#include <QtTest>

using namespace db::engine;

namespace {

using L = QVariantList;
// Date-time number of a local date and time.
double dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    // Counts the days from 30 December 1899 and adds the time of day as a fraction of 86400
    // seconds. Example: 5 January 2024 at 14:07:09 gives 45296 plus 50829/86400, about 45296.588;
    // 50829 is the same count the SSSSS row expects.
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// A date as a function returns it: whole days are integers.
QVariant dv(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    const double v = dt(y, m, d, h, mi, s);
    // Compares the value with its truncation, so a date at midnight becomes a qint64 and a date
    // with a time keeps a double. dv(2024, 1, 15) yields the integer 45306, while dv(2024, 1, 15,
    // 10, 30, 45) stays a double, and same() tells these two kinds apart.
    return v == std::trunc(v) ? QVariant(qint64(v)) : QVariant(v);
}

// Reads a two-character string, first the decimal character and then the group separator, so ".,"
// and ",." are the two settings the rows use; a shorter string would be indexed past its end.
Nls nlsOf(const QString& characters) {
    Nls nls;
    nls.decimal = characters[0];
    nls.group = characters[1];
    return nls;
}

// The result of a call, or the message of the error it raised.
QVariant call(const QString& name, const QVariantList& args, const Nls& nls) {
    // Scans oracleFunctions() in order and takes the first entry whose name equals the given one
    // exactly, so the lookup is case-sensitive and a name with no entry falls through to "no such
    // function".
    for (const OracleFunction& f : oracleFunctions()) {
        if (name != QLatin1String(f.name))
            continue;
        // Refuses the call before running it when there are fewer arguments than minArgs or more
        // than maxArgs; a negative maxArgs means no upper bound. Such a row sees "wrong argument
        // count" rather than a server error.
        if (args.size() < f.minArgs || (f.maxArgs >= 0 && args.size() > f.maxArgs))
            return QStringLiteral("wrong argument count");
        try {
            // Each call gets a new FunctionContext holding only the given numeric characters. A
            // raised db::DatabaseError becomes its message, so an error row compares that text
            // with its expected value; any other exception is not caught here and ends the test.
            return f.fn(FunctionContext{nls}, args);
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
    }
    return QStringLiteral("no such function");
}

// Same type and same value (doubles exactly).
bool same(const QVariant& a, const QVariant& b) {
    // Requires equal type ids first, so a qint64 3 never matches a double 3.0. Two invalid
    // variants match without comparing their values. Doubles are compared with ==, so a result
    // that is off in its last bit fails.
    return a.typeId() == b.typeId() && (!a.isValid() || a == b);
}

// Declares the four columns that row() fills and check() fetches. Their names and order must stay
// the same in all three places, because QFETCH looks columns up by name and newRow takes its
// values in declaration order.
void columns() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("nls");
}

// A row run with NLS_NUMERIC_CHARACTERS `nls` (decimal character, group separator).
void row(const char* name, const char* function, const QVariantList& args, const QVariant& expected,
         const char* nls = ".,") {
    // Streams the values in the order columns() declared them; when nls is left out, it defaults
    // to ".,", so the row runs with a point as decimal character and a comma as group separator.
    QTest::newRow(name) << QString::fromLatin1(function) << args << expected
                        << QString::fromLatin1(nls);
}

void check() {
    QFETCH(QString, function);
    QFETCH(QVariantList, args);
    QFETCH(QVariant, expected);
    QFETCH(QString, nls);
    // Runs the named function with the row's arguments and numeric characters; on a mismatch, the
    // failure message shows what came back next to what was expected.
    const QVariant got = call(function, args, nlsOf(nls));
    QVERIFY2(
        same(got, expected),
        qPrintable(QStringLiteral("got %1, expected %2").arg(describe(got), describe(expected))));
}

} // namespace

// QtTest runs each x_data slot to fill a table and then runs the matching slot x once for each
// row. The table-driven slots all hand their work to check(), while oracleNumberText and
// formatsInTurn compare their results directly.
class TestOracleFunctions : public QObject {
    Q_OBJECT

private slots:
    void nullHandling_data() {
        columns();
        row("nvl null", "NVL", {N, i(5)}, i(5));
        // An empty text counts as null here, so NVL falls through to its second argument.
        row("nvl empty text is null", "NVL", {t(""), t("x")}, t("x"));
        row("nvl value", "NVL", {t("a"), t("x")}, t("a"));
        row("nvl both null", "NVL", {N, t("")}, N);
        row("nvl2 null", "NVL2", {N, t("a"), t("b")}, t("b"));
        // Zero is a value, not null, so NVL2 returns its second argument.
        row("nvl2 value", "NVL2", {0, t("a"), t("b")}, t("a"));
        // NVL2 converts its result to the kind of its second argument, so the text "2" comes back
        // as the number 2.
        row("nvl2 converts to second", "NVL2", {N, 1, t("2")}, i(2));
        row("coalesce", "COALESCE", {N, t(""), i(3), i(4)}, i(3));
        row("coalesce all null", "COALESCE", {N, N}, N);
        // DECODE lets a null expression match a null search, which an ordinary equality would not.
        row("decode null matches null", "DECODE", {N, N, t("null"), t("other")}, t("null"));
        // After the expression, the arguments come in search/result pairs; an odd trailing
        // argument is the default. With no default, an unmatched expression yields null, as the
        // next row shows.
        row("decode second pair", "DECODE", {2, 1, t("one"), 2, t("two")}, t("two"));
        row("decode no match", "DECODE", {3, 1, t("one"), 2, t("two")}, N);
        row("decode default", "DECODE", {3, 1, t("one"), t("other")}, t("other"));
        // A text expression compared with a numeric search is read as a number, so "01" matches 1.
        row("decode text against number", "DECODE", {t("01"), 1, t("num")}, t("num"));
        // A numeric expression does not match the text "1.0", so the default "b" is returned.
        row("decode number against text", "DECODE", {1, t("1.0"), t("a"), t("b")}, t("b"));
        // "x" cannot be read as a number for the comparison with 1, so the call raises ORA-01722
        // instead of falling through to no match.
        row("decode bad text", "DECODE", {t("x"), 1, t("a")}, t("ORA-01722: invalid number"));
        // The returned value takes the kind of the first result: 10 is numeric, so "20" comes back
        // as the number 20.
        row("decode result as first result", "DECODE", {2, 1, 10, t("20")}, i(20));
        // Here the first result is text, so the matched number 2 comes back as the text "2".
        row("decode number result as text", "DECODE", {2, 1, t("a"), 2}, t("2"));
        row("decode any parameter", "DECODE", {i(0), i(0), i(7), i(0)}, i(7));
        row("decode null first result", "DECODE", {1, 2, N, i(5)}, i(5));
        // NULLIF compares numerically, so 1 and 1.0 are equal and the result is null.
        row("nullif equal", "NULLIF", {1, 1.0}, N);
        row("nullif differ", "NULLIF", {t("a"), t("b")}, t("a"));
    }
    void nullHandling() { check(); }

    void numberText_data() {
        columns();
        // The default text of a number drops the zero before the decimal point, so 0.5 becomes
        // ".5".
        row("half", "TO_CHAR", {0.5}, t(".5"));
        row("negative half", "TO_CHAR", {-0.5}, t("-.5"));
        row("integer", "TO_CHAR", {10}, t("10"));
        row("trailing zero", "TO_CHAR", {2.50}, t("2.5"));
        // 1e20 is integral, so all 21 digits are printed without an exponent.
        row("integral double", "TO_CHAR", {1e20}, t("100000000000000000000"));
        row("small", "TO_CHAR", {0.00001}, t(".00001"));
        // As a double, 0.1 + 0.2 is 0.30000000000000004, yet the text is ".3"; the conversion does
        // not show the binary noise.
        row("decimal sum", "TO_CHAR", {0.1 + 0.2}, t(".3"));
        row("big integer", "TO_CHAR", {Q_INT64_C(123456789012345678)}, t("123456789012345678"));
        // With ",." in force, the comma becomes the decimal character, which shows that the
        // session setting reaches TO_CHAR through nlsOf.
        row("session decimal comma", "TO_CHAR", {-0.5}, t("-,5"), ",.");
        row("text", "TO_CHAR", {t("abc")}, t("abc"));
        row("null", "TO_CHAR", {N}, N);
        // ORA_CONCAT treats null as empty text, and a result with no characters is itself null, as
        // the next row shows.
        row("concat null as empty", "ORA_CONCAT", {t("a"), N, t("b")}, t("ab"));
        row("concat empty is null", "ORA_CONCAT", {N, t("")}, N);
        // Numbers use the same default text as TO_CHAR: 0.5 gives ".5" and 10 gives "10", which
        // joined make "n=.510".
        row("concat number", "ORA_CONCAT", {t("n="), 0.5, 10}, t("n=.510"));
        row("concat session comma", "ORA_CONCAT", {2.5, t("kg")}, t("2,5kg"), ",.");
        // Byte data cannot be concatenated, so the call raises the datatype error.
        row("concat blob", "ORA_CONCAT", {t("a"), bytes("\x01", 1)},
            t("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
        row("concat two", "CONCAT", {t("a"), N}, t("a"));
    }
    void numberText() { check(); }

    void oracleNumberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 0.5 << ".5";
        QTest::newRow("negative") << -12.25 << "-12.25";
        // Negative zero prints as "0", with no sign.
        QTest::newRow("zero") << -0.0 << "0";
        QTest::newRow("large") << 1e21 << "1000000000000000000000";
        // Tiny values print in positional form, so 1.5e-7 gives ".00000015" rather than an
        // exponent.
        QTest::newRow("tiny") << 1.5e-7 << ".00000015";
        // 1.1 * 1.1 is 1.2100000000000002 as a double, but the text is "1.21".
        QTest::newRow("binary noise") << 1.1 * 1.1 << "1.21";
    }
    void oracleNumberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(db::engine::oracleNumberText(value), text);
    }

    void numberFormats_data() {
        columns();
        // 0 elements keep leading zeros, and a positive value leaves a blank in front for the
        // sign, so 1234 with nine zeros gives " 000001234".
        row("zeros with sign blank", "TO_CHAR", {1234, t("000000000")}, t(" 000001234"));
        // A minus sign takes the sign place: -5 with "000" gives "-005".
        row("zeros negative", "TO_CHAR", {-5, t("000")}, t("-005"));
        // When the integer digits do not fit, the output is '#' repeated once for each format
        // character plus once for the sign, so "99" gives three and "99.9" gives five.
        row("overflow", "TO_CHAR", {1234, t("99")}, t("###"));
        row("overflow with point", "TO_CHAR", {1234.5, t("99.9")}, t("#####"));
        // D takes the session decimal character: a point here and a comma in the next row.
        row("D with point", "TO_CHAR", {1234.5, t("9990D00")}, t(" 1234.50"));
        row("D with comma", "TO_CHAR", {1234.5, t("9990D00")}, t(" 1234,50"), ",.");
        row("G and D", "TO_CHAR", {1234.5, t("9G990D00")}, t(" 1.234,50"), ",.");
        // The literal ',' and '.' ignore the session characters, so even with ",." in force the
        // output keeps a comma for groups and a point for decimals.
        row("fixed characters", "TO_CHAR", {1234.5, t("9,990.00")}, t(" 1,234.50"), ",.");
        // A group separator before the first significant digit turns into a blank. "9,999" with 12
        // gives six characters: a blank for the sign, three blanks, then "12".
        row("group blank before digits", "TO_CHAR", {12, t("9,999")}, t("    12"));
        // A 9 before the point prints a blank, not a 0, for a value below one.
        row("no leading zero", "TO_CHAR", {0.5, t("9.99")}, t("  .50"));
        row("negative no leading zero", "TO_CHAR", {-0.5, t("9.99")}, t(" -.50"));
        // Zero still prints a single 0 in the last integer place: a blank for the sign, three
        // blanks, then "0".
        row("zero integer", "TO_CHAR", {0, t("9999")}, t("    0"));
        row("zero with decimals", "TO_CHAR", {0, t("99.99")}, t("   .00"));
        // A 0 element forces digits from its position onward, so zero becomes "0.00" instead of
        // ".00".
        row("zero with 0 element", "TO_CHAR", {0, t("90.99")}, t("  0.00"));
        row("negative with 0 element", "TO_CHAR", {-0.2, t("90.99")}, t(" -0.20"));
        row("three decimals", "TO_CHAR", {123.456, t("999.999")}, t(" 123.456"));
        row("three decimals negative", "TO_CHAR", {-123.456, t("999.999")}, t("-123.456"));
        // FM removes the padding. Decimal 0 elements keep their zeros, and trailing 9 decimals are
        // dropped when they are zero, so 123.0 gives "123.00".
        row("FM keeps 0 decimals", "TO_CHAR", {123.0, t("FM999.009")}, t("123.00"));
        row("FM drops 9 decimals", "TO_CHAR", {123.45, t("FM999.009")}, t("123.45"));
        row("FM all", "TO_CHAR", {123.456, t("FM999.009")}, t("123.456"));
        // Under FM the decimal point stays even when no decimals are left, so 1 gives "1.".
        row("FM trailing point", "TO_CHAR", {1, t("FM9.99")}, t("1."));
        row("FM zero", "TO_CHAR", {0, t("FM9.99")}, t("0."));
        row("FM lower case", "TO_CHAR", {0.5, t("fm990d00")}, t("0,50"), ",.");
        // -1234.567 is rounded to two places, 1234.57, then printed with '.' for groups and ','
        // for decimals.
        row("FM group", "TO_CHAR", {-1234.567, t("FM999G999G990D00")}, t("-1.234,57"), ",.");
        // A trailing S prints the sign after the digits, '+' or '-'.
        row("trailing S plus", "TO_CHAR", {1234567890, t("9999999999S")}, t("1234567890+"));
        row("trailing S minus", "TO_CHAR", {-1234567890, t("9999999999S")}, t("1234567890-"));
        row("leading S", "TO_CHAR", {5, t("S9")}, t("+5"));
        row("leading S minus", "TO_CHAR", {-5, t("S9")}, t("-5"));
        row("MI negative", "TO_CHAR", {-5, t("9MI")}, t("5-"));
        row("MI positive", "TO_CHAR", {5, t("9MI")}, t("5 "));
        // PR wraps a negative value in angle brackets and surrounds a positive one with blanks.
        row("PR negative", "TO_CHAR", {-5, t("9PR")}, t("<5>"));
        row("PR positive", "TO_CHAR", {5, t("9PR")}, t(" 5 "));
        // B turns a zero into blanks only: five of them, one for the sign and four for the digits.
        row("B zero", "TO_CHAR", {0, t("B9999")}, t("     "));
        // V multiplies by ten for each 9 after it: 123.45 × 100 = 12345.
        row("V", "TO_CHAR", {123.45, t("999V99")}, t(" 12345"));
        // EEEE gives scientific notation, so 123.456 with one decimal becomes "1.2E+02".
        row("EEEE", "TO_CHAR", {123.456, t("9.9EEEE")}, t(" 1.2E+02"));
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        row("half away from zero", "TO_CHAR", {2.5, t("9")}, t(" 3"));
        row("negative half away", "TO_CHAR", {-2.5, t("9")}, t("-3"));
        // As a double, 1.005 is slightly below 1.005, yet it rounds to 1.01, so rounding works on
        // the decimal form of the value.
        row("decimal rounding", "TO_CHAR", {1.005, t("9.99")}, t(" 1.01"));
        row("nls argument", "TO_CHAR", {1234.5, t("FM9G999D00"), t("NLS_NUMERIC_CHARACTERS=',.'")},
            t("1.234,50"));
        // The parameter string accepts any letter case, blanks around it, and double quotes as
        // well as single ones.
        row("nls argument double quotes", "TO_CHAR",
            {1234.5, t("FM9G999D00"), t(" nls_numeric_characters = \",.\" ")}, t("1.234,50"));
        // The argument overrides the session: '.' stays the decimal character even though ",." is
        // in force.
        row("nls argument over session", "TO_CHAR",
            {1234.5, t("FM9G999D00"), t("NLS_NUMERIC_CHARACTERS='.,'")}, t("1,234.50"), ",.");
        row("nls argument invalid", "TO_CHAR", {1, t("9"), t("NLS_NUMERIC_CHARACTERS='x'")},
            t("ORA-12702: invalid NLS parameter string used in SQL function"));
        // A text first argument is read as a number before it is formatted.
        row("text argument", "TO_CHAR", {t("12.5"), t("FM990D00")}, t("12.50"));
        row("null format", "TO_CHAR", {12, N}, N);
        row("bad element", "TO_CHAR", {1, t("9A9")}, t("ORA-01481: invalid number format model"));
        // A second decimal point makes the format invalid.
        row("two points", "TO_CHAR", {1, t("9.9.9")}, t("ORA-01481: invalid number format model"));
    }
    void numberFormats() { check(); }

    void dateFormats_data() {
        columns();
        // Friday 5 January 2024 at 14:07:09, shared by the rows below.
        const QVariant friday = dt(2024, 1, 5, 14, 7, 9);
        row("full", "TO_CHAR", {friday, t("DD/MM/YYYY HH24:MI:SS")}, t("05/01/2024 14:07:09"));
        row("hour minute", "TO_CHAR", {friday, t("HH24:MI")}, t("14:07"));
        // HH is the 12-hour clock, so 14:07 becomes 02:07 PM.
        row("12 hours", "TO_CHAR", {friday, t("HH:MI:SS AM")}, t("02:07:09 PM"));
        row("meridian lower", "TO_CHAR", {friday, t("HH12:MI am")}, t("02:07 pm"));
        row("meridian dots", "TO_CHAR", {friday, t("A.M.")}, t("P.M."));
        // At midnight, HH12 shows 12 while HH24 shows 00.
        row("midnight 12", "TO_CHAR", {dt(2024, 1, 5), t("HH12 HH24:MI:SS")}, t("12 00:00:00"));
        row("Mon", "TO_CHAR", {friday, t("Mon")}, t("Jan"));
        row("MON", "TO_CHAR", {friday, t("MON")}, t("JAN"));
        row("mon", "TO_CHAR", {friday, t("mon")}, t("jan"));
        // MONTH and Day are padded with blanks to nine characters, as "JANUARY  " and "Friday   "
        // show; FM removes the padding.
        row("MONTH padded", "TO_CHAR", {friday, t("MONTH")}, t("JANUARY  "));
        row("FM Month", "TO_CHAR", {friday, t("FMMonth")}, t("January"));
        row("Day padded", "TO_CHAR", {friday, t("Day")}, t("Friday   "));
        row("DY", "TO_CHAR", {friday, t("DY")}, t("FRI"));
        // D counts the weekday from Sunday as 1, so Friday is 6.
        row("day of week", "TO_CHAR", {friday, t("D")}, t("6"));
        row("day of year", "TO_CHAR", {friday, t("DDD")}, t("005"));
        row("FM day", "TO_CHAR", {friday, t("FMDD")}, t("5"));
        // The ordinal suffix follows the letter case of th: DDth gives "05th", and FMDDTH on the
        // 22nd gives "22ND".
        row("ordinal", "TO_CHAR", {friday, t("DDth")}, t("05th"));
        row("FM ordinal", "TO_CHAR", {dt(2024, 1, 22), t("FMDDTH")}, t("22ND"));
        row("years", "TO_CHAR", {friday, t("YY YYY Y RRRR RR")}, t("24 024 4 2024 24"));
        row("year with comma", "TO_CHAR", {friday, t("Y,YYY")}, t("2,024"));
        // 8 May 2024 is day 129 of the year. WW = (129-1)/7+1 = 19, ISO week IW is also 19, and W
        // = (8-1)/7+1 = 2.
        row("quarter weeks", "TO_CHAR", {dt(2024, 5, 8), t("Q WW IW W")}, t("2 19 19 2"));
        // 1 January 2021 falls in ISO week 53 of 2020, so IYYY gives 2020.
        row("ISO year", "TO_CHAR", {dt(2021, 1, 1), t("IYYY-IW")}, t("2020-53"));
        row("julian day", "TO_CHAR", {friday, t("J")}, t("2460315"));
        // SSSSS counts seconds since midnight: 14*3600 + 7*60 + 9 = 50829.
        row("seconds of day", "TO_CHAR", {friday, t("SSSSS")}, t("50829"));
        row("century", "TO_CHAR", {friday, t("CC")}, t("21"));
        // Quoted text is copied as it is, and a lower-case fm still removes the padding from DD
        // and Month.
        row("quoted text", "TO_CHAR", {friday, t("fmDD \"de\" Month \"de\" YYYY")},
            t("5 de January de 2024"));
        row("punctuation", "TO_CHAR", {friday, t("DD-MON-YY")}, t("05-JAN-24"));
        row("unknown element", "TO_CHAR", {friday, t("DD/KK")},
            t("ORA-01821: date format not recognized"));
        // TO_CHAR_DATE with no format prints DD/MM/YYYY.
        row("date default format", "TO_CHAR_DATE", {friday}, t("05/01/2024"));
        row("date with format", "TO_CHAR_DATE", {friday, t("YYYY-MM-DD")}, t("2024-01-05"));
        row("date with language", "TO_CHAR_DATE",
            {friday, t("DD MON"), t("NLS_DATE_LANGUAGE=AMERICAN")}, t("05 JAN"));
        row("date null", "TO_CHAR_DATE", {N}, N);
    }
    void dateFormats() { check(); }

    void toNumber_data() {
        columns();
        // Blanks around the text are ignored.
        row("blanks around", "TO_NUMBER", {t(" 12.5 ")}, r(12.5));
        row("negative", "TO_NUMBER", {t("-3")}, i(-3));
        row("exponent", "TO_NUMBER", {t("1e3")}, i(1000));
        row("no integer part", "TO_NUMBER", {t(".5")}, r(0.5));
        // A trailing decimal point is accepted, giving a whole number.
        row("trailing point", "TO_NUMBER", {t("5.")}, i(5));
        row("plus", "TO_NUMBER", {t("+7")}, i(7));
        row("session decimal", "TO_NUMBER", {t("12,5")}, r(12.5), ",.");
        row("letters", "TO_NUMBER", {t("abc")}, t("ORA-01722: invalid number"));
        // A blank inside the number makes it invalid.
        row("inner blank", "TO_NUMBER", {t("1 2")}, t("ORA-01722: invalid number"));
        // Empty text converts to null rather than raising an error.
        row("empty", "TO_NUMBER", {t("")}, N);
        row("number", "TO_NUMBER", {5}, i(5));
        row("format with nls", "TO_NUMBER",
            {t("1.234,56"), t("9G999D99"), t("NLS_NUMERIC_CHARACTERS=',.'")}, r(1234.56));
        row("format fixed", "TO_NUMBER", {t("1,234.56"), t("9,999.99")}, r(1234.56));
        // With MI, a trailing minus makes the value negative; PR does the same with angle
        // brackets.
        row("format MI", "TO_NUMBER", {t("12-"), t("99MI")}, i(-12));
        row("format PR", "TO_NUMBER", {t("<12>"), t("99PR")}, i(-12));
        // Input with more digits than the format allows is an invalid number.
        row("format too short", "TO_NUMBER", {t("123"), t("99")}, t("ORA-01722: invalid number"));
    }
    void toNumber() { check(); }

    void toDate_data() {
        columns();
        row("format", "TO_DATE", {t("15/01/2024"), t("DD/MM/YYYY")}, dv(2024, 1, 15));
        // With no format, the session date format is used, and it accepts DD/MM/YYYY.
        row("session format", "TO_DATE", {t("15/01/2024")}, dv(2024, 1, 15));
        row("time", "TO_DATE", {t("2024-01-15 10:30:45"), t("YYYY-MM-DD HH24:MI:SS")},
            dv(2024, 1, 15, 10, 30, 45));
        // Elements the input leaves out at its end default to zero, so the time is midnight.
        row("missing time", "TO_DATE", {t("15/01/2024"), t("DD/MM/YYYY HH24:MI:SS")},
            dv(2024, 1, 15));
        // Without FX, any separator in the input stands in for the format's '/'.
        row("other separators", "TO_DATE", {t("15-01-2024"), t("DD/MM/YYYY")}, dv(2024, 1, 15));
        row("no separators", "TO_DATE", {t("20240115"), t("YYYYMMDD")}, dv(2024, 1, 15));
        row("short fields", "TO_DATE", {t("1/2/2024"), t("DD/MM/YYYY")}, dv(2024, 2, 1));
        // RR maps 00 to 49 into this century and 50 to 99 into the last one: 49 gives 2049 and 50
        // gives 1950.
        row("RR this century", "TO_DATE", {t("15/01/49"), t("DD/MM/RR")}, dv(2049, 1, 15));
        row("RR last century", "TO_DATE", {t("15/01/50"), t("DD/MM/RR")}, dv(1950, 1, 15));
        row("RRRR two digits", "TO_DATE", {t("15/01/24")}, dv(2024, 1, 15));
        row("month name", "TO_DATE", {t("15/jan/2024"), t("DD/MON/YYYY")}, dv(2024, 1, 15));
        // A month name is accepted where the format has MM.
        row("month name for MM", "TO_DATE", {t("15/January/2024"), t("DD/MM/YYYY")},
            dv(2024, 1, 15));
        row("PM", "TO_DATE", {t("15/01/2024 02:30 PM"), t("DD/MM/YYYY HH:MI AM")},
            dv(2024, 1, 15, 14, 30));
        // 12 AM is midnight, so the time of day is zero.
        row("12 AM", "TO_DATE", {t("15/01/2024 12:00 AM"), t("DD/MM/YYYY HH:MI AM")},
            dv(2024, 1, 15));
        row("julian", "TO_DATE", {t("2460315"), t("J")}, dv(2024, 1, 5));
        // A numeric first argument is read as its digits, so 20240115 with YYYYMMDD gives 15
        // January 2024.
        row("number argument", "TO_DATE", {20240115, t("YYYYMMDD")}, dv(2024, 1, 15));
        row("FX exact", "TO_DATE", {t("15/01/2024"), t("FXDD/MM/YYYY")}, dv(2024, 1, 15));
        // FX demands an exact match: a '-' where the format has '/' raises ORA-01861, and a
        // one-digit day for DD raises ORA-01862.
        row("FX separator", "TO_DATE", {t("15-01-2024"), t("FXDD/MM/YYYY")},
            t("ORA-01861: literal does not match format string"));
        row("FX length", "TO_DATE", {t("5/01/2024"), t("FXDD/MM/YYYY")},
            t("ORA-01862: the numeric value does not match the length of the format item"));
        // A day beyond the month's length but up to 31 raises ORA-01839, while 32 raises
        // ORA-01847.
        row("not in month", "TO_DATE", {t("31/02/2024"), t("DD/MM/YYYY")},
            t("ORA-01839: date not valid for month specified"));
        row("day 32", "TO_DATE", {t("32/01/2024"), t("DD/MM/YYYY")},
            t("ORA-01847: day of month must be between 1 and last day of month"));
        row("month 13", "TO_DATE", {t("15/13/2024"), t("DD/MM/YYYY")},
            t("ORA-01843: not a valid month"));
        row("unknown month name", "TO_DATE", {t("15/xyz/2024"), t("DD/MON/YYYY")},
            t("ORA-01843: not a valid month"));
        // Input left over after the format ends is an error; it is not ignored.
        row("text left over", "TO_DATE", {t("15/01/2024 10:30"), t("DD/MM/YYYY")},
            t("ORA-01830: date format picture ends before converting entire input string"));
        row("letters for day", "TO_DATE", {t("aa/01/2024"), t("DD/MM/YYYY")},
            t("ORA-01858: a non-numeric character was found where a numeric was expected"));
        row("hour 25", "TO_DATE", {t("15/01/2024 25:00"), t("DD/MM/YYYY HH24:MI")},
            t("ORA-01850: hour must be between 0 and 23"));
        row("minute 61", "TO_DATE", {t("15/01/2024 10:61"), t("DD/MM/YYYY HH24:MI")},
            t("ORA-01851: minutes must be between 0 and 59"));
        row("year zero", "TO_DATE", {t("15/01/0000"), t("DD/MM/YYYY")},
            t("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
        row("null", "TO_DATE", {N, t("DD/MM/YYYY")}, N);
    }
    void toDate() { check(); }

    void truncRound_data() {
        columns();
        // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
        row("round half up", "ROUND", {2.5}, i(3));
        row("round half negative", "ROUND", {-2.5}, i(-3));
        row("round decimal 1.005", "ROUND", {1.005, 2}, r(1.01));
        // As a double, 2.675 is slightly below 2.675, yet it rounds to 2.68 by its decimal digits.
        row("round decimal 2.675", "ROUND", {2.675, 2}, r(2.68));
        // Negative places round to the left of the point: 1234.5678 to -2 places gives 1200.
        row("round left of point", "ROUND", {1234.5678, -2}, i(1200));
        row("round integer half", "ROUND", {1250, -2}, i(1300));
        row("round integer negative half", "ROUND", {-1250, -2}, i(-1300));
        // Fractional place counts are truncated, so 1.9 acts as 1 and 12.345 gives 12.3.
        row("round digits truncated", "ROUND", {12.345, 1.9}, r(12.3));
        row("round big double", "ROUND", {1e20, 2}, r(1e20));
        // Huge values pass through unchanged instead of overflowing while being scaled by ten to
        // the given places.
        row("trunc big negative double", "TRUNC", {-1.5e300, 1}, r(-1.5e300));
        row("round text", "ROUND", {t("2.5")}, i(3));
        row("round bad text", "ROUND", {t("abc")}, t("ORA-01722: invalid number"));
        row("round null digits", "ROUND", {5.5, N}, N);
        row("trunc", "TRUNC", {2.7}, i(2));
        row("trunc negative", "TRUNC", {-2.7}, i(-2));
        row("trunc digits", "TRUNC", {1234.5678, 2}, r(1234.56));
        // 15.79 truncated to one place gives 15.7 exactly, with no binary remainder such as
        // 15.699999.
        row("trunc decimal 15.79", "TRUNC", {15.79, 1}, r(15.7));
        row("trunc left of point", "TRUNC", {1234.5678, -2}, i(1200));
        // Friday 17 May 2024 at 14:30; the units below cut it back or round it.
        const QVariant friday = dt(2024, 5, 17, 14, 30); // a Friday
        // With no unit, TRUNC cuts to the start of the day, as DD does.
        row("trunc date day", "TRUNC", {friday}, dv(2024, 5, 17));
        row("trunc DD", "TRUNC", {friday, t("DD")}, dv(2024, 5, 17));
        row("trunc MM", "TRUNC", {friday, t("MM")}, dv(2024, 5, 1));
        row("trunc MON", "TRUNC", {friday, t("mon")}, dv(2024, 5, 1));
        row("trunc YYYY", "TRUNC", {friday, t("YYYY")}, dv(2024, 1, 1));
        // Q cuts back to the first day of the quarter: 1 April.
        row("trunc Q", "TRUNC", {friday, t("Q")}, dv(2024, 4, 1));
        row("trunc HH24", "TRUNC", {friday, t("HH24")}, dv(2024, 5, 17, 14));
        row("trunc MI", "TRUNC", {dt(2024, 5, 17, 14, 30, 59), t("MI")}, dv(2024, 5, 17, 14, 30));
        // IW goes back to the Monday of the ISO week, 13 May; D goes back to the Sunday, 12 May.
        row("trunc IW monday", "TRUNC", {friday, t("IW")}, dv(2024, 5, 13));
        row("trunc D sunday", "TRUNC", {friday, t("D")}, dv(2024, 5, 12));
        row("trunc bad unit", "TRUNC", {friday, t("XYZ")},
            t("ORA-01821: date format not recognized"));
        // ROUND to DD moves to the next day once the time is past noon, so 14:30 gives 18 May.
        row("round DD afternoon", "ROUND", {friday, t("DD")}, dv(2024, 5, 18));
        // MM rounds up from the 16th: the 17th gives 1 June, while the 15th stays at 1 May.
        row("round MM 17th", "ROUND", {friday, t("MM")}, dv(2024, 6, 1));
        row("round MM 15th", "ROUND", {dt(2024, 5, 15), t("MM")}, dv(2024, 5, 1));
        row("round YYYY May", "ROUND", {friday, t("YYYY")}, dv(2024, 1, 1));
        // YYYY rounds up from 1 July, so July 2024 gives 1 January 2025 and May gives 1 January
        // 2024.
        row("round YYYY July", "ROUND", {dt(2024, 7, 1), t("YYYY")}, dv(2025, 1, 1));
        // HH rounds 14:30 up to 15:00.
        row("round HH half hour", "ROUND", {friday, t("HH")}, dv(2024, 5, 17, 15));
    }
    void truncRound() { check(); }

    void texts_data() {
        columns();
        row("lpad blanks", "LPAD", {t("abc"), 5}, t("  abc"));
        // The pad pattern repeats and is cut to fit: "xy" over three places gives "xyx".
        row("lpad pattern", "LPAD", {t("abc"), 6, t("xy")}, t("xyxabc"));
        // When the text is longer than the target length, it is cut from the right end.
        row("lpad cuts", "LPAD", {t("abc"), 2}, t("ab"));
        // A zero length, an empty text or a null pad all give null.
        row("lpad zero length", "LPAD", {t("abc"), 0}, N);
        row("lpad null text", "LPAD", {t(""), 3, t("x")}, N);
        row("lpad null pad", "LPAD", {t("abc"), 5, N}, N);
        // Numeric arguments are turned into text, so 5 padded with 0 to length 3 gives "005".
        row("lpad number", "LPAD", {5, 3, 0}, t("005"));
        // Lengths count characters, not bytes, so "ação" needs only two '*'.
        row("lpad characters", "LPAD", {t("ação"), 6, t("*")}, t("**ação"));
        row("rpad pattern", "RPAD", {t("abc"), 6, t("xy")}, t("abcxyx"));
        row("rpad cuts", "RPAD", {t("abc"), 2}, t("ab"));
        // Position 0 is treated as position 1.
        row("substr position 0", "SUBSTR", {t("abcdef"), 0, 2}, t("ab"));
        row("substr position 1", "SUBSTR", {t("abcdef"), 1, 2}, t("ab"));
        row("substr to end", "SUBSTR", {t("abcdef"), 3}, t("cdef"));
        // A negative position counts from the end: -2 starts at "e".
        row("substr from end", "SUBSTR", {t("abcdef"), -2}, t("ef"));
        row("substr from end length", "SUBSTR", {t("abcdef"), -3, 2}, t("de"));
        // A start before the beginning or after the end, a length of 0 or a negative length all
        // give null.
        row("substr before start", "SUBSTR", {t("abcdef"), -7}, N);
        row("substr after end", "SUBSTR", {t("abcdef"), 7}, N);
        row("substr length 0", "SUBSTR", {t("abcdef"), 2, 0}, N);
        row("substr negative length", "SUBSTR", {t("abcdef"), 2, -1}, N);
        row("substr long length", "SUBSTR", {t("abcdef"), 2, 100}, t("bcdef"));
        // Fractional position and length are truncated, so 1.9 and 1.9 act as 1 and 1.
        row("substr fractions", "SUBSTR", {t("abc"), 1.9, 1.9}, t("a"));
        row("substr characters", "SUBSTR", {t("ação"), 2, 2}, t("çã"));
        row("substr null length", "SUBSTR", {t("abc"), 1, N}, N);
        row("instr", "INSTR", {t("abcabc"), t("b")}, i(2));
        row("instr from", "INSTR", {t("abcabc"), t("b"), 3}, i(5));
        row("instr occurrence", "INSTR", {t("abcabc"), t("b"), 1, 2}, i(5));
        // Occurrences may overlap: the second "aa" in "aaa" starts at 2.
        row("instr overlapping", "INSTR", {t("aaa"), t("aa"), 1, 2}, i(2));
        // A negative position searches backwards from that place counted from the end; -3 starts
        // at position 4 and finds the "b" at 2.
        row("instr backwards", "INSTR", {t("abcabc"), t("b"), -1}, i(5));
        row("instr backwards middle", "INSTR", {t("abcabc"), t("b"), -3}, i(2));
        row("instr backwards occurrence", "INSTR", {t("abcabc"), t("b"), -1, 2}, i(2));
        // Searching backwards from the last character still finds a match that starts before it
        // and runs to the end, here "bc" at 5.
        row("instr backwards at end", "INSTR", {t("abcabc"), t("bc"), -1}, i(5));
        row("instr missing", "INSTR", {t("abcabc"), t("z")}, i(0));
        // Position 0, or a start past the end, gives 0, not an error.
        row("instr position 0", "INSTR", {t("abcabc"), t("b"), 0}, i(0));
        row("instr past end", "INSTR", {t("abc"), t("c"), 4}, i(0));
        row("instr occurrence 0", "INSTR", {t("abc"), t("b"), 1, 0},
            t("ORA-01428: argument '0' is out of range"));
        row("instr characters", "INSTR", {t("ação"), t("o")}, i(4));
        row("instr null", "INSTR", {t("abc"), N}, N);
        row("length", "LENGTH", {t("ação")}, i(4));
        row("length empty", "LENGTH", {t("")}, N);
        // A number is measured by its text: 12.5 becomes "12.5", which has four characters.
        row("length number", "LENGTH", {12.5}, i(4));
        row("upper", "UPPER", {t("ação")}, t("AÇÃO"));
        row("lower", "LOWER", {t("ÁRVORE Ç")}, t("árvore ç"));
        row("initcap", "INITCAP", {t("joão da SILVA-neto")}, t("João Da Silva-Neto"));
        // An apostrophe separates words, so "O'Brien" is capitalised twice, but a digit does not,
        // so "2nd" keeps its lower-case n.
        row("initcap apostrophe", "INITCAP", {t("o'brien 2nd")}, t("O'Brien 2nd"));
        row("trim", "TRIM", {t("  ab  ")}, t("ab"));
        // Trimming down to no characters gives null.
        row("trim to null", "TRIM", {t("   ")}, N);
        row("trim number", "TRIM", {-1.5}, t("-1.5"));
        row("ltrim", "LTRIM", {t("  a ")}, t("a "));
        row("ltrim set", "LTRIM", {t("abcab"), t("ab")}, t("cab"));
        row("rtrim set", "RTRIM", {t("12300"), t("0")}, t("123"));
        row("rtrim to null", "RTRIM", {t("xx"), t("x")}, N);
        // The first ORA_TRIM argument picks the side: L leading, T trailing, B both. The second is
        // the single trim character, and a number is accepted there.
        row("trim leading", "ORA_TRIM", {t("L"), t("0"), t("00120")}, t("120"));
        row("trim trailing", "ORA_TRIM", {t("T"), t("0"), t("00120")}, t("0012"));
        row("trim both", "ORA_TRIM", {t("B"), t("0"), t("00120")}, t("12"));
        row("trim number character", "ORA_TRIM", {t("L"), 0, t("0012")}, t("12"));
        row("trim two characters", "ORA_TRIM", {t("B"), t("xy"), t("a")},
            t("ORA-30001: trim set should have only one character"));
        // With no replacement, or a null one, each match is removed; a null search leaves the text
        // as it is.
        row("replace removes", "REPLACE", {t("abcabc"), t("b")}, t("acac"));
        row("replace null replacement", "REPLACE", {t("abc"), t("b"), N}, t("ac"));
        row("replace null search", "REPLACE", {t("abc"), N, t("x")}, t("abc"));
        // Removing everything leaves empty text, which is null.
        row("replace all", "REPLACE", {t("abc"), t("abc")}, N);
        row("replace", "REPLACE", {t("abc"), t("b"), t("XY")}, t("aXYc"));
        row("chr", "CHR", {65}, t("A"));
        row("ascii", "ASCII", {t("ABC")}, i(65));
        // Characters in the from list with no counterpart in the to list are deleted, so 'a'
        // becomes 'x' and 'b' disappears.
        row("translate removes", "TRANSLATE", {t("abcabc"), t("ab"), t("x")}, t("xcxc"));
        row("translate", "TRANSLATE", {t("12-34"), t("-"), t(" ")}, t("12 34"));
        row("translate null", "TRANSLATE", {t("abc"), t("a"), N}, N);
    }
    void texts() { check(); }

    void mathematics_data() {
        columns();
        row("mod", "MOD", {11, 4}, i(3));
        // The remainder takes the sign of the dividend: -11 mod 4 gives -3, and 11 mod -4 gives 3.
        row("mod negative dividend", "MOD", {-11, 4}, i(-3));
        row("mod negative divisor", "MOD", {11, -4}, i(3));
        // MOD by zero returns the dividend unchanged instead of raising an error.
        row("mod zero", "MOD", {11, 0}, i(11));
        row("mod decimals", "MOD", {5.5, 2}, r(1.5));
        // 5.5 mod 0.1 gives exactly zero, with no binary remainder.
        row("mod decimal exact", "MOD", {5.5, 0.1}, i(0));
        row("mod null", "MOD", {N, 2}, N);
        row("abs", "ABS", {-5}, i(5));
        row("abs decimal", "ABS", {-2.5}, r(2.5));
        row("sign", "SIGN", {-3.2}, i(-1));
        row("sign zero", "SIGN", {0}, i(0));
        row("ceil", "CEIL", {2.1}, i(3));
        row("ceil negative", "CEIL", {-2.1}, i(-2));
        row("floor", "FLOOR", {2.9}, i(2));
        row("floor negative", "FLOOR", {-2.1}, i(-3));
        // As a double, 0.3 / 0.1 is 2.9999999999999996, yet FLOOR gives 3.
        row("floor of noisy quotient", "FLOOR", {0.3 / 0.1}, i(3));
        row("power", "POWER", {2, 10}, i(1024));
        row("power negative exponent", "POWER", {2, -1}, r(0.5));
        row("power decimal", "POWER", {1.1, 2}, r(1.21));
        // The error message quotes the argument it refuses: a fractional power of -8, or the
        // square root of -1.
        row("power root of negative", "POWER", {-8, 0.5},
            t("ORA-01428: argument '-8' is out of range"));
        row("sqrt", "SQRT", {2.25}, r(1.5));
        row("sqrt negative", "SQRT", {-1}, t("ORA-01428: argument '-1' is out of range"));
        row("greatest", "GREATEST", {1, 3, 2}, i(3));
        // The first argument decides the comparison. A number first converts "3" to a number; text
        // first compares as text, so "9" is greater than "10".
        row("greatest converts to number", "GREATEST", {1, t("3")}, i(3));
        row("greatest text", "GREATEST", {t("10"), 9}, t("9"));
        // Any null argument makes GREATEST null.
        row("greatest null", "GREATEST", {1, N, 3}, N);
        row("greatest bad number", "GREATEST", {1, t("x")}, t("ORA-01722: invalid number"));
        row("least", "LEAST", {t("b"), t("a"), t("c")}, t("a"));
        row("least decimal", "LEAST", {2.5, 3}, r(2.5));
        row("division", "ORA_DIV", {10, 4}, r(2.5));
        row("division exact", "ORA_DIV", {10, 5}, i(2));
        row("division negative", "ORA_DIV", {-7, 2}, r(-3.5));
        // 0.3 / 0.1 gives exactly 3, in the same form as the other whole quotients.
        row("division decimal", "ORA_DIV", {0.3, 0.1}, i(3));
        row("division texts", "ORA_DIV", {t("10"), t("4")}, r(2.5));
        row("division by zero", "ORA_DIV", {1, 0}, t("ORA-01476: divisor is equal to zero"));
        // A null dividend gives null before the zero divisor is checked.
        row("division null by zero", "ORA_DIV", {N, 0}, N);
        row("division bad text", "ORA_DIV", {t("x"), 1}, t("ORA-01722: invalid number"));
        // Values far beyond the server's numbers are refused, never taken through an overflow.
        const QVariant overflow = t("ORA-01426: numeric overflow");
        row("power beyond the numbers", "POWER", {10, 400}, overflow);
        row("division beyond the numbers", "ORA_DIV", {1e300, 1e-300}, overflow);
        row("number text beyond the numbers", "TO_NUMBER", {t("1e400")}, overflow);
        // Huge place counts or positions are handled without overflow: rounding to 1e300 places
        // keeps 1.5, and far positions give null or 0.
        row("round to far places", "ROUND", {1.5, 1e300}, r(1.5));
        row("round a huge number to whole tens", "ROUND", {1e300, -1}, r(1e300));
        row("substr from far before", "SUBSTR", {t("abc"), -1e300}, N);
        row("instr of a far occurrence", "INSTR", {t("abc"), t("b"), 1, 1e300}, i(0));
        row("instr from far before", "INSTR", {t("abc"), t("b"), -1e300}, i(0));
        // The message quotes 9223372036854775807, the largest qint64, in place of 1e300.
        row("chr of a huge code", "CHR", {1e300},
            t("ORA-01428: argument '9223372036854775807' is out of range"));
        // The overflow '#' count holds even for 1e125: four for the three-character format.
        row("huge number in a short format", "TO_CHAR", {1e125, t("999")}, t("####"));
        row("huge number as text", "TO_CHAR", {1e300}, t("1E+300"));
    }
    void mathematics() { check(); }

    void dates_data() {
        columns();
        // Adding a month to 31 January gives the last day of February, the 29th in leap year 2024.
        row("add months end of month", "ADD_MONTHS", {dt(2024, 1, 31), 1}, dv(2024, 2, 29));
        // Starting from the last day of a month stays on the last day: 29 February plus one month
        // gives 31 March.
        row("add months last day stays last", "ADD_MONTHS", {dt(2024, 2, 29), 1}, dv(2024, 3, 31));
        row("add months shorter month", "ADD_MONTHS", {dt(2024, 1, 30), 1}, dv(2024, 2, 29));
        // Adding months keeps the time of day; LAST_DAY does the same.
        row("add months back keeps time", "ADD_MONTHS", {dt(2024, 1, 15, 10), -1},
            dv(2023, 12, 15, 10));
        // A text date is read with the session format before months are added.
        row("add months text date", "ADD_MONTHS", {t("15/01/2024"), 12}, dv(2025, 1, 15));
        row("last day keeps time", "LAST_DAY", {dt(2024, 2, 10, 8)}, dv(2024, 2, 29, 8));
        // When both dates are last days of their months, the result is a whole number of months.
        row("months between last days", "MONTHS_BETWEEN", {dt(2024, 3, 31), dt(2024, 2, 29)}, i(1));
        row("months between same day", "MONTHS_BETWEEN", {dt(2024, 1, 15), dt(2024, 2, 15)}, i(-1));
        // Otherwise the leftover days count in 31sts: 16 February against 15 January gives 1 +
        // 1/31.
        row("months between fraction", "MONTHS_BETWEEN", {dt(2024, 2, 16), dt(2024, 1, 15)},
            r(1 + 1.0 / 31));
        row("next day", "NEXT_DAY", {dt(2024, 5, 17), t("MONDAY")}, dv(2024, 5, 20));
        // When the date is already the named weekday, NEXT_DAY moves a full week ahead, keeping
        // the time.
        row("next day same weekday", "NEXT_DAY", {dt(2024, 5, 17, 9), t("fri")},
            dv(2024, 5, 24, 9));
        row("next day unknown", "NEXT_DAY", {dt(2024, 5, 17), t("xyz")},
            t("ORA-01846: not a valid day of the week"));
        row("hextoraw", "HEXTORAW", {t("4142")}, bytes("AB", 2));
        // An odd number of hex digits acts as if a leading 0 were added: "abc" gives bytes 0x0a
        // and 0xbc.
        row("hextoraw odd", "HEXTORAW", {t("abc")}, bytes("\x0a\xbc", 2));
        row("hextoraw invalid", "HEXTORAW", {t("4G")}, t("ORA-01465: invalid hex number"));
        row("rawtohex", "RAWTOHEX", {bytes("\x0a\xff", 2)}, t("0AFF"));
        // Dates past the server's years are refused.
        const QVariant badYear =
            t("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        row("add months past the year 9999", "ADD_MONTHS", {dt(9999, 12, 1), 1}, badYear);
        row("add a huge number of months", "ADD_MONTHS", {dt(2024, 1, 1), 1e300}, badYear);
        row("last day of a huge date", "LAST_DAY", {1e300}, badYear);
        row("next day past the year 9999", "NEXT_DAY", {dt(9999, 12, 31), t("MONDAY")}, badYear);
        row("round up past the year 9999", "ROUND", {dt(9999, 12, 31), t("YYYY")}, badYear);
        // 1e7 days after the base date lands well past the year 9999.
        row("trunc of a date past the year 9999", "TRUNC", {1e7, t("DD")}, badYear);
        row("months between a huge date", "MONTHS_BETWEEN", {1e300, 0}, badYear);
        row("date of a huge number", "TO_DATE", {1e300}, badYear);
        row("huge number formatted as a date", "TO_CHAR", {1e300, t("DD")}, badYear);
    }
    void dates() { check(); }

    // Parsed formats are reused across calls: many formats in turn must not mix up.
    void formatsInTurn() {
        // Date and number formats are mixed, so each one is parsed and looked up among the others.
        const QStringList formats = {"DD/MM/YYYY", "HH24:MI", "YYYY",   "MM",     "DD",   "MI",
                                     "SS",         "Q",       "FM9990", "000000", "9D99", "J"};
        const QVariant value = dt(2024, 5, 17, 14, 30, 5);
        QStringList first;
        // The first pass records each result, and the second pass must reproduce it exactly.
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = 0; k < formats.size(); ++k) {
                const QString text = call("TO_CHAR", {value, formats[k]}, nlsOf(".,")).toString();
                if (pass == 0)
                    first << text;
                else
                    QCOMPARE(text, first[k]);
            }
        }
        // Checks the first three results against fixed values, so two passes that agree but are
        // both wrong still fail here.
        QCOMPARE(first.mid(0, 3), QStringList({"17/05/2024", "14:30", "2024"}));
    }
};

// Provides main without a GUI application and runs every private slot of the class.
QTEST_GUILESS_MAIN(TestOracleFunctions)
#include "test_oracle_functions.moc"
