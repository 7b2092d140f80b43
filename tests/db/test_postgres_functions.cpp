// The plant dialect's functions on PostgreSQL (schema pa_dialect, src/db/postgres/pa_dialect.sql)
// give the embedded engine's answers: the calls of test_oracle_functions written as the
// translator writes them for PostgreSQL, with the same expectations. An expected text starting
// with "ORA-" is the error the call must raise. Run on a server of the test's own.

#include "db/database.h"
#include "db/database_error.h"
#include "db/datetime.h"
#include "db/engine/oracle_functions.h"
#include "db/postgres_backend.h"
#include "db/postgres_scripts.h"
#include "db/query.h"
#include "function_values.h"
#include "postgres_server.h"

#include <QDateTime>
#include <QtTest>
#include <libpq-fe.h>

namespace {

// A date as the engine's functions return it: a date-time number, whole days as integers.
QVariant dv(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    // Builds the engine's date-time number: days counted from 1899-12-30, plus the time of day as
    // a fraction of 86400 seconds. For example, dv(1900, 1, 1, 12) is 2 days plus 43200 / 86400,
    // which is 2.5.
    const double v =
        double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + (h * 3600 + mi * 60 + s) / 86400.0;
    // A whole number of days comes back as a qint64 and any other value as a double. dv(1900, 1,
    // 1) gives the integer 2, and dv(1900, 1, 1, 12) gives the double 2.5, so same() compares it
    // against what the server returns.
    return v == std::trunc(v) ? QVariant(qint64(v)) : QVariant(v);
}

// This is the message every row expects when a date would fall outside the supported years. It is
// used for years past 9999, for year 0, and for additions or roundings that cross that bound.
const QString kBadYear =
    QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");

// Every _data function calls this first. check() fetches these three columns by name, so each row
// must supply a call text, an expected value and a numeric-characters setting in this order.
void columns() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("nls");
}

// A call of pa_dialect functions (written without the schema: "nvl(" is "pa_dialect.nvl("),
// run with NLS_NUMERIC_CHARACTERS `nls`.
void row(const char* name, const char* call, const QVariant& expected, const char* nls = ".,") {
    // The nls text sets the decimal character first and the group character second. The default
    // ".," matches the decimal '.' and group ',' that engineText gives the engine, and rows pass
    // ",." to test a decimal comma.
    QTest::newRow(name) << QString::fromUtf8(call) << expected << QString::fromLatin1(nls);
}

// A value of the server in the engine's form: numbers without a point as integers, dates as
// date-time numbers, bytes, texts. `exact` is false for a number that came from a date, and
// `normal` false for a number written with trailing zeros (2.50: the engine has none).
struct Result {
    // This holds an invalid QVariant when the server returned SQL NULL, so a null result compares
    // equal only to an expected N.
    QVariant value;
    // This is cleared only in the timestamp branch. same() then compares the number with a
    // half-second tolerance instead of exactly.
    bool exact = true;
    // This is false when the server's numeric text has a point and ends in '0', as in "2.50".
    // same() rejects such a number even when its value matches, because the engine never writes
    // trailing zeros.
    bool normal = true;
};

// Only row 0, column 0 of the result is read, so every call the tests make must select exactly one
// value. The column's type code picks how the server's text form is turned into the engine's form.
Result resultOf(const PGresult* r) {
    Result out;
    // A NULL cell returns the default Result, with an invalid value and both flags true.
    if (PQgetisnull(r, 0, 0))
        return out;
    const QByteArray text(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
    // The branches are chosen from the column type code that libpq reports. Any type not listed
    // falls to the text branch, including booleans, which then read as "t" or "f".
    switch (PQftype(r, 0)) {
    case 20:
    case 21:
    case 23:
    case 1700: {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        out.value = ok ? QVariant(n) : QVariant(text.toDouble());
        // "2.50" has a point and a final '0', so it is marked as not normal. "100" has no point
        // and "2.5" ends in '5', so both stay normal.
        out.normal = !(text.contains('.') && text.endsWith('0'));
        return out;
    }
    case 1114: {
        // Only the first 19 characters are kept, "YYYY-MM-DD HH:MM:SS", so any fraction of a
        // second the server prints is dropped before parsing.
        QString s = QString::fromLatin1(text.left(19));
        // The blank between date and time becomes 'T' so that Qt::ISODate accepts the text. For
        // example "2024-01-05 14:07:09" becomes "2024-01-05T14:07:09".
        s[10] = QLatin1Char('T');
        out.value = db::toDateTimeNumber(QDateTime::fromString(s, Qt::ISODate));
        // A date read back is compared only to the second, because the server may keep fractions
        // that were cut off above.
        out.exact = false;
        return out;
    }
    case 17: {
        size_t length = 0;
        // The cell holds the server's escaped text form. PQunescapeBytea allocates the raw bytes
        // and sets length to their count.
        unsigned char* raw =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(text.constData()), &length);
        out.value = QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length));
        // The buffer from PQunescapeBytea must be released with PQfreemem. The QByteArray built
        // above has already copied the bytes.
        PQfreemem(raw);
        return out;
    }
    default:
        // Texts, booleans and any other type are kept as the server's UTF-8 text. This is also how
        // error-free text results such as "2,5kg" reach same().
        out.value = QString::fromUtf8(text);
        return out;
    }
}

bool isNumber(const QVariant& v) {
    // Only 64-bit integers and doubles count as numbers. Both kinds that resultOf produces for
    // numeric columns and for dates pass this test, so those are the cases that get numeric
    // comparison.
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

// Same value as the engine's: texts, bytes and whole numbers exactly; other numbers to the
// last digits of a double; dates to the second.
bool same(const Result& got, const QVariant& expected) {
    // When either side is null, the two match only if both are null. A null expected value
    // therefore never matches an empty text or a zero.
    if (!expected.isValid() || !got.value.isValid())
        return expected.isValid() == got.value.isValid();
    if (isNumber(expected) && isNumber(got.value)) {
        const double a = got.value.toDouble(), b = expected.toDouble();
        // For a number that came from a timestamp, the difference must be under half a second,
        // which is 0.5 / 86400 of a day, or about 5.8e-6. So 14:07:09.4 still matches an expected
        // 14:07:09.
        if (!got.exact)
            return std::fabs(a - b) < 0.5 / 86400.0;
        // A number with trailing zeros fails, and so does a type mismatch. A server integer 3 does
        // not match an expected double 3.0, nor does a server double 2.5 match an expected
        // integer.
        if (!got.normal || got.value.typeId() != expected.typeId())
            return false;
        // Integers must be equal. Doubles may differ by 1e-14 relative to the expected value, with
        // the scale at least 1: an expected 0.5 allows 1e-14, and an expected 1e20 allows 1e6.
        return expected.typeId() == QMetaType::LongLong
                   ? got.value.toLongLong() == expected.toLongLong()
                   : std::fabs(a - b) <= 1e-14 * std::max(1.0, std::fabs(b));
    }
    // Texts and bytes must have the same type and be equal. A server text "2" does not match an
    // expected integer 2, and an error message matches only the expected message text.
    return got.value.typeId() == expected.typeId() && got.value == expected;
}

// The engine's answer to a call: its text, or the message of the error it raised.
QString engineText(const char* name, const QVariantList& args) {
    // The context fixes the engine's decimal to '.' and group to ',', the same as the ".," session
    // setting that numberFormatsAsTheEngine gives the server before comparing.
    db::engine::FunctionContext context;
    context.nls.decimal = QLatin1Char('.');
    context.nls.group = QLatin1Char(',');
    // The engine's function table is scanned by exact, case-sensitive name, and the first entry
    // with that name answers the call.
    for (const db::engine::OracleFunction& f : db::engine::oracleFunctions()) {
        if (qstrcmp(f.name, name) != 0)
            continue;
        try {
            const QVariant v = f.fn(context, args);
            // A null result from the engine becomes the word "NULL". Callers map that to an empty
            // string, because the server's null also reads as empty through QVariant::toString.
            return v.isValid() ? v.toString() : QStringLiteral("NULL");
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
    }
    // The name matched no entry in the engine's table. This text will differ from any server
    // answer, so a comparison against it fails.
    return QStringLiteral("no such function");
}

} // namespace

// It runs the dialect's SQL functions on a server of its own. Table rows compare each call with a
// fixed expectation, and the ...AsTheEngine slots compare the server with the engine's own
// function table over grids of inputs. All of it goes over one libpq connection, conn_, whose
// session settings carry from one call to the next.
class TestPostgresFunctions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void installsAgainOverItself();
    void everyFunctionOfTheDialectIsThere();

    void nullHandling_data();
    // Each data-driven slot delegates to check(), which reads the current row's columns and runs
    // it.
    void nullHandling() { check(); }
    void numberText_data();
    void numberText() { check(); }
    void numberFormats_data();
    void numberFormats() { check(); }
    void dateFormats_data();
    void dateFormats() { check(); }
    void toNumber_data();
    void toNumber() { check(); }
    void toDate_data();
    void toDate() { check(); }
    void truncRound_data();
    void truncRound() { check(); }
    void texts_data();
    void texts() { check(); }
    void mathematics_data();
    void mathematics() { check(); }
    void dates_data();
    void dates() { check(); }
    void dateArithmetic_data();
    void dateArithmetic() { check(); }
    void storedValuesAndSession_data();
    void storedValuesAndSession() { check(); }

    void numberFormatsAsTheEngine();
    void dateFormatsAsTheEngine();
    void datesReadAsTheEngine();
    void sessionSettings();
    void sysdateIsTheStatementsSecond();
    void operatorsOnTheSearchPath();
    void clientSeesTheServersMessages();

private:
    // Runs the current data row: it sets the row's numeric characters on the session, makes the
    // call, and compares the result with same().
    void check();
    // The dialect's support schema, as a plant database gets it, on the test's connection.
    void Install() {
        // A throwaway Database adopts conn_, so the installer's statements run on the test's own
        // session.
        db::Database installer(QStringLiteral("Installer"));
        // Adopting, rather than opening, keeps conn_ usable after the installer goes out of scope.
        // The tests go on using conn_ until cleanupTestCase finishes it.
        installer.AdoptPostgres(conn_);
        db::InstallPostgresDialect(installer);
    }
    void Exec(const char* sql) {
        PGresult* r = PQexec(conn_, sql);
        // Both statuses count as success, because the set_nls and pg_sleep calls passed here are
        // SELECTs that return rows.
        const bool ok =
            PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        // The message is copied before PQclear frees the result it points into.
        const QString message = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        QVERIFY2(ok, qPrintable(message));
    }
    // The result of a call, or the message of the error it raised.
    Result Call(const QString& call) {
        QString sql = call;
        // This matches a lower-case name followed by "(" only when the character before the name
        // is not a word character, a point, a quote or a colon. Names already qualified, names
        // inside casts such as "::numeric(10,2)", and upper-case words such as OPERATOR( are
        // therefore left alone.
        static const QRegularExpression names(QStringLiteral("(?<![\\w.':])([a-z_0-9]+)\\("));
        // Each matched name gets the schema in front. "nvl(NULL, 'x')" becomes
        // "pa_dialect.nvl(NULL, 'x')", and in "ora_concat(ora_text('a'))" both names are prefixed.
        sql.replace(names, QStringLiteral("pa_dialect.\\1("));
        return Select(sql);
    }
    Result Select(const QString& expression) {
        // The expression is sent as a plain statement with no parameters, so any quotes inside it
        // must already be escaped as SQL literals.
        PGresult* r = PQexec(conn_, ("SELECT " + expression).toUtf8().constData());
        Result out;
        // Anything other than a row-returning status is treated as an error, and only the primary
        // message is kept. That message is the "ORA-..." text the rows expect, without severity or
        // detail.
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            out = resultOf(r);
        else
            out.value = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        PQclear(r);
        return out;
    }
    // A null result reads as an empty string here.
    QString Text(const QString& call) { return Call(call).value.toString(); }
    int Count(const QString& condition) {
        // This counts the functions in schema pa_dialect. The condition is appended as-is, so it
        // must be empty or begin with " AND".
        return Select(QStringLiteral("count(*) FROM pg_proc WHERE pronamespace = "
                                     "'pa_dialect'::regnamespace") +
                      condition)
            .value.toInt();
    }

    TestPostgresServer server_;
    // It is opened in initTestCase and finished in cleanupTestCase. Every test method shares this
    // one session and its settings.
    PGconn* conn_ = nullptr;
};

