// The plant's SQL dialect on the embedded engine: every statement runs through the translator
// and the engine exactly as the system's statements do. The table of statements runs on a
// PostgreSQL server too, through the translator's output for it: the results must be the same.

#include "db/datetime.h"
#include "db/engine/rows_text.h"
#include "db/engine/translator.h"
#include "plant_fixture.h"
#include "postgres_plant.h"

#include <QtTest>

using namespace db;
using namespace db::engine;

namespace {

// Runs the statements in one session; returns the last one's result as text, or
// "ERROR: <message>" for the first that fails.
QString runAll(Session& s, const QStringList& statements, const Bindings& bindings = {}) {
    // Holds only the latest statement's text: each successful statement overwrites it, so setup
    // statements leave no trace and a list with no statements returns an empty string.
    QString text;
    for (const QString& statement : statements) {
        try {
            // Every statement goes through select, including DDL, DML and blocks; for DML the text
            // is an affected-row count such as "rows affected: 1", as the table's expected values
            // show.
            text = rowsText(s.select(statement, bindings));
        } catch (const DatabaseError& e) {
            // Stops at the first failure, so the statements after it never run and the result is
            // that error, even when the failing one is a setup statement.
            return QStringLiteral("ERROR: ") + e.message();
        }
    }
    return text;
}

// The shared test table: id NUMBER(10) is a primary key with scale 0, descricao holds at most 40
// characters, peso is rounded to 3 decimals with 9 digits before the point, and data_producao is a
// DATE. The tables below rely on these limits.
const char* const kFixture =
    "CREATE TABLE korva_pcp.teste_caixa (id NUMBER(10) PRIMARY KEY, descricao VARCHAR2(40), "
    "peso NUMBER(12,3), data_producao DATE)";

} // namespace

// Each slot builds its own PlantFixture, so tables, sequences and package values made in one test
// are gone in the next; the _data slots fill QtTest's row tables for the slot of the same name.
class TestDialect : public QObject {
    Q_OBJECT

private slots:
    // Supplies lists of statements and the text expected from the last one; both statements and
    // statementsOnPostgres read it, so every row must hold on both engines.
    void statements_data();
    void statements();
    // Reuses the same rows, so a row added to statements_data also runs against the PostgreSQL
    // server.
    void statementsOnPostgres_data() { statements_data(); }
    void statementsOnPostgres();
    void quotedSystemTextsRunUnchanged();
    void sysdateIsServerTimeInSeconds();
    void sequences();
    void blocksAreAtomic();
    void blockExceptionHandler();
    void blocksHaveTheServersMeaning_data();
    void blocksHaveTheServersMeaning();
    void sequenceValuesOutliveRollbacks();
    void unsupportedIsRefusedClearly_data();
    void unsupportedIsRefusedClearly();
    void errorsNameObjectsAsWritten_data();
    void errorsNameObjectsAsWritten();
    void scalarSubqueryWithTwoRowsFails();
    void emptyTextParameterIsNull();
    void boundValuesMeetTheColumns();
    void dateColumnsAreTyped();
    void setRoleChecksPassword();
    void scriptSplitting();
};

