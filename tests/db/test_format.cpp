// Numbers through pictures, with the library's separators (decimal comma, thousands point).

#include "db/datetime.h"
#include "db/format.h"

#include <QtTest>

// Checks db::formatFloat pictures and db's date-time number conversions through data-driven rows.
// The picture rows cover rounding, zero padding, optional '#' digits, quoted and bare literals,
// and up to three ';' sections: positive, negative and zero. Output uses a decimal comma and a
// thousands point. Date-time numbers count days from 1899-12-30, with the fraction giving the time
// of day. Each such row is checked as a whole value and by its separate date and milliseconds.
class TestFormat : public QObject {
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void dateTimeNumbers_data();
    void dateTimeNumbers();
};

void TestFormat::pictures_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Weights and remaining quantities.
    QTest::newRow("thousands and decimals") << "#,##0.00" << 1234.5 << "1.234,50";
    QTest::newRow("millions") << "#,##0.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("small") << "#,##0.00" << 0.5 << "0,50";
    QTest::newRow("zero") << "#,##0.00" << 0.0 << "0,00";
    QTest::newRow("negative") << "#,##0.00" << -1234.5 << "-1.234,50";
    // The double nearest 2.675 lies just below it, yet the expected text is 2,68.
    QTest::newRow("rounds half away from zero") << "0.00" << 2.675 << "2,68";
    QTest::newRow("negative half") << "0.00" << -2.675 << "-2,68";
    // No minus sign appears when the value rounds to zero.
    QTest::newRow("negative rounding to zero") << "0.00" << -0.001 << "0,00";
    // A comma ahead of the digits adds no separator to a two-digit integer part.
    QTest::newRow("three decimals") << ",0.000" << 20.34 << "20,340";
    // Box numbers.
    QTest::newRow("zero padded") << "00000000" << 1234.0 << "00001234";
    QTest::newRow("more digits than places") << "000" << 123456.0 << "123456";
    QTest::newRow("factory code") << "000" << 7.0 << "007";
    QTest::newRow("integer rounds") << "0" << 2.5 << "3";
    // With '#', a zero gives empty text, unlike '0'.
    QTest::newRow("hash drops zero") << "#" << 0.0 << "";
    QTest::newRow("hash digits") << "###" << 42.0 << "42";
    QTest::newRow("optional decimals") << "0.##" << 1.5 << "1,5";
    QTest::newRow("optional decimals gone") << "0.##" << 2.0 << "2";
    // Text in the picture.
    QTest::newRow("quoted prefix") << "'CX'000000" << 55.0 << "CX000055";
    QTest::newRow("double quoted suffix") << "0000\"-A\"" << 12.0 << "0012-A";
    QTest::newRow("literal in the digits") << "000-000" << 123456.0 << "123-456";
    // Digits fill from the right across the literal, so 12 becomes 000-012.
    QTest::newRow("literal with few digits") << "000-000" << 12.0 << "000-012";
    QTest::newRow("quoted semicolon") << "0';'0" << 12.0 << "1;2";
    // Sections.
    QTest::newRow("negative section") << "0.0;(0.0)" << -3.25 << "(3,3)";
    QTest::newRow("zero section") << "0.0;(0.0);'nada'" << 0.0 << "nada";
    // An empty negative section falls back to the first section with a minus sign.
    QTest::newRow("empty negative section") << "0.0;;x" << -1.0 << "-1,0";
    // An empty picture still prints the decimals with a comma.
    QTest::newRow("empty picture") << "" << 1.5 << "1,5";
}

void TestFormat::pictures() {
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(db::formatFloat(picture, value), text);
}

// The day and time of a date-time number, whole and by parts (the parts skip the local clock).
void TestFormat::dateTimeNumbers_data() {
    QTest::addColumn<double>("number");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // The whole part goes back one day and the .25 fraction adds 6 hours forward, giving 29 Dec at
    // 06:00 rather than 28 Dec at 18:00.
    QTest::newRow("before the epoch") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
    QTest::newRow("noon") << 45000.5 << QDateTime(QDate(2023, 3, 15), QTime(12, 0));
    // 1e-10 of a day is under a millisecond, so the value rounds up to midnight of day 2, which is
    // 1 Jan 1900.
    QTest::newRow("rounds to the next day")
        << 1.9999999999 << QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // The value rounds to -2, two whole days before the epoch.
    QTest::newRow("rounds to the day before")
        << -1.9999999999 << QDateTime(QDate(1899, 12, 28), QTime(0, 0));
    QTest::newRow("beyond any date") << 1e8 << QDateTime();
}

void TestFormat::dateTimeNumbers() {
    QFETCH(double, number);
    QFETCH(QDateTime, expected);
    QCOMPARE(db::fromDateTimeNumber(number), expected);
    // The separate date and millisecond results must agree with the whole conversion, including
    // the rows that round across midnight.
    QCOMPARE(db::dateOfDateTimeNumber(number), expected.date());
    QCOMPARE(db::msecsOfDateTimeNumber(number), expected.time().msecsSinceStartOfDay());
}

QTEST_APPLESS_MAIN(TestFormat)
#include "test_format.moc"