void TestPostgresFunctions::initTestCase() {
    QVERIFY2(server_.Start(), qPrintable(server_.Error()));
    // The server must have started before this line, because the connection string comes from it.
    conn_ = db::ConnectPostgres(server_.ConnInfo());
    // On a fresh server.
    Install();
}

void TestPostgresFunctions::cleanupTestCase() {
    // The guard avoids finishing a connection that was never made.
    if (conn_)
        PQfinish(conn_);
}

void TestPostgresFunctions::installsAgainOverItself() {
    // A freshly installed schema must hold more than 100 functions. Counting them before and after
    // a second install shows that the second install replaces functions rather than adding copies.
    const int before = Count(QString());
    QVERIFY(before > 100);
    // It installs again over the schema that is already there. The count must stay the same and
    // the functions must still answer.
    Install();
    QCOMPARE(Count(QString()), before);
    QCOMPARE(Text(QStringLiteral("nvl(NULL, 'x')")), QStringLiteral("x"));
}

void TestPostgresFunctions::everyFunctionOfTheDialectIsThere() {
    QStringList names;
    // Names are lowered because pg_proc stores function names created without quotes in lower
    // case.
    for (const db::engine::OracleFunction& f : db::engine::oracleFunctions())
        names << QString::fromLatin1(f.name).toLower();
    // These helpers are called by translated statements but have no entry in the engine's table,
    // so they are added to the list by hand.
    names << QStringLiteral("ora_as_date") << QStringLiteral("ora_as_number")
          << QStringLiteral("ora_store_text") << QStringLiteral("ora_store_number")
          << QStringLiteral("ora_raise") << QStringLiteral("ora_sysdate")
          << QStringLiteral("ora_user") << QStringLiteral("ora_pkgvar")
          << QStringLiteral("ora_pkgvar_number") << QStringLiteral("ora_text")
          << QStringLiteral("ora_date_diff") << QStringLiteral("set_nls");
    for (const QString& name : names) {
        // The check is "> 0" rather than "== 1", because a name may have several overloads with
        // different argument types.
        QVERIFY2(Count(QStringLiteral(" AND proname = '%1'").arg(name)) > 0, qPrintable(name));
    }
}

void TestPostgresFunctions::check() {
    QFETCH(QString, call);
    QFETCH(QVariant, expected);
    QFETCH(QString, nls);
    // The setting is made on every row, because the session keeps the last row's value. A row with
    // ",." would otherwise change the next row's answers.
    Exec(QStringLiteral("SELECT pa_dialect.set_nls('NLS_NUMERIC_CHARACTERS', '%1')")
             .arg(nls)
             .toUtf8()
             .constData());
    // A row's error is returned as the message text in value, so an expected "ORA-..." text is
    // compared like any other text.
    const Result got = Call(call);
    // On failure the message shows both values and whether the server wrote trailing zeros, which
    // would explain why equal values were still rejected.
    QVERIFY2(same(got, expected),
             qPrintable(QStringLiteral("got %1%2, expected %3")
                            .arg(describe(got.value),
                                 got.normal ? QString() : QStringLiteral(" (trailing zeros)"),
                                 describe(expected))));
}

void TestPostgresFunctions::nullHandling_data() {
    columns();
    row("nvl null", "nvl(NULL, 5)", i(5));
    row("nvl numeric column", "nvl(NULL::numeric(10,2), 0)", i(0));
    // An empty text counts as null, so nvl takes its second argument.
    row("nvl empty text is null", "nvl('', 'x')", t("x"));
    row("nvl value", "nvl('a', 'x')", t("a"));
    // Both arguments are null once '' is read as null, so the result is null and not an empty
    // text.
    row("nvl both null", "nvl(NULL, '')", N);
    row("nvl2 null", "nvl2(NULL, 'a', 'b')", t("b"));
    row("nvl2 value", "nvl2(0, 'a', 'b')", t("a"));
    // The result takes the type of the second argument, so the text '2' comes back as the number
    // 2.
    row("nvl2 converts to second", "nvl2(NULL, 1, '2')", i(2));
    row("coalesce", "coalesce(NULL, NULL, 3, 4)", i(3));
    row("coalesce empty text", "coalesce(NULL, '', 'c')", t("c"));
    row("coalesce all null", "coalesce(NULL, NULL)", N);
    row("decode null matches null", "decode(NULL, NULL, 'null', 'other')", t("null"));
    row("decode second pair", "decode(2, 1, 'one', 2, 'two')", t("two"));
    row("decode no match", "decode(3, 1, 'one', 2, 'two')", N);
    row("decode default", "decode(3, 1, 'one', 'other')", t("other"));
    // A numeric search value makes the text '01' be read as a number, so it equals 1 and the row
    // expects a match.
    row("decode text against number", "decode('01', 1, 'num')", t("num"));
    // A text search value makes the number be compared as text, so '1' does not equal '1.0' and
    // the default 'b' is returned.
    row("decode number against text", "decode(1, '1.0', 'a', 'b')", t("b"));
    row("decode bad text", "decode('x', 1, 'a')", t("ORA-01722: invalid number"));
    row("decode result as first result", "decode(2, 1, 10, '20')", i(20));
    row("decode any parameter", "decode(0, 0, 7, 0)", i(7));
    row("decode null first result", "decode(1, 2, NULL, 5)", i(5));
    // DECODE as the translator writes it.
    row("decode match", "ora_decode_match(2, 1, 2)", i(2));
    row("decode match none", "ora_decode_match(3, 1, 2)", i(0));
    row("decode match null", "ora_decode_match(NULL, 1, NULL)", i(2));
    row("decode match text against number", "ora_decode_match('01', 1)", i(1));
    row("decode match number against text", "ora_decode_match(1, '1.0')", i(0));
    row("decode match bad text", "ora_decode_match('x', 1)", t("ORA-01722: invalid number"));
    row("decode match empty text as null", "ora_decode_match('', 'a', '')", i(2));
    row("decode match text to null search", "ora_decode_match(NULL::text, 'a', NULL)", i(2));
    // 1.0 equals both the second and the third search values, and the position of the first of
    // them, 2, is expected.
    row("decode match first of equal", "ora_decode_match(1.0, 2, 1, 1)", i(2));
    // The number 5 is compared as text against '5' in third place. The empty text is null and
    // matches nothing that is not null.
    row("decode match number against texts", "ora_decode_match(5, 'x', '', '5')", i(3));
    row("decode match dates",
        "ora_decode_match(timestamp '2024-01-02', timestamp '2024-01-01', timestamp '2024-01-02')",
        i(2));
    row("decode match bytes", "ora_decode_match(''::bytea, '\\x01'::bytea, NULL::bytea)", i(2));
    // ora_decode_result converts a later result to the type of the first result: the number 2
    // becomes the text '2' here, and the text '20' becomes 20 in the next row.
    row("decode number result as text",
        "CASE ora_decode_match(2, 1) WHEN 1 THEN 'a' ELSE ora_decode_result(2, 'a') END", t("2"));
    row("decode text result as number",
        "CASE ora_decode_match(2, 1) WHEN 1 THEN 10 ELSE ora_decode_result('20', 10) END", i(20));
    row("nullif equal", "nullif(1, 1.0)", N);
    row("nullif differ", "nullif('a', 'b')", t("a"));
}