// Expected texts are a tab-separated heading line, then one line per row with NULL shown as an
// empty cell, or "ERROR: " followed by the first failing statement's message.
void TestDialect::statements_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("expected");

    // The expected text is read as UTF-8 so rows with accented letters compare correctly.
    auto row = [](const char* name, QStringList statements, const char* expected) {
        QTest::newRow(name) << statements << QString::fromUtf8(expected);
    };
    const QString fixture = QString::fromLatin1(kFixture);
    // Three rows with ids 1, 2, 3 and weights 10, 2.5 and NULL; the sort rows depend on this
    // spread, e.g. ascending by peso gives 2, 1, 3.
    const QString rows = QStringLiteral(
        "INSERT INTO korva_pcp.teste_caixa (id, descricao, peso) VALUES (1, 'Caixa A', 10)");
    const QString rows2 = QStringLiteral(
        "INSERT INTO korva_pcp.teste_caixa (id, descricao, peso) VALUES (2, NULL, 2.5)");
    const QString rows3 = QStringLiteral(
        "INSERT INTO korva_pcp.teste_caixa (id, descricao, peso) VALUES (3, 'caixa b', NULL)");

    // 10/4 must give 2.5 where integer division would give 2, and 7/7 prints as a whole 1 with no
    // decimals.
    row("division never truncates", {"SELECT 10/4 X, 7/7 Y FROM DUAL"}, "X\tY\n2.5\t1\n");
    row("division by zero", {"SELECT 1/0 X FROM DUAL"},
        "ERROR: ORA-01476: divisor is equal to zero");
    // NULL acts as an empty text inside ||, so 'a' || NULL || 'b' is 'ab' rather than NULL.
    row("concatenation treats NULL as empty", {"SELECT 'a' || NULL || 'b' X FROM DUAL"}, "X\nab\n");
    // Both operands empty or NULL leaves NULL, shown as an empty cell.
    row("concatenation of NULLs is NULL", {"SELECT NULL || '' X FROM DUAL"}, "X\n\n");
    // Evaluated left to right at one level: (1 + 2) || 'x' gives '3x'; if || bound tighter, 1 + (2
    // || 'x') would be an invalid number.
    row("|| and + share a precedence level", {"SELECT 1 + 2 || 'x' X FROM DUAL"}, "X\n3x\n");
    // 2 * 3 is worked out first, then 'n' || 6 gives 'n6'.
    row("* binds tighter than ||", {"SELECT 'n' || 2 * 3 X FROM DUAL"}, "X\nn6\n");
    // A number turned into text uses a comma as its decimal character and drops the leading zero,
    // so 0.5 becomes ',5' and the result is 'p,5'.
    row("number in concatenation", {"SELECT 'p' || 0.5 X FROM DUAL"}, "X\np,5\n");
    // The literal '' is NULL, so NVL falls through to 'vazio'.
    row("empty text literal is NULL", {"SELECT NVL('', 'vazio') X FROM DUAL"}, "X\nvazio\n");
    // The row stored with '' is counted by IS NULL; only that one row exists, so the count is 1.
    row("empty text stored is NULL",
        {fixture, "INSERT INTO korva_pcp.teste_caixa (id, descricao) VALUES (9, '')",
         "SELECT COUNT(*) N FROM korva_pcp.teste_caixa WHERE descricao IS NULL"},
        "N\n1\n");
    // 'caixa b' (id 3) starts with a lower-case c and does not match 'Caixa%', leaving only id 1.
    row("LIKE is case sensitive",
        {fixture, rows, rows3,
         "SELECT id FROM korva_pcp.teste_caixa WHERE descricao LIKE 'Caixa%'"},
        "ID\n1\n");
    // A: '*' is an ordinary character, so '*BDE*LANGUAGE' matches '*BDE*%'. B: 'XBDEY' fails
    // because '*' is no wildcard. C: '_' stands for exactly one character, so 'ab' matches 'a_'.
    row("LIKE takes * literally and _ as one character",
        {"SELECT CASE WHEN '*BDE*LANGUAGE' LIKE '*BDE*%' THEN 1 ELSE 0 END A, "
         "CASE WHEN 'XBDEY' LIKE '*BDE*%' THEN 1 ELSE 0 END B, "
         "CASE WHEN 'ab' LIKE 'a_' THEN 1 ELSE 0 END C FROM DUAL"},
        "A\tB\tC\n1\t0\t1\n");
    // DECODE counts a NULL search value as equal to a NULL expression, which = would not.
    row("DECODE matches NULL with NULL",
        {"SELECT DECODE(NULL, NULL, 'igual', 'diferente') X FROM DUAL"}, "X\nigual\n");
    // Only the chosen result is evaluated, so the 10 / 0 and 1 / 0 branches never raise. A picks 5
    // and B picks 7. C falls to the default 10 / 3, printed to 15 significant digits. D has no
    // match and no default, so it is NULL (empty).
    row("DECODE computes only the result it returns",
        {"SELECT DECODE(0, 0, 5, 10 / 0) A, DECODE(2, 0, 10 / 0, 2, 7, 8) B, "
         "DECODE(3, 0, 10 / 0, 10 / 3) C, DECODE(4, 0, 1 / 0, 2, 1 / 0) D FROM DUAL"},
        "A\tB\tC\tD\n5\t7\t3.33333333333333\t\n");
    // A: the first result 'um' is text, so 2 comes back as text '2' and || 'x' gives '2x'. B: the
    // first result 10 is a number, so '30' becomes 30 and + 1 gives 31. C: '01' compared with the
    // number 1 matches, giving 'numero'.
    row("DECODE results take the first result's kind",
        {"SELECT DECODE(2, 1, 'um', 2) || 'x' A, DECODE(3, 1, 10, 2, 20, '30') + 1 B, "
         "DECODE('01', 1, 'numero', 'texto') C FROM DUAL"},
        "A\tB\tC\n2x\t31\tnumero\n");
    // A format without a sign element still keeps one leading blank for the sign, then 1234 is
    // zero-padded to nine digits: ' 000001234'.
    row("TO_CHAR keeps the sign position", {"SELECT TO_CHAR(1234, '000000000') X FROM DUAL"},
        "X\n 000001234\n");
    // The NLS argument ',.' makes D a comma; 9990 prints 1234 and 00 gives two decimals, after the
    // blank for the sign: ' 1234,50'.
    row("TO_CHAR with NLS numeric characters",
        {"SELECT TO_CHAR(1234.5, '9990D00', 'NLS_NUMERIC_CHARACTERS='',.''') X FROM DUAL"},
        "X\n 1234,50\n");
    // A start position of 0 acts as 1, so two characters from the start give 'ab'.
    row("SUBSTR from position 0", {"SELECT SUBSTR('abcdef', 0, 2) X FROM DUAL"}, "X\nab\n");
    // Upper-casing must cover accented letters as well as plain ones.
    row("UPPER of accented letters", {"SELECT UPPER('ação é') X FROM DUAL"}, "X\nAÇÃO É\n");
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. ROUND(1.005, 2) must give 1.01,
    // which needs the exact decimal 1.005, since a double holding it lies just below.
    row("ROUND halves away from zero",
        {"SELECT ROUND(2.5) A, ROUND(-2.5) B, ROUND(1.005, 2) C FROM DUAL"},
        "A\tB\tC\n3\t-3\t1.01\n");
    // TRUNC drops 18:30 to midnight on 31/01, and + 1 adds one whole day, giving 01/02/2024 00:00.
    // Subtracting two dates gives days: 10/03 minus 01/03 is 9.
    row("TRUNC of a date and date arithmetic",
        {"SELECT TO_CHAR(TRUNC(TO_DATE('31/01/2024 18:30', 'DD/MM/YYYY HH24:MI')) + 1, 'DD/MM/YYYY "
         "HH24:MI') X, "
         "TO_DATE('10/03/2024', 'DD/MM/YYYY') - TO_DATE('01/03/2024', 'DD/MM/YYYY') D FROM DUAL"},
        "X\tD\n01/02/2024 00:00\t9\n");
    // MOD keeps the dividend's sign: MOD(-7, 3) is -1. LEAST on texts compares them as text,
    // giving 'a'.
    row("GREATEST LEAST MOD",
        {"SELECT GREATEST(3, 7, 5) G, LEAST('b', 'a') L, MOD(-7, 3) M FROM DUAL"},
        "G\tL\tM\n7\ta\t-1\n");
    // Ascending by peso: 2.5 (id 2), 10 (id 1), then NULL (id 3) last.
    row("nulls sort last ascending",
        {fixture, rows, rows2, rows3, "SELECT id FROM korva_pcp.teste_caixa ORDER BY peso"},
        "ID\n2\n1\n3\n");
    // Descending puts NULL (id 3) first, then 10 (id 1) and 2.5 (id 2).
    row("nulls sort first descending",
        {fixture, rows, rows2, rows3, "SELECT id FROM korva_pcp.teste_caixa ORDER BY peso DESC"},
        "ID\n3\n1\n2\n");
    // Numbering by id descending gives id 3 → 1, id 2 → 2, id 1 → 3; minus 1 gives 0, 1, 2, and
    // the outer ORDER BY lists them by id.
    row("ROW_NUMBER in place of ROWNUM",
        {fixture, rows, rows2, rows3,
         "SELECT id, ROW_NUMBER() OVER (ORDER BY id DESC) - 1 INDICE FROM korva_pcp.teste_caixa "
         "ORDER BY id"},
        "ID\tINDICE\n1\t2\n2\t1\n3\t0\n");
    // DELETE may omit FROM; one of the two rows matches, and the DML result text reports the
    // count.
    row("DELETE without FROM", {fixture, rows, rows2, "delete korva_pcp.teste_caixa where id = 1"},
        "rows affected: 1\n");
    // a.id + 1 finds id 2 for id 1, but id 2 looks for id 3, which is missing, so OUTRO is empty
    // on that row.
    row("ANSI outer join keeps unmatched rows",
        {fixture, rows, rows2,
         "SELECT a.id, b.id outro FROM korva_pcp.teste_caixa a LEFT JOIN korva_pcp.teste_caixa b "
         "ON b.id = a.id + 1 ORDER BY a.id"},
        "ID\tOUTRO\n1\t2\n2\t\n");
    // 0.1 + 0.2 prints 0.3, not the binary sum's longer tail.
    row("sums come back as the decimals they stand for", {"SELECT 0.1 + 0.2 X FROM DUAL"},
        "X\n0.3\n");
    // The heading line shows each alias as written, three times X1.
    row("repeated column names are numbered", {"SELECT 1 X1, 2 X1, 3 X1 FROM DUAL"},
        "X1\tX1\tX1\n1\t2\t3\n");
    // Without an alias, the heading is the expression in upper case with the blank after the comma
    // removed.
    row("unqualified heading of an expression", {"SELECT nvl(NULL, 1) FROM DUAL"},
        "NVL(NULL,1)\n1\n");
    // The ORDER BY alias applies to the combined result of the UNION.
    row("union with order by alias", {"SELECT 2 N FROM DUAL UNION SELECT 1 N FROM DUAL ORDER BY N"},
        "N\n1\n2\n");
    // Only id 1 has peso above 5 (10 against 2.5), and EXISTS on DUAL always holds.
    row("IN with a subquery and EXISTS",
        {fixture, rows, rows2,
         "SELECT id FROM korva_pcp.teste_caixa t WHERE id IN (SELECT id FROM korva_pcp.teste_caixa "
         "WHERE peso > 5) "
         "AND EXISTS (SELECT 1 FROM DUAL)"},
        "ID\n1\n");
    // A quoted upper-case name matches a column declared unquoted, and Upper(...) LIKE '%A%' keeps
    // 'Caixa A'.
    row("quoted identifiers match upper-case columns",
        {fixture, rows,
         "SELECT \"DESCRICAO\" FROM korva_pcp.teste_caixa WHERE Upper(\"DESCRICAO\") LIKE '%A%'"},
        "DESCRICAO\nCaixa A\n");
    // A quoted mixed-case name is matched exactly, so "Descricao" finds no column and the error
    // quotes it as written.
    row("quoted identifier that is no column fails",
        {fixture, "SELECT \"Descricao\" FROM korva_pcp.teste_caixa"},
        "ERROR: ORA-00904: \"Descricao\": invalid identifier");
    // A function name outside the dialect is reported as an invalid identifier, in upper case.
    row("unknown function is refused", {"SELECT RANDOM() FROM DUAL"},
        "ERROR: ORA-00904: \"RANDOM\": invalid identifier");

    // DUAL has exactly one column, DUMMY, holding 'X'.
    row("all of DUAL", {"SELECT * FROM DUAL"}, "DUMMY\nX\n");
    // An alias on DUAL allows d.*, which repeats the same single column.
    row("the column of DUAL", {"SELECT dummy, d.* FROM DUAL d"}, "DUMMY\tDUMMY\nX\tX\n");
    // Long chains of one operator (search conditions, sums of many columns) are written flat.
    auto chain = [](const char* term, const char* op, int terms) {
        QStringList parts;
        for (int k = 0; k < terms; ++k)
            parts.append(QString::fromLatin1(term));
        return parts.join(QLatin1Char(' ') + QString::fromLatin1(op) + QLatin1Char(' '));
    };
    // 500 true conditions joined by AND must still yield the one DUAL row.
    QTest::newRow("500-term AND chain")
        << QStringList{QStringLiteral("SELECT 1 X FROM DUAL WHERE ") + chain("1 = 1", "AND", 500)}
        << "X\n1\n";
    // 499 false terms and a final true one: the OR chain is true, so the row is returned.
    QTest::newRow("500-term OR chain")
        << QStringList{QStringLiteral("SELECT 1 X FROM DUAL WHERE ") + chain("1 = 0", "OR", 499) +
                       " OR 2 = 2"}
        << "X\n1\n";
    // 500 ones summed give 500.
    QTest::newRow("500-term + chain")
        << QStringList{QStringLiteral("SELECT ") + chain("1", "+", 500) + " X FROM DUAL"}
        << "X\n500\n";
    // Left to right, 2 minus 499 further 2s is 2 - 998 = -996, and the whole chain is finished
    // before || appends 'x'.
    QTest::newRow("500-term - chain before a concatenation")
        << QStringList{QStringLiteral("SELECT ") + chain("2", "-", 500) + " || 'x' X FROM DUAL"}
        << "X\n-996x\n";
    // 500 factors of 1 give 1.
    QTest::newRow("500-term * chain")
        << QStringList{QStringLiteral("SELECT ") + chain("1", "*", 500) + " X FROM DUAL"}
        << "X\n1\n";
    // 500 one-letter texts joined give a 500-character run of 'a'.
    QTest::newRow("500-term || chain")
        << QStringList{QStringLiteral("SELECT ") + chain("'a'", "||", 500) + " X FROM DUAL"}
        << QStringLiteral("X\n") + QString(500, QLatin1Char('a')) + QLatin1Char('\n');
    // Grouped as (1 = 0 AND 1 = 1) OR (2 = 2 AND 3 = 3): false OR true, so the row is returned.
    QTest::newRow("AND binds tighter than OR in a flat chain")
        << QStringList{"SELECT 1 X FROM DUAL WHERE 1 = 0 AND 1 = 1 OR 2 = 2 AND 3 = 3"} << "X\n1\n";
    // Left to right: 10 - 2 = 8, 8 - 3 = 5, 5 + 1 = 6; grouping from the right would give 10 - (2
    // - (3 + 1)) = 12.
    QTest::newRow("minus chains keep their order")
        << QStringList{"SELECT 10 - 2 - 3 + 1 X FROM DUAL"} << "X\n6\n";

    // Declared lengths and precisions, as the server enforces them.
    const QString numbers = QStringLiteral(
        "CREATE TABLE korva_pcp.teste_numero (n NUMBER(2), c NUMBER(5,-2), f NUMBER(3,5), "
        "i INTEGER)");
    // The description part is fine; the failure comes from '%2' given to the numeric peso column.
    row("percent signs in a checked text",
        {fixture,
         "INSERT INTO korva_pcp.teste_caixa (id, descricao, peso) VALUES (1, 'a' || '%2%3', '%2')"},
        "ERROR: ORA-01722: invalid number");
    // Percent signs in a text column are stored untouched: 'a' || '%2%3' reads back as a%2%3.
    row("percent signs stored as written",
        {fixture, "INSERT INTO korva_pcp.teste_caixa (id, descricao) VALUES (1, 'a' || '%2%3')",
         "SELECT descricao FROM korva_pcp.teste_caixa"},
        "DESCRICAO\na%2%3\n");
    // The literal has 42 characters against the limit of 40; the message gives both counts and the
    // qualified column.
    row("text longer than its column",
        {fixture, "INSERT INTO korva_pcp.teste_caixa (id, descricao) VALUES (1, "
                  "'123456789012345678901234567890123456789012')"},
        "ERROR: ORA-12899: value too large for column \"KORVA_PCP\".\"TESTE_CAIXA\".\"DESCRICAO\" "
        "(actual: 42, maximum: 40)");
    // 40 copies of a two-byte character still fit a 40-character column, and LENGTH reports 40.
    row("characters are counted, not bytes",
        {fixture,
         "INSERT INTO korva_pcp.teste_caixa (id, descricao) VALUES (1, RPAD('ç', 40, 'ç'))",
         "SELECT LENGTH(descricao) N FROM korva_pcp.teste_caixa"},
        "N\n40\n");
    // One more character, 41, is over the limit even though only characters are counted.
    row("accented text one character too long",
        {fixture,
         "INSERT INTO korva_pcp.teste_caixa (id, descricao) VALUES (1, RPAD('ç', 41, 'ç'))"},
        "ERROR: ORA-12899: value too large for column \"KORVA_PCP\".\"TESTE_CAIXA\".\"DESCRICAO\" "
        "(actual: 41, maximum: 40)");
    // Row 1's 'Caixa A' is 7 characters; with 40 more, the updated value would be 47.
    row("text too long in an update",
        {fixture, rows,
         "UPDATE korva_pcp.teste_caixa SET descricao = descricao || RPAD('x', 40, 'x')"},
        "ERROR: ORA-12899: value too large for column \"KORVA_PCP\".\"TESTE_CAIXA\".\"DESCRICAO\" "
        "(actual: 47, maximum: 40)");
    // Scale 3: 1.23456 rounds to 1.235, and -0.0005 rounds away from zero to -0.001.
    row("number rounded to the column's scale",
        {fixture, "INSERT INTO korva_pcp.teste_caixa (id, peso) VALUES (1, 1.23456)",
         "INSERT INTO korva_pcp.teste_caixa (id, peso) VALUES (2, -0.0005)",
         "SELECT peso FROM korva_pcp.teste_caixa ORDER BY id"},
        "PESO\n1.235\n-0.001\n");
    // The id column has scale 0, so 2.5 is stored as 3.
    row("number without scale rounded to a whole number",
        {fixture, "INSERT INTO korva_pcp.teste_caixa (id) VALUES (2.5)",
         "SELECT id FROM korva_pcp.teste_caixa"},
        "ID\n3\n");
    // NUMBER(2) holds at most two digits; 123 needs three.
    row("number too large for its precision",
        {numbers, "INSERT INTO korva_pcp.teste_numero (n) VALUES (123)"},
        "ERROR: ORA-01438: value larger than specified precision allowed for this column");
    // 99.5 rounds to 100 for scale 0, which needs three digits and so fails.
    row("rounding that reaches the next digit is too large",
        {numbers, "INSERT INTO korva_pcp.teste_numero (n) VALUES (99.5)"},
        "ERROR: ORA-01438: value larger than specified precision allowed for this column");
    // n: -99.4 rounds to -99. c NUMBER(5,-2): 9999949 rounds to hundreds, 9999900, leaving five
    // digits. f NUMBER(3,5): 0.00123456 rounds to 0.00123, three significant digits. i INTEGER:
    // 7.5 rounds to 8.
    row("largest values of a precision fit",
        {numbers,
         "INSERT INTO korva_pcp.teste_numero (n, c, f, i) VALUES (-99.4, 9999949, 0.00123456, 7.5)",
         "SELECT n, c, f, i FROM korva_pcp.teste_numero"},
        "N\tC\tF\tI\n-99\t9999900\t0.00123\t8\n");
    // 9999950 rounds to hundreds as 10000000, six digits before the two dropped places, one more
    // than 5 allows.
    row("negative scale too large",
        {numbers, "INSERT INTO korva_pcp.teste_numero (c) VALUES (9999950)"},
        "ERROR: ORA-01438: value larger than specified precision allowed for this column");
    // NUMBER(3,5) allows at most three digits in the five decimal places, up to 0.00999; 0.01
    // exceeds it.
    row("scale beyond the precision",
        {numbers, "INSERT INTO korva_pcp.teste_numero (f) VALUES (0.01)"},
        "ERROR: ORA-01438: value larger than specified precision allowed for this column");
    // Row 1's weight 10 times 1e9 is 1e10, eleven whole digits where NUMBER(12,3) leaves nine.
    row("number too large in an update",
        {fixture, rows, "UPDATE korva_pcp.teste_caixa SET peso = peso * 1000000000"},
        "ERROR: ORA-01438: value larger than specified precision allowed for this column");
    // INSERT ... SELECT rounds like VALUES: 1.23456 becomes 1.235 and 2.0005 becomes 2.001. The
    // second insert has no column list and fills the columns in table order.
    row("rows of a query stored as the columns declare",
        {fixture,
         "INSERT INTO korva_pcp.teste_caixa (id, descricao, peso) SELECT 1, 'a', 1.23456 FROM DUAL",
         "INSERT INTO korva_pcp.teste_caixa SELECT 2, 'b', 2.0005, NULL FROM DUAL",
         "SELECT id, peso FROM korva_pcp.teste_caixa ORDER BY id"},
        "ID\tPESO\n1\t1.235\n2\t2.001\n");
    // A query row that is over the limit fails like a literal: 41 against 40.
    row("rows of a query too large for a column",
        {fixture, "INSERT INTO korva_pcp.teste_caixa (id, descricao) SELECT 1, RPAD('x', 41, 'x') "
                  "FROM DUAL"},
        "ERROR: ORA-12899: value too large for column \"KORVA_PCP\".\"TESTE_CAIXA\".\"DESCRICAO\" "
        "(actual: 41, maximum: 40)");
    // The correlated subquery gives 10 + 0.0004 = 10.0004, which rounds to 10 at scale 3, and sets
    // 'z' in the same step.
    row("columns set from a subquery are rounded",
        {fixture, rows,
         "UPDATE korva_pcp.teste_caixa t SET (peso, descricao) = (SELECT t.peso + 0.0004, 'z' FROM "
         "DUAL)",
         "SELECT peso, descricao FROM korva_pcp.teste_caixa"},
        "PESO\tDESCRICAO\n10\tz\n");
    // Text with the decimal comma is turned into the number 20.8 when stored in peso.
    row("text stored into a number with the decimal comma",
        {fixture, "INSERT INTO korva_pcp.teste_caixa (id, peso) VALUES (1, '20,8')",
         "SELECT peso FROM korva_pcp.teste_caixa"},
        "PESO\n20.8\n");
    // The text carries a time after the date, which the session's date format does not cover, so
    // storing it fails.
    row("text with a time stored into a date under DD/MM/RRRR",
        {fixture,
         "INSERT INTO korva_pcp.teste_caixa (id, data_producao) VALUES (1, '15/12/2026 10:30')"},
        "ERROR: ORA-01830: date format picture ends before converting entire input string");

    // Numbers and dates beyond the server's are refused with its errors.
    row("literal beyond the numbers", {"SELECT SYSDATE + 1e300 X FROM DUAL"},
        "ERROR: ORA-01426: numeric overflow");
    // 1e100 * 1e100 = 1e200 is beyond the server's number range and must raise an overflow.
    row("product beyond the numbers", {"SELECT 1e100 * 1e100 X FROM DUAL"},
        "ERROR: ORA-01426: numeric overflow");
    // The product runs past a double's range; the result must still be the server's overflow
    // error, not an infinite value.
    row("product beyond a double", {"SELECT 1e125 * 1e125 * 1e125 X FROM DUAL"},
        "ERROR: ORA-01426: numeric overflow");
    // 1e7 days is over 27,000 years, which pushes the date past year 9999.
    row("date past the year 9999", {"SELECT SYSDATE + 1e7 X FROM DUAL"},
        "ERROR: ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // Going through TO_CHAR raises the same year-range error as showing the date directly.
    row("date past the year 9999 in a function",
        {"SELECT TO_CHAR(SYSDATE + 1e7, 'YYYY') X FROM DUAL"},
        "ERROR: ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // Storing such a date raises the same error.
    row("date past the year 9999 stored",
        {fixture,
         "INSERT INTO korva_pcp.teste_caixa (id, data_producao) VALUES (1, SYSDATE + 1e7)"},
        "ERROR: ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // A NUMBER column with no declared precision still refuses an overflowing value.
    row("number beyond the numbers stored",
        {"CREATE TABLE korva_pcp.teste_grande (n NUMBER)",
         "INSERT INTO korva_pcp.teste_grande (n) VALUES (1e100 * 1e100)"},
        "ERROR: ORA-01426: numeric overflow");

    // Triggers that fill in values of the row being written.
    const QString filled = QStringLiteral(
        "CREATE TABLE korva_pcp.teste_gatilho (a NUMBER(3), b NUMBER, c VARCHAR2(5))");
    // The first insert has a NULL, so the trigger fires: :new.a := 5.4 is rounded at once to a's
    // scale 0, giving 5, then b becomes 5 + 10 = 15. The second insert has a = 1, so WHEN skips
    // the trigger and the row stays 1, 1.
    row("trigger assigns values of the new row in order",
        {filled,
         "CREATE TRIGGER korva_pcp.tg_teste BEFORE INSERT ON korva_pcp.teste_gatilho FOR EACH ROW "
         "WHEN (new.a IS NULL) BEGIN :new.a := 5.4; :new.b := :new.a + :new.b; END;",
         "INSERT INTO korva_pcp.teste_gatilho (b) VALUES (10)",
         "INSERT INTO korva_pcp.teste_gatilho (a, b) VALUES (1, 1)",
         "SELECT a, b FROM korva_pcp.teste_gatilho ORDER BY a"},
        "A\tB\n1\t1\n5\t15\n");
    // Values assigned in a trigger are checked against the column: 'longo demais' is 12 characters
    // against 5.
    row("trigger value too long for its column",
        {filled,
         "CREATE TRIGGER korva_pcp.tg_teste BEFORE INSERT ON korva_pcp.teste_gatilho FOR EACH ROW "
         "BEGIN :new.c := 'longo demais'; END;",
         "INSERT INTO korva_pcp.teste_gatilho (a) VALUES (1)"},
        "ERROR: ORA-12899: value too large for column \"KORVA_PCP\".\"TESTE_GATILHO\".\"C\" "
        "(actual: 12, maximum: 5)");
    // Assigning :new in an AFTER trigger is refused when the trigger is created, so no insert is
    // needed.
    row("new values cannot change after the row is written",
        {filled,
         "CREATE TRIGGER korva_pcp.tg_teste AFTER INSERT ON korva_pcp.teste_gatilho FOR EACH ROW "
         "BEGIN :new.a := 1; END;"},
        "ERROR: ORA-04084: cannot change NEW values for this trigger type");

    // A text compared with a number or a date is converted as the server converts it.
    const QString dated =
        QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, peso, data_producao) VALUES "
                       "(1, 20.8, TO_DATE('15/12/2026', 'DD/MM/YYYY'))");
    const QString dated2 =
        QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, peso, data_producao) VALUES "
                       "(2, 3, TO_DATE('16/12/2026', 'DD/MM/YYYY'))");
    // '20,8' becomes the number 20.8 and matches only id 1.
    row("number equal to a text with the decimal comma",
        {fixture, dated, dated2, "SELECT id FROM korva_pcp.teste_caixa WHERE peso = '20,8'"},
        "ID\n1\n");
    // With the text on the left, '3' is still turned into a number and matches id 2.
    row("text on the left of the comparison",
        {fixture, dated, dated2, "SELECT id FROM korva_pcp.teste_caixa WHERE '3' = peso"},
        "ID\n2\n");
    // The text is read in the session's date format as midnight of 15/12/2026, which equals id 1's
    // date.
    row("date equal to a text in the session's format",
        {fixture, dated, dated2,
         "SELECT id FROM korva_pcp.teste_caixa WHERE data_producao = '15/12/2026'"},
        "ID\n1\n");
    // Only id 2 (16/12) is later than 15/12.
    row("date ordered against a text",
        {fixture, dated, dated2,
         "SELECT id FROM korva_pcp.teste_caixa WHERE data_producao > '15/12/2026'"},
        "ID\n2\n");
    // '20,8' matches id 1, while '7' matches no weight.
    row("number in a list of texts",
        {fixture, dated, dated2,
         "SELECT id FROM korva_pcp.teste_caixa WHERE peso IN ('20,8', '7') ORDER BY id"},
        "ID\n1\n");
    // '2,5' becomes 2.5 and is found in the list.
    row("text in a list of numbers", {"SELECT 1 X FROM DUAL WHERE '2,5' IN (2.5, 3)"}, "X\n1\n");
    // id 2's weight 3 lies between 2.5 and 3.5 and is excluded; id 1's 20.8 lies outside and is
    // kept.
    row("number between texts",
        {fixture, dated, dated2,
         "SELECT id FROM korva_pcp.teste_caixa WHERE peso NOT BETWEEN '2,5' AND '3,5'"},
        "ID\n1\n");
    // Only 16/12 falls between the two text dates.
    row("date between texts",
        {fixture, dated, dated2,
         "SELECT id FROM korva_pcp.teste_caixa WHERE data_producao BETWEEN '16/12/2026' AND "
         "'31/12/2026'"},
        "ID\n2\n");
    // The derived column DOBRO is 20.8 * 2 = 41.6 for id 1, and '41,6' is turned into the same
    // number.
    row("computed column of a query compared with a text",
        {fixture, dated, dated2,
         "SELECT * FROM (SELECT id, peso * 2 DOBRO FROM korva_pcp.teste_caixa) WHERE DOBRO = "
         "'41,6'"},
        "ID\tDOBRO\n1\t41.6\n");
    // 'vinte' cannot be read as a number, so the comparison fails instead of being false.
    row("number compared with a text that is no number",
        {fixture, dated, "SELECT id FROM korva_pcp.teste_caixa WHERE peso = 'vinte'"},
        "ERROR: ORA-01722: invalid number");
    // 'amanhã' has no digits where the date format expects them.
    row("date compared with a text that is no date",
        {fixture, dated, "SELECT id FROM korva_pcp.teste_caixa WHERE data_producao = 'amanhã'"},
        "ERROR: ORA-01858: a non-numeric character was found where a numeric was expected");
    // A time after the date is left over once the format ends.
    row("date compared with a text with a time",
        {fixture, dated,
         "SELECT id FROM korva_pcp.teste_caixa WHERE data_producao = '15/12/2026 10:00'"},
        "ERROR: ORA-01830: date format picture ends before converting entire input string");
    // '-' separators and the trailing 'x' do not fit the format, which gives the same error as
    // extra input.
    row("date compared with a text that does not match the format",
        {fixture, dated,
         "SELECT id FROM korva_pcp.teste_caixa WHERE data_producao = '15-12-2026x'"},
        "ERROR: ORA-01830: date format picture ends before converting entire input string");
}

