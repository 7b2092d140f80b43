/*
 * Renders band reports to PDF and checks the result with poppler's command-line tools: pdftotext
 * gives the text of each page and pdfimages lists the embedded images. Each test builds the same
 * A4 layout with buildReport, attaches a TableDataSource and exports or prints into a temporary
 * directory. It then compares the page count the report reports with what the PDF really holds.
 * Header and footer are expected on every page. Detail rows flow across pages and are printed
 * once, and the footer's {page}, {pages} and {date} texts are filled at print time.
 */
#include "report/report.h"
#include "required_tool.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using report::Report;
using report::TableDataSource;
using report::TextStyle;

namespace {

// The text of every page of a PDF, as pdftotext extracts it.
QStringList pdfPages(const QString& file) {
    QProcess p;
    // "-" sends the text to standard output. -layout keeps positions, so the texts of one line
    // stay together.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // A failure, or a run longer than 30 s, gives no pages, which then fails the page-count
    // checks.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // Pages are separated by form feeds. pdftotext ends the last page with one too, leaving an
    // empty last piece that is dropped.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A4 report with a header, a footer with the page number and count, and a detail band with a
// code and a stretching description.
void buildReport(Report& r) {
    r.setPageSize(QPageSize(QPageSize::A4));
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 19.05));
    TextStyle bold;
    bold.bold = true;
    bold.alignment = Qt::AlignRight | Qt::AlignVCenter;
    r.header().height = 15;
    // The 197 mm width spans the printable width of 210 − 2 × 6.35 = 197.3 mm.
    r.header().addLabel(QRectF(0, 0, 197, 8), QStringLiteral("Relação de Teste"), bold);
    r.header().addLine(QPointF(0, 9), QPointF(197, 9));
    r.detail().height = 6;
    r.detail().addField(QRectF(0, 0, 30, 6), QStringLiteral("codigo"));
    r.detail().addMemo(QRectF(32, 0, 165, 6), QStringLiteral("descricao"));
    r.footer().height = 8;
    TextStyle right;
    right.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // {page} and {pages} are replaced on each page, so the second page of a three-page report
    // shows "Pag.: 2 de 3".
    r.footer().addSystemText(QRectF(100, 1, 97, 6), QStringLiteral("Pag.: {page} de {pages}"),
                             right);
    // {date} becomes today's date as dd/MM/yyyy, as the checks below expect.
    r.footer().addSystemText(QRectF(0, 1, 100, 6), QStringLiteral("Emissão: {date}"));
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Output files go to a temporary directory that is removed along with the test object.
        QVERIFY(dir_.isValid());
        PA_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    }

    // Rows flow over pages; header and footer on every page; page number and count right.
    void rowsFlowOverPages_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // 271.6 mm between the margins, less 15 + 8 mm of header and footer: 41 rows of 6 mm.
        QTest::newRow("no rows") << 0 << 1;
        QTest::newRow("full page") << 41 << 1;
        QTest::newRow("one more") << 42 << 2;
        // 130 rows at 41 per page is 41 + 41 + 41 + 7, which makes four pages.
        QTest::newRow("many pages") << 130 << 4;
    }
    void rowsFlowOverPages() {
        QFETCH(int, rows);
        QFETCH(int, pages);
        // The column names are upper case while the fields ask for codigo and descricao. The row
        // count below passes only if that lookup ignores case.
        auto source = std::make_shared<TableDataSource>(
            QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
            QVector<QVariantList>{});
        for (int i = 1; i <= rows; ++i)
            source->addRow({QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')),
                            QStringLiteral("Linha %1").arg(i)});
        Report r;
        buildReport(r);
        r.setDataSource(source);
        const QString file = dir_.filePath(QStringLiteral("rows%1.pdf").arg(rows));
        QVERIFY(r.exportPdf(file));
        QCOMPARE(r.pageCount(), pages);
        const QStringList text = pdfPages(file);
        // The report's own page count must match the pages the PDF really has.
        QCOMPARE(text.size(), pages);
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        int seen = 0;
        for (int p = 0; p < pages; ++p) {
            QVERIFY(text[p].contains(QStringLiteral("Relação de Teste")));
            QVERIFY2(text[p].contains(QStringLiteral("Pag.: %1 de %2").arg(p + 1).arg(pages)),
                     qPrintable(text[p]));
            QVERIFY(text[p].contains(QStringLiteral("Emissão: ") + today));
            // Counting "Linha " across all pages catches rows dropped or printed twice at a page
            // break.
            seen += int(text[p].count(QStringLiteral("Linha ")));
        }
        QCOMPARE(seen, rows);
        if (rows > 0) {
            QVERIFY(text.first().contains(QStringLiteral("C0001")));
            QVERIFY(text.last().contains(QStringLiteral("C%1").arg(rows, 4, 10, QLatin1Char('0'))));
        }
    }

    // A description longer than a page is printed whole: it continues on the next page and
    // the rows after it follow.
    void stretchingTextIsPrintedWhole() {
        QString longText;
        // 700 words make the memo taller than one page's detail area, as the page-count check
        // below requires.
        for (int i = 1; i <= 700; ++i)
            longText += QStringLiteral("palavra%1 ").arg(i);
        longText += QStringLiteral("FIMDOTEXTO\nsegunda linha própria");
        auto source = std::make_shared<TableDataSource>(
            QStringList{QStringLiteral("codigo"), QStringLiteral("descricao")},
            QVector<QVariantList>{{QStringLiteral("A1"), QStringLiteral("curta")},
                                  {QStringLiteral("A2"), longText},
                                  {QStringLiteral("A3"), QStringLiteral("depois")}});
        Report r;
        buildReport(r);
        r.setDataSource(source);
        const QString file = dir_.filePath(QStringLiteral("long.pdf"));
        QVERIFY(r.exportPdf(file));
        QVERIFY(r.pageCount() >= 2);
        const QString all = pdfPages(file).join(QLatin1Char('\n'));
        // With -layout a word may end a line, so either a following space or a line break counts.
        for (int i = 1; i <= 700; ++i)
            QVERIFY2(all.contains(QStringLiteral("palavra%1 ").arg(i)) ||
                         all.contains(QStringLiteral("palavra%1\n").arg(i)),
                     qPrintable(QString::number(i)));
        QVERIFY2(all.contains(QStringLiteral("FIMDOTEXTO")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("segunda linha própria")));
        // The rest of the memo comes before the next row's code, so the continued memo is not
        // interleaved with later rows.
        QVERIFY(all.indexOf(QStringLiteral("FIMDOTEXTO")) < all.indexOf(QStringLiteral("A3")));
    }

    // Header texts filled before printing, element formats and a page range.
    void beforePrintFormatsAndPageRange() {
        auto source = std::make_shared<TableDataSource>(
            QStringList{QStringLiteral("codigo"), QStringLiteral("descricao")},
            QVector<QVariantList>{});
        for (int i = 1; i <= 130; ++i)
            source->addRow({i, QStringLiteral("x")});
        Report r;
        buildReport(r);
        r.header().addLabel(QRectF(0, 10, 80, 5), QStringLiteral("-")).name =
            QStringLiteral("empresa");
        // The format receives the raw code, so row 1 prints N10 and row 42 prints N420.
        r.detail().elements.first().format = [](const QVariant& v) {
            return QStringLiteral("N%1").arg(v.toInt() * 10);
        };
        r.setDataSource(source);
        // The hook runs before any page is drawn. findElement locates the label by the name set
        // above and replaces its "-" text.
        r.setBeforePrint([](Report& rep) {
            rep.findElement(QStringLiteral("empresa"))->text = QStringLiteral("EMPRESA XYZ");
        });
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir_.filePath(QStringLiteral("range.pdf"));
        printer.setOutputFileName(file);
        // Only pages 2 and 3 reach the file, yet the footer numbering still counts all four pages.
        printer.setFromTo(2, 3);
        // print returns the total page count, 4, not the number of pages written.
        QCOMPARE(r.print(&printer), 4);
        const QStringList text = pdfPages(file);
        QCOMPARE(text.size(), 2);
        QVERIFY(text[0].contains(QStringLiteral("EMPRESA XYZ")));
        QVERIFY(text[0].contains(QStringLiteral("Pag.: 2 de 4")));
        QVERIFY(text[1].contains(QStringLiteral("Pag.: 3 de 4")));
        // Row 1 and its N10 sit on page 1, outside the printed range, while page 2 holds formatted
        // codes from N420 on.
        QVERIFY(!text[0].contains(QStringLiteral("N10 ")));
        QVERIFY(text[0].contains(QStringLiteral("N")));
    }

    // An image is scaled into its rectangle on every page.
    void imageOnEveryPage() {
        PA_REQUIRE_PROGRAM("pdfimages", "poppler-utils");
        // A 300 × 120 pixel image is drawn into a 48 × 16 mm rectangle.
        QImage logo(300, 120, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        auto source = std::make_shared<TableDataSource>(QStringList{QStringLiteral("codigo")},
                                                        QVector<QVariantList>{});
        for (int i = 0; i < 60; ++i)
            source->addRow({i});
        Report r;
        buildReport(r);
        r.header().addImage(QRectF(0, 0, 48, 16), logo);
        r.setDataSource(source);
        const QString file = dir_.filePath(QStringLiteral("image.pdf"));
        QVERIFY(r.exportPdf(file));
        QCOMPARE(r.pageCount(), 2);
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
        QVERIFY(p.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 + 2); // two header lines, one image per page
        // The listed width is the image's own 300 pixels: the picture is embedded at full size and
        // scaled only when drawn.
        QVERIFY(lines.at(2).contains(QStringLiteral(" 300 ")));
    }

private:
    // Holds every PDF of the run; its validity is checked in initTestCase.
    QTemporaryDir dir_;
};

// QTEST_MAIN creates the application object that painting with QImage and QPrinter uses here.
QTEST_MAIN(TestReport)
#include "test_report.moc"