void TestPostgresFunctions::numberText_data() {
    columns();
    // to_char with no format writes numbers the engine's way: no leading zero before the point, no
    // trailing zeros, and the session's decimal character.
    row("half", "to_char(0.5)", t(".5"));
    row("negative half", "to_char(-0.5)", t("-.5"));
    row("integer", "to_char(10)", t("10"));
    row("trailing zero", "to_char(2.50)", t("2.5"));
    row("large integer", "to_char(1e20)", t("100000000000000000000"));
    row("small", "to_char(0.00001)", t(".00001"));
    row("decimal sum", "to_char(0.1 + 0.2)", t(".3"));
    row("big integer", "to_char(123456789012345678)", t("123456789012345678"));
    row("session decimal comma", "to_char(-0.5)", t("-,5"), ",.");
    row("text", "to_char('abc')", t("abc"));
    row("null", "to_char(NULL)", N);
    // Null parts count as empty texts. If every part is empty, as in the next row, the
    // concatenation is null.
    row("concat null as empty", "ora_concat(ora_text('a'), ora_text(NULL), ora_text('b'))",
        t("ab"));
    row("concat empty is null", "ora_concat(ora_text(NULL), ora_text(''))", N);
    row("concat number", "ora_concat(ora_text('n='), ora_text(0.5), ora_text(10))", t("n=.510"));
    row("concat session comma", "ora_concat(ora_text(2.5), ora_text('kg'))", t("2,5kg"), ",.");
    // A date inside a concatenation is written in the session's date format, DD/MM/YYYY, with no
    // time part.
    row("concat date", "ora_concat(ora_text('d='), ora_text(timestamp '2024-01-05 14:07:09'))",
        t("d=05/01/2024"));
    row("concat blob", "ora_concat(ora_text('a'), ora_text('\\x01'::bytea))",
        t("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
    row("concat two", "concat('a', NULL)", t("a"));
    row("concat number and text", "concat(1.5, 'x')", t("1.5x"));
    // Very large and very small magnitudes switch to exponent form instead of writing out every
    // digit.
    row("huge number as text", "to_char(1e300)", t("1E+300"));
    row("tiny number as text", "to_char(1.5e-70)", t("1.5E-70"));
}

void TestPostgresFunctions::numberFormats_data() {
    columns();
    // Formats without S, MI or PR leave one leading position for the sign, which is a blank for
    // positive numbers.
    row("zeros with sign blank", "to_char(1234, '000000000')", t(" 000001234"));
    row("zeros negative", "to_char(-5, '000')", t("-005"));
    // A value too wide for the format fills the format's width plus the sign position with '#'.
    // '99' gives three '#', and '99.9' in the next row gives five.
    row("overflow", "to_char(1234, '99')", t("###"));
    row("overflow with point", "to_char(1234.5, '99.9')", t("#####"));
    row("D with point", "to_char(1234.5, '9990D00')", t(" 1234.50"));
    row("D with comma", "to_char(1234.5, '9990D00')", t(" 1234,50"), ",.");
    row("G and D", "to_char(1234.5, '9G990D00')", t(" 1.234,50"), ",.");
    row("fixed characters", "to_char(1234.5, '9,990.00')", t(" 1,234.50"), ",.");
    row("group blank before digits", "to_char(12, '9,999')", t("    12"));
    row("no leading zero", "to_char(0.5, '9.99')", t("  .50"));
    row("negative no leading zero", "to_char(-0.5, '9.99')", t(" -.50"));
    row("zero integer", "to_char(0, '9999')", t("    0"));
    row("zero with decimals", "to_char(0, '99.99')", t("   .00"));
    row("zero with 0 element", "to_char(0, '90.99')", t("  0.00"));
    row("negative with 0 element", "to_char(-0.2, '90.99')", t(" -0.20"));
    row("three decimals", "to_char(123.456, '999.999')", t(" 123.456"));
    row("three decimals negative", "to_char(-123.456, '999.999')", t("-123.456"));
    row("FM keeps 0 decimals", "to_char(123.0, 'FM999.009')", t("123.00"));
    row("FM drops 9 decimals", "to_char(123.45, 'FM999.009')", t("123.45"));
    row("FM all", "to_char(123.456, 'FM999.009')", t("123.456"));
    row("FM trailing point", "to_char(1, 'FM9.99')", t("1."));
    row("FM zero", "to_char(0, 'FM9.99')", t("0."));
    row("FM lower case", "to_char(0.5, 'fm990d00')", t("0,50"), ",.");
    row("FM group", "to_char(-1234.567, 'FM999G999G990D00')", t("-1.234,57"), ",.");
    row("trailing S plus", "to_char(1234567890, '9999999999S')", t("1234567890+"));
    row("trailing S minus", "to_char(-1234567890, '9999999999S')", t("1234567890-"));
    row("leading S", "to_char(5, 'S9')", t("+5"));
    row("leading S minus", "to_char(-5, 'S9')", t("-5"));
    row("MI negative", "to_char(-5, '9MI')", t("5-"));
    row("MI positive", "to_char(5, '9MI')", t("5 "));
    row("PR negative", "to_char(-5, '9PR')", t("<5>"));
    row("PR positive", "to_char(5, '9PR')", t(" 5 "));
    // With B, a zero value is written as blanks of the full width: four digit positions plus the
    // sign position make five blanks.
    row("B zero", "to_char(0, 'B9999')", t("     "));
    // V multiplies by ten for each 9 after it: 123.45 with V99 becomes 12345, written with a
    // leading sign blank.
    row("V", "to_char(123.45, '999V99')", t(" 12345"));
    row("EEEE", "to_char(123.456, '9.9EEEE')", t(" 1.2E+02"));
    row("EEEE rounds up", "to_char(9.96, '9.9EEEE')", t(" 1.0E+01"));
    row("dollar", "to_char(12.5, '$99.99')", t(" $12.50"));
    row("TM", "to_char(0.5, 'TM')", t(",5"), ",.");
    row("half away from zero", "to_char(2.5, '9')", t(" 3"));
    row("negative half away", "to_char(-2.5, '9')", t("-3"));
    // Rounding is decimal, so 1.005 becomes 1.01. Binary rounding of the double nearest 1.005
    // would give 1.00.
    row("decimal rounding", "to_char(1.005, '9.99')", t(" 1.01"));
    row("nls argument", "to_char(1234.5, 'FM9G999D00', 'NLS_NUMERIC_CHARACTERS='',.''')",
        t("1.234,50"));
    row("nls argument double quotes",
        "to_char(1234.5, 'FM9G999D00', ' nls_numeric_characters = \",.\" ')", t("1.234,50"));
    // An NLS argument in the call overrides the session's ",." for that call only.
    row("nls argument over session",
        "to_char(1234.5, 'FM9G999D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", t("1,234.50"), ",.");
    row("nls argument invalid", "to_char(1, '9', 'NLS_NUMERIC_CHARACTERS=''x''')",
        t("ORA-12702: invalid NLS parameter string used in SQL function"));
    row("nls argument null", "to_char(1, '9', NULL)", N);
    row("text argument", "to_char('12.5', 'FM990D00')", t("12.50"));
    row("text argument decimal comma", "to_char('12,5', 'FM990D00')", t("12,50"), ",.");
    row("numeric column", "to_char(12.5::numeric(10,3), 'FM990D00')", t("12.50"));
    row("null format", "to_char(12, NULL)", N);
    row("bad element", "to_char(1, '9A9')", t("ORA-01481: invalid number format model"));
    row("two points", "to_char(1, '9.9.9')", t("ORA-01481: invalid number format model"));
    // A huge number in the short format '999' overflows like any other value: three digit
    // positions plus the sign give four '#'.
    row("huge number in a short format", "to_char(1e125, '999')", t("####"));
}

void TestPostgresFunctions::dateFormats_data() {
    columns();
#define FRIDAY "timestamp '2024-01-05 14:07:09'"
    row("full", "to_char(" FRIDAY ", 'DD/MM/YYYY HH24:MI:SS')", t("05/01/2024 14:07:09"));
    row("hour minute", "to_char(" FRIDAY ", 'HH24:MI')", t("14:07"));
    row("12 hours", "to_char(" FRIDAY ", 'HH:MI:SS AM')", t("02:07:09 PM"));
    row("meridian lower", "to_char(" FRIDAY ", 'HH12:MI am')", t("02:07 pm"));
    row("meridian dots", "to_char(" FRIDAY ", 'A.M.')", t("P.M."));
    // At midnight HH12 writes 12, while HH24 writes 00.
    row("midnight 12", "to_char(timestamp '2024-01-05', 'HH12 HH24:MI:SS')", t("12 00:00:00"));
    row("Mon", "to_char(" FRIDAY ", 'Mon')", t("Jan"));
    row("MON", "to_char(" FRIDAY ", 'MON')", t("JAN"));
    row("mon", "to_char(" FRIDAY ", 'mon')", t("jan"));
    // MONTH and Day pad the name with blanks to nine characters unless FM is used: "JANUARY" gets
    // two blanks and "Friday" gets three.
    row("MONTH padded", "to_char(" FRIDAY ", 'MONTH')", t("JANUARY  "));
    row("FM Month", "to_char(" FRIDAY ", 'FMMonth')", t("January"));
    row("Day padded", "to_char(" FRIDAY ", 'Day')", t("Friday   "));
    row("DY", "to_char(" FRIDAY ", 'DY')", t("FRI"));
    // D counts weekdays from Sunday as 1, so a Friday is 6.
    row("day of week", "to_char(" FRIDAY ", 'D')", t("6"));
    row("day of year", "to_char(" FRIDAY ", 'DDD')", t("005"));
    row("FM day", "to_char(" FRIDAY ", 'FMDD')", t("5"));
    row("ordinal", "to_char(" FRIDAY ", 'DDth')", t("05th"));
    row("FM ordinal", "to_char(timestamp '2024-01-22', 'FMDDTH')", t("22ND"));
    row("years", "to_char(" FRIDAY ", 'YY YYY Y RRRR RR')", t("24 024 4 2024 24"));
    row("year with comma", "to_char(" FRIDAY ", 'Y,YYY')", t("2,024"));
    row("quarter weeks", "to_char(timestamp '2024-05-08', 'Q WW IW W')", t("2 19 19 2"));
    // 2021-01-01 falls in ISO week 53 of 2020, so IYYY and IW both give the ISO year and week, not
    // the calendar ones.
    row("ISO year", "to_char(timestamp '2021-01-01', 'IYYY-IW')", t("2020-53"));
    row("roman month", "to_char(" FRIDAY ", 'RM')", t("I   "));
    row("julian day", "to_char(" FRIDAY ", 'J')", t("2460315"));
    // SSSSS is the number of seconds since midnight: 14 * 3600 + 7 * 60 + 9 is 50829.
    row("seconds of day", "to_char(" FRIDAY ", 'SSSSS')", t("50829"));
    row("century", "to_char(" FRIDAY ", 'CC')", t("21"));
    row("quoted text", "to_char(" FRIDAY ", 'fmDD \"de\" Month \"de\" YYYY')",
        t("5 de January de 2024"));
    row("punctuation", "to_char(" FRIDAY ", 'DD-MON-YY')", t("05-JAN-24"));
    row("unknown element", "to_char(" FRIDAY ", 'DD/KK')",
        t("ORA-01821: date format not recognized"));
    row("date default format", "to_char_date(" FRIDAY ")", t("05/01/2024"));
    row("date default format of to_char", "to_char(" FRIDAY ")", t("05/01/2024"));
    row("date with format", "to_char_date(" FRIDAY ", 'YYYY-MM-DD')", t("2024-01-05"));
    row("date with language", "to_char_date(" FRIDAY ", 'DD MON', 'NLS_DATE_LANGUAGE=AMERICAN')",
        t("05 JAN"));
    row("date given as text", "to_char_date('05/01/2024', 'YYYY-MM-DD')", t("2024-01-05"));
    row("date null", "to_char_date(NULL)", N);
    // A timestamp the server accepts past the year 9999 must raise the engine's year error instead
    // of being formatted.
    row("date past the year 9999", "to_char(timestamp '10000-01-01', 'DD')", kBadYear);
#undef FRIDAY
}

void TestPostgresFunctions::toNumber_data() {
    columns();
    row("blanks around", "to_number(' 12.5 ')", r(12.5));
    row("negative", "to_number('-3')", i(-3));
    row("exponent", "to_number('1e3')", i(1000));
    row("no integer part", "to_number('.5')", r(0.5));
    row("trailing point", "to_number('5.')", i(5));
    row("plus", "to_number('+7')", i(7));
    row("session decimal", "to_number('12,5')", r(12.5), ",.");
    row("letters", "to_number('abc')", t("ORA-01722: invalid number"));
    row("inner blank", "to_number('1 2')", t("ORA-01722: invalid number"));
    row("two points", "to_number('1.2.3')", t("ORA-01722: invalid number"));
    // The empty text is null, so the result is null and not an error.
    row("empty", "to_number('')", N);
    row("plain digits", "to_number('007')", i(7));
    row("plain decimal, trailing zeros", "to_number('-20.340')", r(-20.34));
    // A plain decimal written with a point is still read when the session's decimal is a comma.
    row("plain decimal, session comma", "to_number('20.34')", r(20.34), ",.");
    row("plain negative zero", "to_number('-0')", i(0));
    row("number", "to_number(5)", i(5));
    row("format with nls", "to_number('1.234,56', '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')",
        r(1234.56));
    row("format fixed", "to_number('1,234.56', '9,999.99')", r(1234.56));
    row("format MI", "to_number('12-', '99MI')", i(-12));
    row("format PR", "to_number('<12>', '99PR')", i(-12));
    row("format too short", "to_number('123', '99')", t("ORA-01722: invalid number"));
    // A text whose value is beyond the range of numbers raises an overflow, not an invalid-number
    // error.
    row("text beyond the numbers", "to_number('1e400')", t("ORA-01426: numeric overflow"));
}

void TestPostgresFunctions::toDate_data() {
    columns();
    row("format", "to_date('15/01/2024', 'DD/MM/YYYY')", dv(2024, 1, 15));
    row("session format", "to_date('15/01/2024')", dv(2024, 1, 15));
    row("time", "to_date('2024-01-15 10:30:45', 'YYYY-MM-DD HH24:MI:SS')",
        dv(2024, 1, 15, 10, 30, 45));
    row("missing time", "to_date('15/01/2024', 'DD/MM/YYYY HH24:MI:SS')", dv(2024, 1, 15));
    row("other separators", "to_date('15-01-2024', 'DD/MM/YYYY')", dv(2024, 1, 15));
    row("no separators", "to_date('20240115', 'YYYYMMDD')", dv(2024, 1, 15));
    row("short fields", "to_date('1/2/2024', 'DD/MM/YYYY')", dv(2024, 2, 1));
    // Under RR, two-digit years 00 to 49 fall in this century and 50 to 99 in the last one: 49
    // gives 2049 and 50 gives 1950.
    row("RR this century", "to_date('15/01/49', 'DD/MM/RR')", dv(2049, 1, 15));
    row("RR last century", "to_date('15/01/50', 'DD/MM/RR')", dv(1950, 1, 15));
    // With no format, the session's date format reads a two-digit year as 2024.
    row("RRRR two digits", "to_date('15/01/24')", dv(2024, 1, 15));
    row("month name", "to_date('15/jan/2024', 'DD/MON/YYYY')", dv(2024, 1, 15));
    row("month name for MM", "to_date('15/January/2024', 'DD/MM/YYYY')", dv(2024, 1, 15));
    row("PM", "to_date('15/01/2024 02:30 PM', 'DD/MM/YYYY HH:MI AM')", dv(2024, 1, 15, 14, 30));
    row("12 AM", "to_date('15/01/2024 12:00 AM', 'DD/MM/YYYY HH:MI AM')", dv(2024, 1, 15));
    row("julian", "to_date('2460315', 'J')", dv(2024, 1, 5));
    // Day 60 of the leap year 2024 is February 29, since January has 31 days and 31 + 29 is 60.
    row("day of year", "to_date('2024 060', 'YYYY DDD')", dv(2024, 2, 29));
    row("number argument", "to_date(20240115, 'YYYYMMDD')", dv(2024, 1, 15));
    row("date argument", "to_date(timestamp '2024-01-15 10:30')", dv(2024, 1, 15));
    row("FX exact", "to_date('15/01/2024', 'FXDD/MM/YYYY')", dv(2024, 1, 15));
    row("FX separator", "to_date('15-01-2024', 'FXDD/MM/YYYY')",
        t("ORA-01861: literal does not match format string"));
    row("FX length", "to_date('5/01/2024', 'FXDD/MM/YYYY')",
        t("ORA-01862: the numeric value does not match the length of the format item"));
    row("not in month", "to_date('31/02/2024', 'DD/MM/YYYY')",
        t("ORA-01839: date not valid for month specified"));
    row("day 32", "to_date('32/01/2024', 'DD/MM/YYYY')",
        t("ORA-01847: day of month must be between 1 and last day of month"));
    row("month 13", "to_date('15/13/2024', 'DD/MM/YYYY')", t("ORA-01843: not a valid month"));
    row("unknown month name", "to_date('15/xyz/2024', 'DD/MON/YYYY')",
        t("ORA-01843: not a valid month"));
    row("text left over", "to_date('15/01/2024 10:30', 'DD/MM/YYYY')",
        t("ORA-01830: date format picture ends before converting entire input string"));
    row("letters for day", "to_date('aa/01/2024', 'DD/MM/YYYY')",
        t("ORA-01858: a non-numeric character was found where a numeric was expected"));
    row("hour 25", "to_date('15/01/2024 25:00', 'DD/MM/YYYY HH24:MI')",
        t("ORA-01850: hour must be between 0 and 23"));
    row("minute 61", "to_date('15/01/2024 10:61', 'DD/MM/YYYY HH24:MI')",
        t("ORA-01851: minutes must be between 0 and 59"));
    row("year zero", "to_date('15/01/0000', 'DD/MM/YYYY')", kBadYear);
    row("meridian with HH24", "to_date('15/01/2024 14:00 PM', 'DD/MM/YYYY HH24:MI AM')",
        t("ORA-01818: 'HH24' precludes use of meridian indicator"));
    row("field twice", "to_date('15/01/2024 2024', 'DD/MM/YYYY YYYY')",
        t("ORA-01810: format code appears twice"));
    row("week in an input format", "to_date('15/01/2024 3', 'DD/MM/YYYY WW')",
        t("ORA-01820: format code cannot appear in date input format"));
    row("null", "to_date(NULL, 'DD/MM/YYYY')", N);
}

void TestPostgresFunctions::truncRound_data() {
    columns();
    row("round half up", "round(2.5)", i(3));
    row("round half negative", "round(-2.5)", i(-3));
    // Decimal rounding of 1.005 and 2.675 rounds half up. Binary doubles would round both of these
    // down.
    row("round decimal 1.005", "round(1.005, 2)", r(1.01));
    row("round decimal 2.675", "round(2.675, 2)", r(2.68));
    row("round left of point", "round(1234.5678, -2)", i(1200));
    row("round integer half", "round(1250, -2)", i(1300));
    row("round integer negative half", "round(-1250, -2)", i(-1300));
    // The number of places is truncated, so 1.9 places means one place.
    row("round digits truncated", "round(12.345, 1.9)", r(12.3));
    row("round big number", "round(1e20, 2)", r(1e20));
    row("trunc big negative number", "trunc(-1.5e300, 1)", r(-1.5e300));
    row("round text", "round('2.5')", i(3));
    row("round text places", "round(2.55, '1')", r(2.6));
    row("round bad text", "round('abc')", t("ORA-01722: invalid number"));
    row("round null digits", "round(5.5, NULL)", N);
    row("trunc", "trunc(2.7)", i(2));
    row("trunc negative", "trunc(-2.7)", i(-2));
    row("trunc digits", "trunc(1234.5678, 2)", r(1234.56));
    row("trunc numeric column", "trunc(1234.5678::numeric(12,4), 2)", r(1234.56));
    row("trunc decimal 15.79", "trunc(15.79, 1)", r(15.7));
    row("trunc left of point", "trunc(1234.5678, -2)", i(1200));
#define FRIDAY "timestamp '2024-05-17 14:30:00'"
    row("trunc date day", "trunc(" FRIDAY ")", dv(2024, 5, 17));
    row("trunc DD", "trunc(" FRIDAY ", 'DD')", dv(2024, 5, 17));
    row("trunc MM", "trunc(" FRIDAY ", 'MM')", dv(2024, 5, 1));
    row("trunc MON", "trunc(" FRIDAY ", 'mon')", dv(2024, 5, 1));
    row("trunc YYYY", "trunc(" FRIDAY ", 'YYYY')", dv(2024, 1, 1));
    row("trunc Q", "trunc(" FRIDAY ", 'Q')", dv(2024, 4, 1));
    row("trunc HH24", "trunc(" FRIDAY ", 'HH24')", dv(2024, 5, 17, 14));
    row("trunc MI", "trunc(timestamp '2024-05-17 14:30:59', 'MI')", dv(2024, 5, 17, 14, 30));
    row("trunc IW monday", "trunc(" FRIDAY ", 'IW')", dv(2024, 5, 13));
    // 'D' truncates back to the Sunday that starts the week, while 'IW' truncates to the ISO
    // Monday.
    row("trunc D sunday", "trunc(" FRIDAY ", 'D')", dv(2024, 5, 12));
    // WW weeks start on the weekday of January 1, which was a Monday in 2024. May 13 is 133 days,
    // or 19 whole weeks, after it.
    row("trunc WW", "trunc(" FRIDAY ", 'WW')", dv(2024, 5, 13));
    row("trunc CC", "trunc(" FRIDAY ", 'CC')", dv(2001, 1, 1));
    // A date given as text keeps its text form in the result, written in the session date format.
    row("trunc text date", "trunc('17/05/2024', 'MM')", t("01/05/2024"));
    row("trunc bad unit", "trunc(" FRIDAY ", 'XYZ')", t("ORA-01821: date format not recognized"));
    row("round DD afternoon", "round(" FRIDAY ", 'DD')", dv(2024, 5, 18));
    // Rounding to the month goes up from the 16th, so the 17th gives June 1 and the 15th in the
    // next row stays on May 1.
    row("round MM 17th", "round(" FRIDAY ", 'MM')", dv(2024, 6, 1));
    row("round MM 15th", "round(timestamp '2024-05-15', 'MM')", dv(2024, 5, 1));
    // May 17 is past the middle of its quarter, so rounding to the quarter gives the next
    // quarter's start, July 1.
    row("round Q", "round(" FRIDAY ", 'Q')", dv(2024, 7, 1));
    row("round YYYY May", "round(" FRIDAY ", 'YYYY')", dv(2024, 1, 1));
    row("round YYYY July", "round(timestamp '2024-07-01', 'YYYY')", dv(2025, 1, 1));
    row("round HH half hour", "round(" FRIDAY ", 'HH')", dv(2024, 5, 17, 15));
    // Rounding 9999-12-31 up to the year would give a date in 10000, which raises the year error.
    row("round up past the year 9999", "round(timestamp '9999-12-31', 'YYYY')", kBadYear);
    row("trunc of a date past the year 9999", "trunc(timestamp '10000-01-01', 'DD')", kBadYear);
    row("trunc to the day", "trunc(timestamp '2024-05-17 14:30:59')", dv(2024, 5, 17));
    row("trunc to the day past the year 9999", "trunc(timestamp '10000-01-01')", kBadYear);
    row("trunc to the day of null", "trunc(NULL::timestamp)", N);
#undef FRIDAY
}

void TestPostgresFunctions::texts_data() {
    columns();
    row("lpad blanks", "lpad('abc', 5)", t("  abc"));
    row("lpad pattern", "lpad('abc', 6, 'xy')", t("xyxabc"));
    row("lpad cuts", "lpad('abc', 2)", t("ab"));
    // A length of 0 gives the empty text, which is null.
    row("lpad zero length", "lpad('abc', 0)", N);
    row("lpad null text", "lpad('', 3, 'x')", N);
    row("lpad null pad", "lpad('abc', 5, NULL)", N);
    row("lpad number", "lpad(5, 3, 0)", t("005"));
    row("lpad number with text", "lpad(123.5, 8, '0')", t("000123.5"));
    // Lengths and positions count characters, not UTF-8 bytes, so the two accented letters count
    // as one each.
    row("lpad characters", "lpad('ação', 6, '*')", t("**ação"));
    row("rpad pattern", "rpad('abc', 6, 'xy')", t("abcxyx"));
    row("rpad cuts", "rpad('abc', 2)", t("ab"));
    // Position 0 is taken as position 1.
    row("substr position 0", "substr('abcdef', 0, 2)", t("ab"));
    row("substr position 1", "substr('abcdef', 1, 2)", t("ab"));
    row("substr to end", "substr('abcdef', 3)", t("cdef"));
    row("substr from end", "substr('abcdef', -2)", t("ef"));
    row("substr from end length", "substr('abcdef', -3, 2)", t("de"));
    // A negative start further back than the text's length gives null, not the whole text.
    row("substr before start", "substr('abcdef', -7)", N);
    row("substr after end", "substr('abcdef', 7)", N);
    row("substr length 0", "substr('abcdef', 2, 0)", N);
    row("substr negative length", "substr('abcdef', 2, -1)", N);
    row("substr long length", "substr('abcdef', 2, 100)", t("bcdef"));
    // Fractional positions and lengths are truncated, so substr('abc', 1.9, 1.9) reads as
    // substr('abc', 1, 1).
    row("substr fractions", "substr('abc', 1.9, 1.9)", t("a"));
    row("substr characters", "substr('ação', 2, 2)", t("çã"));
    row("substr null length", "substr('abc', 1, NULL)", N);
    row("substr number", "substr(123456, 2, 3)", t("234"));
    row("substr varchar", "substr('abcdef'::varchar(10), -3)", t("def"));
    row("instr", "instr('abcabc', 'b')", i(2));
    row("instr from", "instr('abcabc', 'b', 3)", i(5));
    row("instr occurrence", "instr('abcabc', 'b', 1, 2)", i(5));
    // Occurrences may overlap, so the second 'aa' in 'aaa' starts at position 2.
    row("instr overlapping", "instr('aaa', 'aa', 1, 2)", i(2));
    // A negative start searches backwards from that many characters before the end.
    row("instr backwards", "instr('abcabc', 'b', -1)", i(5));
    row("instr backwards middle", "instr('abcabc', 'b', -3)", i(2));
    row("instr backwards occurrence", "instr('abcabc', 'b', -1, 2)", i(2));
    row("instr backwards at end", "instr('abcabc', 'bc', -1)", i(5));
    row("instr missing", "instr('abcabc', 'z')", i(0));
    // Starting at position 0 finds nothing and returns 0, without an error.
    row("instr position 0", "instr('abcabc', 'b', 0)", i(0));
    row("instr past end", "instr('abc', 'c', 4)", i(0));
    row("instr occurrence 0", "instr('abc', 'b', 1, 0)",
        t("ORA-01428: argument '0' is out of range"));
    row("instr characters", "instr('ação', 'o')", i(4));
    row("instr null", "instr('abc', NULL)", N);
    row("instr number", "instr(12.5, '.')", i(3));
    row("length", "length('ação')", i(4));
    row("length empty", "length('')", N);
    row("length number", "length(12.5)", i(4));
    row("length bytes", "length('\\x0102'::bytea)", i(2));
    row("upper", "upper('ação')", t("AÇÃO"));
    row("lower", "lower('ÁRVORE Ç')", t("árvore ç"));
    row("initcap", "initcap('joão da SILVA-neto')", t("João Da Silva-Neto"));
    row("initcap apostrophe", "initcap('o''brien 2nd')", t("O'Brien 2nd"));
    row("trim", "trim('  ab  ')", t("ab"));
    row("trim to null", "trim('   ')", N);
    row("trim number", "trim(-1.5)", t("-1.5"));
    row("ltrim", "ltrim('  a ')", t("a "));
    row("ltrim set", "ltrim('abcab', 'ab')", t("cab"));
    row("rtrim set", "rtrim('12300', '0')", t("123"));
    row("rtrim to null", "rtrim('xx', 'x')", N);
    row("trim leading", "ora_trim('L', '0', '00120')", t("120"));
    row("trim trailing", "ora_trim('T', '0', '00120')", t("0012"));
    row("trim both", "ora_trim('B', '0', '00120')", t("12"));
    row("trim without a mode", "ora_trim(NULL, '0', '00120')", t("12"));
    row("trim with a blank mode in lower case", "ora_trim(' l ', '0', '00120')", t("120"));
    row("trim number character", "ora_trim('L', 0, '0012')", t("12"));
    row("trim two characters", "ora_trim('B', 'xy', 'a')",
        t("ORA-30001: trim set should have only one character"));
    row("replace removes", "replace('abcabc', 'b')", t("acac"));
    row("replace null replacement", "replace('abc', 'b', NULL)", t("ac"));
    row("replace null search", "replace('abc', NULL, 'x')", t("abc"));
    row("replace all", "replace('abc', 'abc')", N);
    row("replace", "replace('abc', 'b', 'XY')", t("aXYc"));
    row("replace in a number", "replace(1.5, '.', ',')", t("1,5"));
    row("chr", "chr(65)", t("A"));
    // chr takes the code as the character's UTF-8 bytes: 50087 is 0xC3A7, the two bytes of 'ç'.
    row("chr of UTF-8 bytes", "chr(50087)", t("ç"));
    row("ascii", "ascii('ABC')", i(65));
    // ascii returns all the UTF-8 bytes of the first character as one number: '€' is 0xE2 0x82
    // 0xAC, which is 14844588.
    row("ascii of a character beyond 255", "ascii('€')", i(14844588));
    row("translate removes", "translate('abcabc', 'ab', 'x')", t("xcxc"));
    row("translate", "translate('12-34', '-', ' ')", t("12 34"));
    row("translate null", "translate('abc', 'a', NULL)", N);
}

void TestPostgresFunctions::mathematics_data() {
    columns();
    row("mod", "mod(11, 4)", i(3));
    // The result takes the sign of the dividend, so mod(-11, 4) is -3 and mod(11, -4) is 3.
    row("mod negative dividend", "mod(-11, 4)", i(-3));
    row("mod negative divisor", "mod(11, -4)", i(3));
    // A divisor of zero returns the dividend rather than raising an error.
    row("mod zero", "mod(11, 0)", i(11));
    row("mod decimals", "mod(5.5, 2)", r(1.5));
    // The arithmetic is exact decimal, so 5.5 is a whole multiple of 0.1 and the remainder is 0.
    row("mod decimal exact", "mod(5.5, 0.1)", i(0));
    row("mod null", "mod(NULL, 2)", N);
    row("mod text", "mod('7,5', 2)", r(1.5), ",.");
    row("abs", "abs(-5)", i(5));
    row("abs decimal", "abs(-2.5)", r(2.5));
    row("sign", "sign(-3.2)", i(-1));
    row("sign zero", "sign(0)", i(0));
    row("ceil", "ceil(2.1)", i(3));
    row("ceil negative", "ceil(-2.1)", i(-2));
    row("floor", "floor(2.9)", i(2));
    row("floor negative", "floor(-2.1)", i(-3));
    // ora_div gives exactly 3 for 0.3 / 0.1, so floor stays 3. Binary division would give slightly
    // less and floor to 2.
    row("floor of a quotient", "floor(ora_div(0.3, 0.1))", i(3));
    row("power", "power(2, 10)", i(1024));
    row("power negative exponent", "power(2, -1)", r(0.5));
    row("power decimal", "power(1.1, 2)", r(1.21));
    row("power root of negative", "power(-8, 0.5)", t("ORA-01428: argument '-8' is out of range"));
    row("sqrt", "sqrt(2.25)", r(1.5));
    // Within same()'s relative tolerance of 1e-14, the 14-digit expected value matches the
    // server's square root.
    row("sqrt of two", "sqrt(2)", r(1.4142135623731));
    row("sqrt negative", "sqrt(-1)", t("ORA-01428: argument '-1' is out of range"));
    row("greatest", "greatest(1, 3, 2)", i(3));
    row("greatest converts to number", "greatest(1, '3')", i(3));
    // A text first argument makes the comparison textual, and '9' sorts after '10'.
    row("greatest text", "greatest('10', 9)", t("9"));
    row("greatest null", "greatest(1, NULL, 3)", N);
    row("greatest bad number", "greatest(1, 'x')", t("ORA-01722: invalid number"));
    row("greatest dates", "greatest(timestamp '2024-01-01', timestamp '2024-02-01')",
        dv(2024, 2, 1));
    row("least", "least('b', 'a', 'c')", t("a"));
    row("least decimal", "least(2.5, 3)", r(2.5));
    row("division", "ora_div(10, 4)", r(2.5));
    row("division exact", "ora_div(10, 5)", i(2));
    row("division negative", "ora_div(-7, 2)", r(-3.5));
    row("division decimal", "ora_div(0.3, 0.1)", i(3));
    row("division repeating", "ora_div(1, 3)", r(0.333333333333333));
    row("division texts", "ora_div('10', '4')", r(2.5));
    row("division by zero", "ora_div(1, 0)", t("ORA-01476: divisor is equal to zero"));
    row("division null by zero", "ora_div(NULL, 0)", N);
    row("division bad text", "ora_div('x', 1)", t("ORA-01722: invalid number"));
    const QVariant overflow = t("ORA-01426: numeric overflow");
    row("power beyond the numbers", "power(10, 400)", overflow);
    row("division beyond the numbers", "ora_div(1e300, 1e-300)", overflow);
    row("round to far places", "round(1.5, 1e300)", r(1.5));
    row("round a huge number to whole tens", "round(1e300, -1)", r(1e300));
    row("substr from far before", "substr('abc', -1e300)", N);
    row("instr of a far occurrence", "instr('abc', 'b', 1, 1e300)", i(0));
    row("instr from far before", "instr('abc', 'b', -1e300)", i(0));
    // A huge code is clamped to the largest 64-bit integer before being reported out of range.
    row("chr of a huge code", "chr(1e300)",
        t("ORA-01428: argument '9223372036854775807' is out of range"));
}

void TestPostgresFunctions::dates_data() {
    columns();
    // Adding a month to the last day of a month lands on the last day of the target month, so
    // January 31 gives February 29 in 2024.
    row("add months end of month", "add_months(timestamp '2024-01-31', 1)", dv(2024, 2, 29));
    row("add months last day stays last", "add_months(timestamp '2024-02-29', 1)", dv(2024, 3, 31));
    row("add months shorter month", "add_months(timestamp '2024-01-30', 1)", dv(2024, 2, 29));
    row("add months back keeps time", "add_months(timestamp '2024-01-15 10:00', -1)",
        dv(2023, 12, 15, 10));
    row("add months text date", "add_months('15/01/2024', 12)", dv(2025, 1, 15));
    row("last day keeps time", "last_day(timestamp '2024-02-10 08:00')", dv(2024, 2, 29, 8));
    // Two last days of months are a whole number of months apart, even though February 29 and
    // March 31 differ in day.
    row("months between last days",
        "months_between(timestamp '2024-03-31', timestamp '2024-02-29')", i(1));
    row("months between same day", "months_between(timestamp '2024-01-15', timestamp '2024-02-15')",
        i(-1));
    // Whole months count from the same day of the month, and the rest is counted in days over 31:
    // February 16 against January 15 is 1 + 1/31.
    row("months between fraction", "months_between(timestamp '2024-02-16', timestamp '2024-01-15')",
        r(1 + 1.0 / 31));
    row("months between text", "months_between('16/02/2024', timestamp '2024-01-15')",
        r(1 + 1.0 / 31));
    row("next day", "next_day(timestamp '2024-05-17', 'MONDAY')", dv(2024, 5, 20));
    row("next day same weekday", "next_day(timestamp '2024-05-17 09:00', 'fri')",
        dv(2024, 5, 24, 9));
    row("next day unknown", "next_day(timestamp '2024-05-17', 'xyz')",
        t("ORA-01846: not a valid day of the week"));
    row("hextoraw", "hextoraw('4142')", bytes("AB", 2));
    // An odd number of hex digits gets a leading zero, so 'abc' reads as 0a bc.
    row("hextoraw odd", "hextoraw('abc')", bytes("\x0a\xbc", 2));
    row("hextoraw invalid", "hextoraw('4G')", t("ORA-01465: invalid hex number"));
    row("rawtohex", "rawtohex('\\x0aff'::bytea)", t("0AFF"));
    row("add months past the year 9999", "add_months(timestamp '9999-12-01', 1)", kBadYear);
    row("add a huge number of months", "add_months(timestamp '2024-01-01', 1e300)", kBadYear);
    row("next day past the year 9999", "next_day(timestamp '9999-12-31', 'MONDAY')", kBadYear);
}

void TestPostgresFunctions::dateArithmetic_data() {
    columns();
    // 1.5 days is 36 hours, and 10:00 plus 36 hours is 22:00 on the next day.
    row("date plus days", "timestamp '2024-01-15 10:00' OPERATOR(pa_dialect.+) 1.5",
        dv(2024, 1, 16, 22));
    row("date plus whole days", "timestamp '2024-01-31' OPERATOR(pa_dialect.+) 1", dv(2024, 2, 1));
    row("days plus date", "0.25 OPERATOR(pa_dialect.+) timestamp '2024-01-15'", dv(2024, 1, 15, 6));
    row("date minus days", "timestamp '2024-01-15' OPERATOR(pa_dialect.-) 1", dv(2024, 1, 14));
    row("date minus a fraction", "timestamp '2024-01-15' OPERATOR(pa_dialect.-) 0.5",
        dv(2024, 1, 14, 12));
    row("third of a day", "timestamp '2024-01-15' OPERATOR(pa_dialect.+) ora_div(1, 3)",
        dv(2024, 1, 15, 8));
    // 0.00001 of a day is 0.864 seconds, which rounds to one whole second.
    row("fraction rounded to the second", "timestamp '2024-01-15' OPERATOR(pa_dialect.+) 0.00001",
        dv(2024, 1, 15, 0, 0, 1));
    row("date plus null", "timestamp '2024-01-15' OPERATOR(pa_dialect.+) NULL::numeric", N);
    row("date past the year 9999", "timestamp '9999-12-31' OPERATOR(pa_dialect.+) 1", kBadYear);
    // Ten million days from 2024 passes the year 9999 and raises the year error. 1e300 days, in
    // the next row, overflows as a number first.
    row("date plus far days", "timestamp '2024-01-15' OPERATOR(pa_dialect.+) 1e7", kBadYear);
    row("date plus days beyond the numbers", "timestamp '2024-01-15' OPERATOR(pa_dialect.+) 1e300",
        t("ORA-01426: numeric overflow"));
    row("date difference", "ora_date_diff(timestamp '2024-01-16 06:00', timestamp '2024-01-15')",
        r(1.25));
    row("date difference negative", "ora_date_diff(timestamp '2024-01-15', timestamp '2024-01-17')",
        i(-2));
    row("date difference null", "ora_date_diff(NULL, timestamp '2024-01-17')", N);
    // As the engine writes the fraction of a day: 15 significant digits.
    row("date difference as text",
        "ora_text(ora_date_diff(timestamp '2024-01-15 01:00', timestamp '2024-01-15'))",
        t(".0416666666666667"));
}

void TestPostgresFunctions::storedValuesAndSession_data() {
    columns();
    row("as number", "ora_as_number('12,5')", r(12.5), ",.");
    row("as number of a number", "ora_as_number(7)", i(7));
    row("as number bad", "ora_as_number('12a')", t("ORA-01722: invalid number"));
    row("as number too large", "ora_as_number('1e200')", t("ORA-01426: numeric overflow"));
    row("as number of a date", "ora_as_number(timestamp '2024-01-15')",
        t("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"));
    row("as date", "ora_as_date('15/01/2024')", dv(2024, 1, 15));
    row("as date of a date", "ora_as_date(timestamp '2024-01-15 10:00')", dv(2024, 1, 15, 10));
    row("as date bad", "ora_as_date('15/13/2024')", t("ORA-01843: not a valid month"));
    row("as date of a number", "ora_as_date(5)",
        t("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
    row("as date null", "ora_as_date('')", N);
    row("store text", "ora_store_text('abc', 5, 'CAIXA.NOTA')", t("abc"));
    // The length is counted against the column's maximum, and the message names the column label
    // passed in.
    row("store text too long", "ora_store_text('abcdef', 5, 'CAIXA.NOTA')",
        t("ORA-12899: value too large for column CAIXA.NOTA (actual: 6, maximum: 5)"));
    // Four characters fit a maximum of 4 even though they take more UTF-8 bytes.
    row("store text characters", "ora_store_text('ação', 4, 'CAIXA.NOTA')", t("ação"));
    // A number stored into a text column is written with the session's decimal comma.
    row("store number as text", "ora_store_text(2.5, 3, 'CAIXA.NOTA')", t("2,5"), ",.");
    row("store empty text", "ora_store_text('', 3, 'CAIXA.NOTA')", N);
    row("store number", "ora_store_number(123.456, 5, 2, 'CAIXA.PESO')", r(123.46));
    row("store number too large", "ora_store_number(1234.5, 5, 2, 'CAIXA.PESO')",
        t("ORA-01438: value larger than specified precision allowed for this column"));
    // Precision 5 with scale 2 allows up to 999.99. 999.994 rounds to 999.99 and fits, but 999.995
    // rounds to 1000.00 and is refused.
    row("store number rounded into range", "ora_store_number(999.994, 5, 2, 'CAIXA.PESO')",
        r(999.99));
    row("store number rounded out of range", "ora_store_number(999.995, 5, 2, 'CAIXA.PESO')",
        t("ORA-01438: value larger than specified precision allowed for this column"));
    row("store number text", "ora_store_number('12,5', 5, 2, 'CAIXA.PESO')", r(12.5), ",.");
    row("store whole number", "ora_store_number(42, 3, 0, 'CAIXA.ID')", i(42));
    row("store null number", "ora_store_number(NULL, 3, 0, 'CAIXA.ID')", N);
    row("raise", "ora_raise('ORA-20001: caixa recusada')", t("ORA-20001: caixa recusada"));
    row("user", "ora_user()", t("POSTGRES"));
    row("unset package variable", "ora_pkgvar('KORVA_PCP.PKG_X.V_NADA')", N);
    row("bad NLS setting", "set_nls('NLS_TERRITORY', 'BRAZIL')",
        t("ORA-12702: invalid NLS parameter string used in SQL function"));
}

// Every number with every format model, written by the engine and by the server.
void TestPostgresFunctions::numberFormatsAsTheEngine() {
    // The session must match the engine context set up in engineText, with decimal '.' and group
    // ','.
    Exec("SELECT pa_dialect.set_nls('NLS_NUMERIC_CHARACTERS', '.,')");
    const QStringList numbers = {"0",       "0.5",      "-0.5",   "7",      "-7",    "12.345",
                                 "-12.345", "1234.5",   "9.995",  "-9.995", "0.004", "99999",
                                 "123456",  "-1234567", "0.0001", "1e10"};
    const QStringList formats = {
        "9",       "99",       "999",       "0000",     "9999.99",  "9990.00",   "FM9990.00",
        "FM9.999", "99G999D9", "9,999.99",  "S9999",    "9999S",    "9999MI",    "9999PR",
        "B9999",   "B9990.99", "$9,999.00", "999V99",   "9.99EEEE", "FM0.0EEEE", "TM",
        "0.000",   "FM99.00",  "90.0MI",    "FMS990D0", "9.9.9",    "9G9,9",     "99X",
        "0",       "00000",    "000000000"};
    for (const QString& number : numbers) {
        for (const QString& format : formats) {
            // The engine gets the number as a double, while the server gets the literal text, so
            // numbers such as "9.995" are compared after the engine reads them as binary doubles.
            const QString engine = engineText("TO_CHAR", {number.toDouble(), format});
            const QString server =
                Call(QStringLiteral("to_char(%1, '%2')").arg(number, format)).value.toString();
            // An engine null is compared with the empty text that a server null reads as. Errors
            // on either side are compared as message texts. With 16 numbers and 31 formats, there
            // are 496 pairs.
            QVERIFY2(server == (engine == QLatin1String("NULL") ? QString() : engine),
                     qPrintable(QStringLiteral("TO_CHAR(%1, '%2'): server \"%3\", engine \"%4\"")
                                    .arg(number, format, server, engine)));
        }
    }
}

// Dates around the year with every date format model, written by the engine and by the server.
void TestPostgresFunctions::dateFormatsAsTheEngine() {
    // The year 1 date is included to compare behaviour at the low end of the range.
    const QList<QDateTime> dates = {
        QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1)),
        QDateTime(QDate(2021, 1, 3), QTime(23, 59, 59)),
        QDateTime(QDate(2026, 12, 31), QTime(11, 5, 7)),
        QDateTime(QDate(1999, 7, 13), QTime(13, 30, 0)),
        QDateTime(QDate(1, 1, 1), QTime(1, 2, 3)),
    };
    const QStringList formats = {"DD/MM/YYYY HH24:MI:SS",
                                 "fmDD/MM/YYYY fmHH:MI AM",
                                 "Day DD Month YYYY",
                                 "fmDay, ddth Month",
                                 "DY dy Dy MON mon Mon",
                                 "YYYY YYY YY Y IYYY IYY IY I",
                                 "Q WW IW W D DDD J SSSSS",
                                 "CC SCC SYYYY Y,YYY",
                                 "RM rm fmRM",
                                 "HH12 A.M. p.m. AD b.c.",
                                 "\"dia\" DD \"de\" fmMonth",
                                 "DDTH DDth fmDDsp",
                                 "DD-MON-RR",
                                 "FXDD/MM/YYYY",
                                 "HH24:MI",
                                 "YYYYMMDD",
                                 "DD.MM.YYYY;SS,MI",
                                 "DDDD MMDD",
                                 "SSSS YYYYYY",
                                 "hh24:mi"};
    for (const QDateTime& date : dates) {
        for (const QString& format : formats) {
            // The engine receives the date as its date-time number. The server receives a
            // timestamp literal written to the second.
            const QString engine = engineText("TO_CHAR", {db::toDateTimeNumber(date), format});
            // Single quotes in a format are doubled so that the format survives as an SQL literal.
            const QString server =
                Call(QStringLiteral("to_char(timestamp '%1', '%2')")
                         .arg(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              QString(format).replace(QLatin1Char('\''), QStringLiteral("''"))))
                    .value.toString();
            QVERIFY2(server == (engine == QLatin1String("NULL") ? QString() : engine),
                     qPrintable(QStringLiteral("TO_CHAR(%1, '%2'): server \"%3\", engine \"%4\"")
                                    .arg(date.toString(Qt::ISODate), format, server, engine)));
        }
    }
}

// Texts read with date format models by the engine and by the server: the same date or the
// same error.
void TestPostgresFunctions::datesReadAsTheEngine() {
    const QStringList texts = {"15/01/2024",
                               "5-1-24",
                               "2024-01-15 10:30:45",
                               "15/jan/2024",
                               "15 JANUARY 2024 02:30 PM",
                               "  15/01/2024  ",
                               "15/01",
                               "2460315",
                               "abc",
                               "31/04/2024",
                               "15/01/2024 10:61",
                               "29/02/2023",
                               "15/01/2024 12:00 AM",
                               "2024/060",
                               "15.01.2024 23:59:59"};
    const QStringList formats = {"DD/MM/YYYY",
                                 "DD/MM/RR",
                                 "DD/MON/YYYY HH:MI AM",
                                 "YYYY-MM-DD HH24:MI:SS",
                                 "FXDD/MM/YYYY",
                                 "J",
                                 "DD/MM",
                                 "YYYY/DDD",
                                 "DD.MM.YYYY HH24:MI:SS",
                                 "DD/MM/YYYY HH12:MI PM"};
    for (const QString& text : texts) {
        for (const QString& format : formats) {
            db::engine::FunctionContext context;
            QString engine;
            // This stays 0 when the engine raises an error. engine then holds the message, and
            // that message, not this number, is compared.
            double engineDate = 0;
            // The loop has no break, so if several entries share the name, the last one to return
            // or raise decides the engine's answer.
            for (const db::engine::OracleFunction& f : db::engine::oracleFunctions()) {
                if (qstrcmp(f.name, "TO_DATE") != 0)
                    continue;
                try {
                    engineDate = f.fn(context, {text, format}).toDouble();
                } catch (const db::DatabaseError& e) {
                    engine = e.message();
                }
            }
            const Result server = Call(QStringLiteral("to_date('%1', '%2')").arg(text, format));
            const QString description =
                QStringLiteral("TO_DATE('%1', '%2'): server %3, engine %4")
                    .arg(text, format, describe(server.value),
                         engine.isEmpty() ? QString::number(engineDate, 'g', 17) : engine);
            // When the engine failed, the server must fail with the same message text. Otherwise
            // same() compares the server's timestamp with the engine's number to the second, and a
            // server error text then fails on type.
            if (!engine.isEmpty())
                QVERIFY2(server.value.toString() == engine, qPrintable(description));
            else
                QVERIFY2(same(server, engineDate), qPrintable(description));
        }
    }
}

void TestPostgresFunctions::sessionSettings() {
    // After this, to_char_date and to_date without a format use the new session format.
    Exec("SELECT pa_dialect.set_nls('NLS_DATE_FORMAT', 'YYYY-MM-DD HH24:MI')");
    QCOMPARE(Text(QStringLiteral("to_char_date(timestamp '2024-01-05 14:07:09')")),
             QStringLiteral("2024-01-05 14:07"));
    QCOMPARE(Call(QStringLiteral("to_date('2024-01-15 10:30')")).value.toDouble(),
             dv(2024, 1, 15, 10, 30).toDouble());
    // The short key 'date_format' is accepted for the same setting, which changes the format back
    // to the default used by the other rows.
    Exec("SELECT pa_dialect.set_nls('date_format', 'DD/MM/RRRR')");
    QCOMPARE(Text(QStringLiteral("to_char_date(timestamp '2024-01-05 14:07:09')")),
             QStringLiteral("05/01/2024"));

    // A package variable named SCHEMA.PACKAGE.VARIABLE is read from the session setting pa_pkg.
    // with the parts lowered and joined by double underscores. Passing false to set_config keeps
    // the value for the whole session.
    Exec("SELECT set_config('pa_pkg.korva_pcp__pkg_x__v_y', '12.5', false)");
    QCOMPARE(Text(QStringLiteral("ora_pkgvar('KORVA_PCP.PKG_X.V_Y')")), QStringLiteral("12.5"));
    // Names are matched regardless of case, and ora_pkgvar_number returns the stored text as a
    // number.
    QCOMPARE(Call(QStringLiteral("ora_pkgvar_number('korva_pcp.pkg_x.v_y')")).value, r(12.5));
    // A setting set to the empty text reads as null.
    Exec("SELECT set_config('pa_pkg.korva_pcp__pkg_x__v_y', '', false)");
    QVERIFY(!Call(QStringLiteral("ora_pkgvar('KORVA_PCP.PKG_X.V_Y')")).value.isValid());
}

// SYSDATE is the second the statement started in: never the next second (a box read at
// 23:59:59.7 belongs to the day that is ending), and later statements of one transaction see the
// time go on.
void TestPostgresFunctions::sysdateIsTheStatementsSecond() {
    // The next statement starts about seven tenths into a second.
    Exec("SELECT pg_sleep(1.7 - (extract(epoch FROM clock_timestamp()) % 1))");
    // The result is a boolean, which resultOf keeps as the text "t". Having ora_sysdate not later
    // than the clock shows the time is not rounded up to the next second.
    QCOMPARE(Select(QStringLiteral("pa_dialect.ora_sysdate() <= clock_timestamp()::timestamp"))
                 .value.toString(),
             QStringLiteral("t"));
    // Inside an explicit transaction, the server's now() stays at the transaction's start, so a
    // later second can only come from the statement's own start time.
    Exec("BEGIN");
    const Result first = Call(QStringLiteral("ora_sysdate()"));
    // Sleeping more than one second guarantees that the second statement starts in a later second.
    Exec("SELECT pg_sleep(1.1)");
    const Result later = Call(QStringLiteral("ora_sysdate()"));
    Exec("COMMIT");
    QVERIFY2(later.value.toDouble() > first.value.toDouble(),
             qPrintable(first.value.toString() + QStringLiteral(" ") + later.value.toString()));
}

// With pa_dialect on the search path, date + number takes the dialect's operators.
void TestPostgresFunctions::operatorsOnTheSearchPath() {
    // With pa_dialect ahead of public, a plain + or - on a timestamp and a number resolves to the
    // dialect's operators.
    Exec("SET search_path = pa_dialect, public");
    const Result sum = Call(QStringLiteral("timestamp '2024-01-15 10:00' + 1.5"));
    const Result difference = Call(QStringLiteral("timestamp '2024-01-15' - 1"));
    // The path is reset before the checks, because a failing QVERIFY returns at once and would
    // otherwise leave the search path changed for the methods that follow.
    Exec("RESET search_path");
    QVERIFY(same(sum, dv(2024, 1, 16, 22)));
    QVERIFY(same(difference, dv(2024, 1, 14)));
}

// Through the data access layer, the client sees the plant server's messages.
void TestPostgresFunctions::clientSeesTheServersMessages() {
    db::Database database(QStringLiteral("Data_Base"));
    // The layer's statements go over conn_, so the translated calls run on the session where the
    // dialect is installed.
    database.AdoptPostgres(conn_);
    // Statements of the dialect, translated for the server.
    const QStringList calls = {
        QStringLiteral("1 / 0"),
        QStringLiteral("TO_NUMBER('x')"),
        QStringLiteral("TO_DATE('32/01/2024', 'DD/MM/YYYY')"),
        QStringLiteral("(SELECT 1 FROM DUAL WHERE 'a' = 'b') + TO_NUMBER('1x')"),
    };
    const QStringList messages = {
        QStringLiteral("ORA-01476: divisor is equal to zero"),
        QStringLiteral("ORA-01722: invalid number"),
        QStringLiteral("ORA-01847: day of month must be between 1 and last day of month"),
        QStringLiteral("ORA-01722: invalid number"),
    };
    for (qsizetype k = 0; k < calls.size(); ++k) {
        db::Query q;
        q.SetSQL(QStringLiteral("SELECT ") + calls[k] + QStringLiteral(" X FROM DUAL"));
        try {
            q.Open();
            QFAIL(qPrintable(calls[k] + QStringLiteral(" did not fail")));
        } catch (const db::DatabaseError& e) {
            // The whole message must be equal, with no prefix match, so the server's text must
            // reach the client unchanged.
            QCOMPARE(e.message(), messages[k]);
        }
    }
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPostgresFunctions)
#include "test_postgres_functions.moc"