// Each row gets a fresh plant, so every row that needs the test table creates it in its own
// statement list.
void TestDialect::statements() {
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);
    PlantFixture plant;
    QCOMPARE(runAll(plant.session(), statements), expected);
}

// Same rows against the server: each statement is handed to plant.run and its result or first
// error is turned into text, as runAll does for the engine.
void TestDialect::statementsOnPostgres() {
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);
    PostgresPlantFixture plant;
    QString text;
    // std::as_const keeps the range loop from detaching the shared QStringList.
    for (const QString& statement : std::as_const(statements)) {
        try {
            text = rowsText(plant.run(statement));
        } catch (const DatabaseError& e) {
            text = QStringLiteral("ERROR: ") + e.message();
            // Stops at the first failure, so the texts match the engine's "ERROR:" rule.
            break;
        }
    }
    QCOMPARE(text, expected);
}

// Runs statements in the forms the system sends them: lower case, leading blanks, lines joined
// with no separator, bind names in either case.
void TestDialect::quotedSystemTextsRunUnchanged() {
    PlantFixture plant;
    Session& s = plant.session();
    // Two of the three names start with '*BDE*'; 'OUTRO' must not match the literal '*' pattern.
    s.exec(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES "
                          "('*BDE*LANGUAGE', '3', 2)"));
    s.exec(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES "
                          "('*BDE*DEFAULT COMPANY', '1', 1)"));
    s.exec(QStringLiteral(
        "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ('OUTRO', 'x', 0)"));
    // Ordered by n_value, so row 0 is the one with 1, '*BDE*DEFAULT COMPANY'.
    const Rows session = s.select(QStringLiteral(
        "select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    QCOMPARE(session.rows.size(), 2);
    // Column headings come back upper case, so NAME is looked up that way.
    const int name = session.columns.indexOf(QStringLiteral("NAME"));
    QVERIFY(name >= 0);
    QCOMPARE(session.value(0, name).toString(), QStringLiteral("*BDE*DEFAULT COMPANY"));
    // exec returns the affected-row count: the two '*BDE*' rows, leaving 'OUTRO'.
    QCOMPARE(s.exec(QStringLiteral("delete korva.korva_session where name like '*BDE*%'")), 2);

    // The session user is reported in upper case under the quoted heading USER.
    QCOMPARE(rowsText(s.select(QStringLiteral("select user \"USER\" from dual"))),
             QStringLiteral("USER\nKORVA\n"));
    // Whatever value the sequence has reached, two draws in a row must differ by 1; the leading
    // blank must be accepted.
    const Rows first = s.select(QStringLiteral(
        " select korva_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    const Rows second = s.select(QStringLiteral(
        " select korva_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    // The alias is returned upper case as the heading.
    QCOMPARE(first.columns, QStringList{QStringLiteral("ID_PRODUCAO_AUTOMATICA")});
    QCOMPARE(second.value(0, 0).toLongLong(), first.value(0, 0).toLongLong() + 1);

    // A block that only calls a procedure runs as a statement.
    s.exec(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    // The bind name 'empresa' matches :empresa; the value set here is kept in the session and read
    // back below as 7.
    s.exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
           {{QStringLiteral("empresa"), 7}});
    QCOMPARE(
        rowsText(s.select(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"))),
        QStringLiteral("EMPRESA\n7\n"));
    // The shared routines' three-line block, blanks and all.
    s.exec(
        QStringLiteral(
            " begin \n   korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); \n end; "),
        {{QStringLiteral("ID_LAYOUT_EXP"), 1.0}});
    // The error dialog's statements: lines joined without separators.
    QVERIFY(!s.scalar(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                      {{QStringLiteral("1"), QStringLiteral("UNIQUE constraint failed: X")}})
                 .isNull());
    // 'BEGIN' is followed by blanks, but ';END;' has none; the semicolon alone must end the call.
    s.exec(QStringLiteral("BEGIN") +
           QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
           QStringLiteral("END;"));
    // Two calls and a DELETE with no FROM in one joined block; the count below must then be 0.
    s.exec(QStringLiteral("BEGIN") +
           QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
           QStringLiteral("  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
           QStringLiteral("END;"));
    // The DELETE inside the block leaves the table empty.
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"))
            .toInt(),
        0);
}

// The quoted alias keeps its mixed case "Data", the cell is typed DateTime, and fromDateTimeNumber
// turns the stored number back into a QDateTime.
void TestDialect::sysdateIsServerTimeInSeconds() {
    PlantFixture plant;
    const Rows rows = plant.session().select(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    QCOMPARE(rows.columns, QStringList{QStringLiteral("Data")});
    QCOMPARE(rows.types.first(), FieldType::DateTime);
    const QDateTime server = fromDateTimeNumber(rows.value(0, 0).toDouble());
    // No milliseconds: SYSDATE carries whole seconds only.
    QCOMPARE(server.time().msec(), 0);
    // Allows 2 seconds between the engine's clock and the test's.
    QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) <= 2);

    // An offset of 0.125 day is 3 hours, so SYSDATE must read about 3 * 3600 seconds ahead of
    // local time.
    setClockOffset(plant.session(), 0.125);
    const QDateTime ahead = fromDateTimeNumber(
        plant.session().scalar(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDouble());
    QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(ahead) - 3 * 3600) <= 2);
}

// Starting at 100 with step 5, the first draw gives 100 and the second 105; sequence names match
// in any case, and CURRVAL repeats the last draw without drawing again.
void TestDialect::sequences() {
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QStringLiteral("CREATE SEQUENCE korva_pcp.sq_teste START WITH 100 INCREMENT BY 5"));
    QCOMPARE(s.scalar(QStringLiteral("SELECT korva_pcp.sq_teste.NEXTVAL FROM DUAL")).toLongLong(),
             100);
    QCOMPARE(s.scalar(QStringLiteral("SELECT KORVA_PCP.SQ_TESTE.nextval FROM DUAL")).toLongLong(),
             105);
    QCOMPARE(s.scalar(QStringLiteral("SELECT korva_pcp.sq_teste.currval FROM DUAL")).toLongLong(),
             105);
    // Creating a sequence that already exists must fail.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             s.exec(QStringLiteral("CREATE SEQUENCE korva_pcp.sq_teste")));
    // A sequence that does not exist must fail with ORA-02289.
    try {
        s.scalar(QStringLiteral("SELECT korva_pcp.sq_nao_existe.NEXTVAL FROM DUAL"));
        QFAIL("a missing sequence must fail");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(QLatin1String("ORA-02289")), qPrintable(e.message()));
    }
    // Every sequence of the schema answers.
    for (const char* name : {"SQ_LOTE_ENTRADA", "SQ_LOTE_ENTRADA_LOTE_ABATE", "SQ_LOTE_SEPARACAO",
                             "SQ_NUMERO_CAIXA", "sq_producao_automatica"}) {
        // Every listed sequence must return a value, whether its name is written upper or lower
        // case.
        QVERIFY2(!s.scalar(QStringLiteral("SELECT KORVA_PCP.%1.NEXTVAL SEQUENCIAL FROM DUAL")
                               .arg(QLatin1String(name)))
                      .isNull(),
                 name);
    }
}

// A block is one unit: the second insert repeats key 1, and the first insert is undone too,
// leaving 0 rows.
void TestDialect::blocksAreAtomic() {
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QString::fromLatin1(kFixture));
    try {
        s.exec(QStringLiteral("BEGIN INSERT INTO korva_pcp.teste_caixa (id) VALUES (1); "
                              "INSERT INTO korva_pcp.teste_caixa (id) VALUES (1); END;"));
        QFAIL("the second insert must fail");
    } catch (const DatabaseError&) {
    }
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.teste_caixa")).toLongLong(),
             0);
    // :a occurs three times and is bound once, under the upper-case name A. COMMIT inside a block
    // is allowed when no outer transaction is open. The update sets 4 * 2 = 8.
    s.exec(QStringLiteral(
               "BEGIN INSERT INTO korva_pcp.teste_caixa (id) VALUES (:a); "
               "UPDATE korva_pcp.teste_caixa SET peso = :a * 2 WHERE id = :a; COMMIT; END;"),
           {{QStringLiteral("A"), 4}});
    QCOMPARE(s.scalar(QStringLiteral("SELECT peso FROM korva_pcp.teste_caixa WHERE id = 4"))
                 .toLongLong(),
             8);
}

// Row 1 exists before the block; the block deletes it, then fails on a NULL primary key.
void TestDialect::blockExceptionHandler() {
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QString::fromLatin1(kFixture));
    s.exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id) VALUES (1)"));
    // The handler runs on the block's work; the re-raised failure then undoes that work, while
    // the package variable keeps what the handler assigned (package state is no data).
    // The handler runs after the block's work is undone, then the failure goes on.
    const QString block =
        QStringLiteral("BEGIN korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 1; "
                       "DELETE korva_pcp.teste_caixa WHERE id = 1; INSERT INTO "
                       "korva_pcp.teste_caixa (id) VALUES (NULL); "
                       "korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 0; "
                       "EXCEPTION WHEN OTHERS THEN "
                       "korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 5; RAISE; END;");
    // The handler sets 5, then RAISE passes the failure on, so exec must throw.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, s.exec(block));
    // The DELETE was undone with the rest of the block, so row 1 is still there.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.teste_caixa")).toLongLong(),
             1);
    // The handler's assignment of 5 survives the undo, while the block's own final 0 was never
    // reached.
    QCOMPARE(s.scalar(QStringLiteral(
                          "SELECT korva_pcp.pkg_lote_entrada.v_cancelando_impressao FROM DUAL"))
                 .toLongLong(),
             5);
}

// Each row is a block, whether it runs inside an outer transaction, a part of the expected error,
// and the ids left afterwards.
void TestDialect::blocksHaveTheServersMeaning_data() {
    QTest::addColumn<QString>("block");
    QTest::addColumn<bool>("insideTransaction");
    QTest::addColumn<QString>("error"); // a part of the expected error, empty when it succeeds
    QTest::addColumn<QString>("ids");   // the rows left, in order

    // Wraps the statements in BEGIN ... END; and expands the short form "INSERT n;" for ids 1 to 3
    // into a full insert, e.g. "INSERT 1;" becomes "INSERT INTO korva_pcp.teste_caixa (id) VALUES
    // (1);". Only ids 1, 2, 3 followed by a semicolon are expanded.
    auto row = [](const char* name, const char* statements, bool insideTransaction,
                  const char* error, const char* ids) {
        QString block =
            QStringLiteral("BEGIN ") + QString::fromLatin1(statements) + QStringLiteral(" END;");
        for (int id = 1; id <= 3; ++id)
            block.replace(
                QStringLiteral("INSERT %1;").arg(id),
                QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id) VALUES (%1);").arg(id));
        QTest::newRow(name) << block << insideTransaction << QString::fromLatin1(error)
                            << QString::fromLatin1(ids);
    };
    // The repeated key 1 fails with no handler, undoing inserts 1 and 2.
    row("unhandled error undoes the whole block", "INSERT 1; INSERT 2; INSERT 1;", false,
        "ORA-00001", "");
    // WHEN OTHERS THEN NULL swallows the failure and keeps the work done before it, ids 1 and 2.
    row("handled error keeps the statements before it",
        "INSERT 1; INSERT 2; INSERT 1; EXCEPTION WHEN OTHERS THEN NULL;", false, "", "1,2");
    // After the failed insert, the handler's insert of 3 is kept along with 1.
    row("handled error keeps the handler's work",
        "INSERT 1; INSERT 1; EXCEPTION WHEN OTHERS THEN INSERT 3;", false, "", "1,3");
    // RAISE after the handler undoes both insert 1 and the handler's insert 3.
    row("re-raised error undoes the handler's work too",
        "INSERT 1; INSERT 1; EXCEPTION WHEN OTHERS THEN INSERT 3; RAISE;", false, "ORA-00001", "");
    // ROLLBACK discards insert 1; the later insert 2 is kept.
    row("ROLLBACK undoes the work before it", "INSERT 1; ROLLBACK; INSERT 2;", false, "", "2");
    // The handler's ROLLBACK discards insert 1, and the handled block reports no error.
    row("ROLLBACK in the handler", "INSERT 1; INSERT 1; EXCEPTION WHEN OTHERS THEN ROLLBACK;",
        false, "", "");
    // COMMIT fixes id 1; the later duplicate 2 then undoes only the work after the COMMIT.
    row("COMMIT keeps the work before a later failure", "INSERT 1; COMMIT; INSERT 2; INSERT 2;",
        false, "ORA-00001", "1");
    // Inside an open transaction, a handled failure keeps id 1, which the test's COMMIT then
    // keeps.
    row("handled error inside a transaction",
        "INSERT 1; INSERT 1; EXCEPTION WHEN OTHERS THEN NULL;", true, "", "1");
    // Inside a transaction, an unhandled failure still removes the block's insert.
    row("unhandled error inside a transaction", "INSERT 1; INSERT 1;", true, "ORA-00001", "");
    // ROLLBACK is refused in a block when an outer transaction is open, and the block's insert is
    // undone.
    row("ROLLBACK refused inside a transaction", "INSERT 1; ROLLBACK;", true,
        "ROLLBACK inside a block is not allowed", "");
    // The handler never runs here, since nothing fails, yet the error is raised and id 1 is not
    // kept: COMMIT is refused from the block's text before its statements take effect.
    row("COMMIT refused inside a transaction", "INSERT 1; EXCEPTION WHEN OTHERS THEN COMMIT;", true,
        "COMMIT inside a block is not allowed", "");
}

// Opens the outer transaction straight on the SQLite handle with BEGIN IMMEDIATE, so the session
// finds one already open; it is committed after the block so the remaining rows can be read.
void TestDialect::blocksHaveTheServersMeaning() {
    QFETCH(QString, block);
    QFETCH(bool, insideTransaction);
    QFETCH(QString, error);
    QFETCH(QString, ids);
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QString::fromLatin1(kFixture));
    if (insideTransaction)
        QCOMPARE(sqlite3_exec(plant.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                 SQLITE_OK);
    // Stays empty when the block succeeds; otherwise it holds the thrown message.
    QString failure;
    try {
        s.exec(block);
    } catch (const DatabaseError& e) {
        failure = e.message();
    }
    // Commits the outer transaction, keeping whatever the block left in it before the rows are
    // listed.
    if (insideTransaction)
        QCOMPARE(sqlite3_exec(plant.handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    // An expected error is matched as a part of the message, not the whole.
    if (error.isEmpty())
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    else
        QVERIFY2(failure.contains(error), qPrintable(failure));
    // Ids in ascending order joined by commas; an empty table gives "".
    QStringList left;
    for (const QVariantList& r :
         s.select(QStringLiteral("SELECT id FROM korva_pcp.teste_caixa ORDER BY id")).rows)
        left.append(r.at(0).toString());
    QCOMPARE(left.join(QLatin1Char(',')), ids);
}

// Sequence draws made inside a block are not taken back when the block is undone.
void TestDialect::sequenceValuesOutliveRollbacks() {
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QString::fromLatin1(kFixture));
    s.exec(QStringLiteral("CREATE SEQUENCE korva_pcp.sq_teste START WITH 1"));
    // The second insert repeats the first key: the block fails and its work is undone, but the
    // value it drew stays drawn and stays this session's CURRVAL.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError,
        s.exec(QStringLiteral(
            "BEGIN INSERT INTO korva_pcp.teste_caixa (id) VALUES (korva_pcp.sq_teste.NEXTVAL); "
            "INSERT INTO korva_pcp.teste_caixa (id) VALUES (korva_pcp.sq_teste.CURRVAL); END;")));
    // Both inserts are undone, leaving the table empty.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.teste_caixa")).toLongLong(),
             0);
    // CURRVAL in this session is still the 1 drawn by the failed block.
    QCOMPARE(s.scalar(QStringLiteral("SELECT korva_pcp.sq_teste.CURRVAL FROM DUAL")).toLongLong(),
             1);
    // The next draw continues from 1, giving 2.
    QCOMPARE(s.scalar(QStringLiteral("SELECT korva_pcp.sq_teste.NEXTVAL FROM DUAL")).toLongLong(),
             2);
    // A statement that fails undoes its draw with everything else: nobody saw the value.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, s.exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, peso) VALUES "
                                             "(korva_pcp.sq_teste.NEXTVAL, 1/0)")));
    // The failed statement's draw of 3 was taken back with it, so the next value is 3, not 4.
    QCOMPARE(s.scalar(QStringLiteral("SELECT korva_pcp.sq_teste.NEXTVAL FROM DUAL")).toLongLong(),
             3);
}

// Each statement must fail, and its message must contain the text in "mentions".
void TestDialect::unsupportedIsRefusedClearly_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("(+) outer join")
        << "SELECT 1 FROM korva.korva_session a, korva.korva_session b WHERE a.name = b.name(+)"
        << "(+)";
    QTest::newRow("ROWNUM") << "SELECT 1 FROM korva.korva_session WHERE ROWNUM = 1"
                            << "ROWNUM";
    QTest::newRow("CONNECT BY") << "SELECT 1 FROM DUAL CONNECT BY LEVEL < 3"
                                << "CONNECT BY";
    QTest::newRow("MERGE") << "MERGE INTO korva.korva_session USING DUAL ON (1=1)"
                           << "MERGE";
    QTest::newRow("IF in a block") << "BEGIN IF 1 = 1 THEN NULL; END IF; END;"
                                   << "IF";
    // An unknown procedure is named in the message in upper case with its full path.
    QTest::newRow("unknown unit") << "BEGIN korva.pkg_nada.faz; END;"
                                  << "KORVA.PKG_NADA.FAZ";
    // Words left over after a full statement fail with ORA-00933.
    QTest::newRow("trailing words") << "SELECT 1 FROM DUAL garbage here"
                                    << "ORA-00933";
    // A quote with no closing quote fails with ORA-01756.
    QTest::newRow("unterminated text") << "SELECT 'abc FROM DUAL"
                                       << "ORA-01756";
    // NATURAL JOIN combined with USING is refused as a malformed statement.
    QTest::newRow("natural join with a condition")
        << "SELECT 1 FROM korva.korva_session a NATURAL JOIN korva.korva_session b USING (name)"
        << "ORA-00933";
    // Statements inside a trigger body may not use bind variables; the bad name is reported upper
    // case.
    QTest::newRow("bind variable in a trigger")
        << "CREATE TRIGGER korva.tg_x BEFORE DELETE ON korva.korva_session FOR EACH ROW BEGIN "
           "DELETE korva.korva_session WHERE name = :nome; END;"
        << "PLS-00049: bad bind variable 'NOME'";
    // A NUL character within a literal is refused with ORA-00911.
    QTest::newRow("NUL in a literal")
        << QStringLiteral("SELECT 'a") + QChar(0) + QStringLiteral("b' FROM DUAL") << "ORA-00911";
    // 5000 nested parentheses must be refused with a message containing "nested too deeply".
    QTest::newRow("nested too deeply")
        << QStringLiteral("SELECT %1 1 %2 FROM DUAL")
               .arg(QString(5000, QLatin1Char('(')), QString(5000, QLatin1Char(')')))
        << "nested too deeply";
    // 5000 unary minus signs in a row are refused the same way as deep parentheses.
    QTest::newRow("signs nested too deeply")
        << QStringLiteral("SELECT %1 1 FROM DUAL").arg(QStringLiteral("- ").repeated(5000))
        << "nested too deeply";
}

// Every statement, including MERGE, blocks and CREATE TRIGGER, goes through select here; reaching
// QFAIL means it was accepted.
void TestDialect::unsupportedIsRefusedClearly() {
    QFETCH(QString, statement);
    QFETCH(QString, mentions);
    PlantFixture plant;
    try {
        plant.session().select(statement);
        QFAIL("must be refused");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
    }
}

// Each row's statements end in an error whose full message must match, with names upper case and
// qualified as the statement wrote them.
void TestDialect::errorsNameObjectsAsWritten_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("message");
    auto row = [](const char* name, QStringList statements, const char* message) {
        QTest::newRow(name) << statements << QString::fromUtf8(message);
    };
    const QString fixture = QString::fromLatin1(kFixture);
    // segunda_via exists in the plant schema, so the error concerns the column, not the table.
    row("unknown column", {"SELECT id_x FROM korva_pcp.segunda_via"},
        "ORA-00904: \"ID_X\": invalid identifier");
    // With an alias, the message names the alias and the column.
    row("unknown column of an alias", {"SELECT s.id_x FROM korva_pcp.segunda_via s"},
        "ORA-00904: \"S\".\"ID_X\": invalid identifier");
    // With schema and table written out, the message names all three parts.
    row("unknown column of a qualified table",
        {"SELECT korva_pcp.segunda_via.id_x FROM korva_pcp.segunda_via"},
        "ORA-00904: \"KORVA_PCP\".\"SEGUNDA_VIA\".\"ID_X\": invalid identifier");
    row("unknown member of a package", {"SELECT korva.pkg_korva.nao_existe(1) FROM DUAL"},
        "ORA-00904: \"KORVA\".\"PKG_KORVA\".\"NAO_EXISTE\": invalid identifier");
    row("unknown column of an insert", {"INSERT INTO korva_pcp.segunda_via (id_x) VALUES (1)"},
        "ORA-00904: \"ID_X\": invalid identifier");
    row("unknown table", {"SELECT 1 FROM korva_pcp.nao_existe"},
        "ORA-00942: table or view does not exist");
    row("unknown table in DML", {"DELETE korva_pcp.nao_existe WHERE 1 = 1"},
        "ORA-00942: table or view does not exist");
    // The second row repeats key 'A', and the message names the primary key constraint with its
    // schema.
    row("primary key names its constraint",
        {"INSERT INTO korva.mensagem_erro (chave, mensagem) VALUES ('A', 'x')",
         "INSERT INTO korva.mensagem_erro (chave, mensagem) VALUES ('A', 'y')"},
        "ORA-00001: unique constraint (KORVA.PK_MENSAGEM_ERRO) violated");
    // The second row repeats id_alfa 'AP1', and the message names the unique index.
    row("unique index names itself",
        {"INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa) VALUES (1, 'AP1')",
         "INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa) VALUES (2, 'AP1')"},
        "ORA-00001: unique constraint (KORVA_PCP.UK_PRE_ETIQUETA_ID_ALFA) violated");
    // Leaving out chave stores NULL in it, and the message names that column in full.
    row("missing value names the column",
        {"INSERT INTO korva.mensagem_erro (mensagem) VALUES ('x')"},
        "ORA-01400: cannot insert NULL into (\"KORVA\".\"MENSAGEM_ERRO\".\"CHAVE\")");
    row("existing table", {"CREATE TABLE korva_pcp.segunda_via (x NUMBER)"},
        "ORA-00955: name is already used by an existing object");
    // CURRVAL before any NEXTVAL in this session is an error.
    row("sequence not yet used", {"SELECT korva_pcp.sq_segunda_via.currval FROM DUAL"},
        "ORA-08002: sequence KORVA_PCP.SQ_SEGUNDA_VIA.CURRVAL is not yet defined in this "
        "session");
    // id exists in both joined copies of the table and is unqualified.
    row("ambiguous column",
        {fixture, "SELECT id FROM korva_pcp.teste_caixa a JOIN korva_pcp.teste_caixa b ON 1 = 1"},
        "ORA-00918: column ambiguously defined");
    // Two columns on one side and one on the other cannot be combined.
    row("compound query with other columns", {"SELECT 1, 2 FROM DUAL UNION SELECT 1 FROM DUAL"},
        "ORA-01789: query block has incorrect number of result columns");
    // Two values for a single column.
    row("too many values", {"INSERT INTO korva.mensagem_erro (chave) VALUES ('a', 'b')"},
        "ORA-00913: too many values");
    // A named CHECK constraint is reported with its schema, in upper case.
    row("named check constraint",
        {"CREATE TABLE korva_pcp.teste_check (n NUMBER, CONSTRAINT ck_teste_positivo CHECK (n > "
         "0))",
         "INSERT INTO korva_pcp.teste_check (n) VALUES (-1)"},
        "ORA-02290: check constraint (KORVA_PCP.CK_TESTE_POSITIVO) violated");
}

// The last statement must fail: if all succeed, runAll returns row text and the comparison fails.
void TestDialect::errorsNameObjectsAsWritten() {
    QFETCH(QStringList, statements);
    QFETCH(QString, message);
    PlantFixture plant;
    QCOMPARE(runAll(plant.session(), statements), QStringLiteral("ERROR: ") + message);
}

// A scalar subquery with one row gives its value, with none gives NULL, and with two raises
// ORA-01427.
void TestDialect::scalarSubqueryWithTwoRowsFails() {
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QString::fromLatin1(kFixture));
    s.exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, descricao) VALUES (1, 'x')"));
    QCOMPARE(
        s
            .scalar(QStringLiteral(
                "SELECT (SELECT id FROM korva_pcp.teste_caixa WHERE descricao = 'x') V FROM DUAL"))
            .toLongLong(),
        1);
    QVERIFY(
        s
            .scalar(QStringLiteral(
                "SELECT (SELECT id FROM korva_pcp.teste_caixa WHERE descricao = 'y') V FROM DUAL"))
            .isNull());
    // A second 'x' row makes the subquery return two rows.
    s.exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, descricao) VALUES (2, 'x')"));
    try {
        s.exec(QStringLiteral("UPDATE korva_pcp.teste_caixa SET peso = (SELECT id FROM "
                              "korva_pcp.teste_caixa WHERE descricao = 'x')"));
        QFAIL("two rows must fail");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(QLatin1String("ORA-01427")), qPrintable(e.message()));
    }
}

// A null QString bound for :d is stored as NULL, and the bind name ID matches :id in either case.
void TestDialect::emptyTextParameterIsNull() {
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QString::fromLatin1(kFixture));
    s.exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, descricao) VALUES (:id, :d)"),
           {{QStringLiteral("ID"), 1}, {QStringLiteral("d"), QString()}});
    QCOMPARE(s.scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM korva_pcp.teste_caixa WHERE descricao IS NULL"))
                 .toLongLong(),
             1);
    // One value per name however often it occurs; names without regard to case.
    QCOMPARE(s.scalar(QStringLiteral("SELECT :x + :X FROM DUAL"), {{QStringLiteral("x"), 2}})
                 .toLongLong(),
             4);
    // The name may be a number, and the text "1" bound to it is compared with the numeric id as
    // the number 1.
    QCOMPARE(s.scalar(QStringLiteral("SELECT id FROM korva_pcp.teste_caixa WHERE id = :1"),
                      {{QStringLiteral("1"), QStringLiteral("1")}})
                 .toLongLong(),
             1);
    // A name used in the statement but not bound must fail.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, s.scalar(QStringLiteral("SELECT :missing FROM DUAL")));
}

// Bound values are converted, rounded and checked as literals are.
void TestDialect::boundValuesMeetTheColumns() {
    // Both inserts below bind the same columns with different value kinds, and each must be stored
    // as its literal form would be.
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QString::fromLatin1(kFixture));
    const QString insert =
        QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, descricao, peso, data_producao) "
                       "VALUES (:id, :descricao, :peso, :data)");
    // 20.8004 rounds to 20.8 at scale 3, and the text '15/12/2026' is read in the session's date
    // format.
    s.exec(insert, {{QStringLiteral("id"), 1},
                    {QStringLiteral("descricao"), QStringLiteral("caixa")},
                    {QStringLiteral("peso"), 20.8004},
                    {QStringLiteral("data"), QStringLiteral("15/12/2026")}});
    // The id comes as text "2", the description is forty copies of one character above the ASCII
    // range, '3,0006' rounds to 3.001, and the date is a QDateTime bound directly.
    s.exec(insert, {{QStringLiteral("id"), QStringLiteral("2")},
                    {QStringLiteral("descricao"), QString(40, QChar(0xE7))},
                    {QStringLiteral("peso"), QStringLiteral("3,0006")},
                    {QStringLiteral("data"), QDateTime(QDate(2026, 12, 16), QTime(8, 0))}});
    // Dates come back with seconds in DD/MM/YYYY HH:MM:SS form; the text date was stored at
    // midnight.
    QCOMPARE(rowsText(s.select(QStringLiteral(
                 "SELECT id, peso, data_producao FROM korva_pcp.teste_caixa ORDER BY id"))),
             QStringLiteral("ID\tPESO\tDATA_PRODUCAO\n1\t20.8\t15/12/2026 00:00:00\n"
                            "2\t3.001\t16/12/2026 08:00:00\n"));
    const QString byWeight =
        QStringLiteral("SELECT id FROM korva_pcp.teste_caixa WHERE peso = :peso");
    // A bound text with the decimal comma is compared as the number 20.8.
    QCOMPARE(s.scalar(byWeight, {{QStringLiteral("peso"), QStringLiteral("20,8")}}).toLongLong(),
             1);
    // A bound double 3.001 matches the value stored after rounding.
    QCOMPARE(s.scalar(byWeight, {{QStringLiteral("peso"), 3.001}}).toLongLong(), 2);
    // '16/12/2026' is midnight, so row 2 at 08:00 that day is not earlier and only row 1 matches.
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT id FROM korva_pcp.teste_caixa WHERE data_producao < :d"),
                 {{QStringLiteral("d"), QStringLiteral("16/12/2026")}})
            .toLongLong(),
        1);
    // Runs one statement and returns its error message, or an empty string if it succeeds.
    auto failure = [&](const QString& sql, const Bindings& bindings) {
        try {
            s.exec(sql, bindings);
        } catch (const DatabaseError& e) {
            return e.message();
        }
        return QString();
    };
    // Forty-one characters through a binding fail like a literal, with the same counts.
    QCOMPARE(
        failure(insert, {{QStringLiteral("id"), 3},
                         {QStringLiteral("descricao"), QString(41, QChar(0xE7))},
                         {QStringLiteral("peso"), QVariant()},
                         {QStringLiteral("data"), QVariant()}}),
        QStringLiteral("ORA-12899: value too large for column "
                       "\"KORVA_PCP\".\"TESTE_CAIXA\".\"DESCRICAO\" (actual: 41, maximum: 40)"));
    // 1e9 needs ten whole digits, one more than peso's nine.
    QCOMPARE(
        failure(insert, {{QStringLiteral("id"), 3},
                         {QStringLiteral("descricao"), QVariant()},
                         {QStringLiteral("peso"), 1e9},
                         {QStringLiteral("data"), QVariant()}}),
        QStringLiteral("ORA-01438: value larger than specified precision allowed for this column"));
    // A text with two separators cannot be read as a number.
    QCOMPARE(failure(byWeight, {{QStringLiteral("peso"), QStringLiteral("20.8.1")}}),
             QStringLiteral("ORA-01722: invalid number"));
    // Neither failed insert left a row: still 2.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.teste_caixa")).toLongLong(),
             2);
}

// DATE columns and expressions built from them, such as MAX, date + 1 and TRUNC(SYSDATE), are
// typed DateTime, while the NUMBER id is Float.
void TestDialect::dateColumnsAreTyped() {
    PlantFixture plant;
    Session& s = plant.session();
    s.exec(QString::fromLatin1(kFixture));
    s.exec(QStringLiteral("INSERT INTO korva_pcp.teste_caixa (id, data_producao) VALUES (1, "
                          "TO_DATE('02/01/2024 10:20:30', 'DD/MM/YYYY HH24:MI:SS'))"));
    const Rows rows =
        s.select(QStringLiteral("SELECT data_producao, MAX(data_producao) M, data_producao + 1 "
                                "AMANHA, TRUNC(SYSDATE) HOJE, id "
                                "FROM korva_pcp.teste_caixa GROUP BY data_producao, id"));
    QCOMPARE(rows.types,
             (QVector<FieldType>{FieldType::DateTime, FieldType::DateTime, FieldType::DateTime,
                                 FieldType::DateTime, FieldType::Float}));
    // cellText formats by the column's type: 02/01 plus one day, with the time kept, gives
    // 03/01/2024 10:20:30.
    QCOMPARE(cellText(rows.value(0, 2), rows.types.at(2)), QStringLiteral("03/01/2024 10:20:30"));
}

// setRolePassword stores the role's password; SET ROLE must accept it unquoted and quoted.
void TestDialect::setRoleChecksPassword() {
    PlantFixture plant;
    Session& s = plant.session();
    setRolePassword(s, QStringLiteral("KORVA_USER"), QStringLiteral("Segredo1"));
    s.exec(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY Segredo1"));
    s.exec(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY \"Segredo1\""));
    try {
        // A wrong password fails with ORA-01979, and the message must not repeat the password that
        // was given.
        s.exec(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY errado"));
        QFAIL("a wrong role password must fail");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(QLatin1String("ORA-01979")), qPrintable(e.message()));
        QVERIFY(!e.message().contains(QLatin1String("errado")));
    }
}

// Five statements are expected: the ';' in the "--" comment and the one in the quoted literal do
// not split; the trigger keeps its inner semicolons up to END; the block ends at END with p; q;
// kept inside; the lone "/" line gives no part of its own.
void TestDialect::scriptSplitting() {
    const QStringList parts =
        splitScript(QStringLiteral("CREATE TABLE a (x NUMBER); -- comment; here\n"
                                   "INSERT INTO a VALUES (';');\n"
                                   "CREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW BEGIN DELETE "
                                   "a; INSERT INTO a VALUES (1); END;\n"
                                   "BEGIN p; q; END;\n/\nSELECT 1 FROM DUAL"));
    QCOMPARE(parts.size(), 5);
    // Each part loses its final semicolon, so the trigger ends in END.
    QVERIFY(parts.at(2).endsWith(QLatin1String("END")));
    // The block comes back as its bare text, without the semicolon or the "/" line.
    QCOMPARE(parts.at(3), QStringLiteral("BEGIN p; q; END"));
}

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestDialect)
#include "test_dialect.moc"
