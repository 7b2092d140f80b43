#pragma once

#include "report/data_source.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QPrinter;

namespace report {

// Font and placement of a text element. Sizes in points.
struct TextStyle {
    QString family = QStringLiteral("Arial");
    qreal pointSize = 10;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    QColor color = Qt::black;

    QFont font() const;
};

// One thing printed in a band. Geometry in millimetres from the band's top-left corner, which
// sits on the left margin; a line runs from the rectangle's top-left to its bottom-right.
struct Element {
    enum class Kind { Label, Field, SystemText, Line, Rect, Image };

    Kind kind = Kind::Label;
    QString name; // to find the element before printing (e.g. to fill a header text)
    QRectF geometry;
    // Label: the text. SystemText: a template where {date}, {time}, {page} and {pages} become
    // the print date, the print time, the page number and the page count.
    QString text;
    QString field; // Field: the data source's field
    TextStyle style;
    // The element's text is word-wrapped and its band grows to hold all of it; a band taller
    // than a page continues on the next page.
    bool stretch = false;
    bool visible = true;
    qreal penWidth = 0.2; // millimetres, lines and rectangles
    QColor fill;          // rectangles; invalid: not filled
    QImage image;         // scaled to fit the rectangle, keeping its proportions
    // Field: turns the raw value into the printed text; empty: the data source's text.
    std::function<QString(const QVariant&)> format;
};

// A horizontal strip of the page: the header at the top of every page, one detail band per
// data row, the footer at the bottom of every page.
struct Band {
    explicit Band(qreal heightMm = 0) : height(heightMm) {}

    qreal height = 0; // millimetres; a detail band with stretching text may grow
    bool visible = true;
    QVector<Element> elements;

    Element& addLabel(const QRectF& mm, const QString& text, const TextStyle& style = {});
    Element& addField(const QRectF& mm, const QString& field, const TextStyle& style = {});
    // A field printed whole: word-wrapped, growing its band.
    Element& addMemo(const QRectF& mm, const QString& field, const TextStyle& style = {});
    Element& addSystemText(const QRectF& mm, const QString& textTemplate,
                           const TextStyle& style = {});
    Element& addLine(const QPointF& fromMm, const QPointF& toMm, qreal widthMm = 0.2);
    Element& addRect(const QRectF& mm, qreal widthMm = 0.2);
    Element& addImage(const QRectF& mm, const QImage& image);
};

// A banded report drawn with QPainter on a QPrinter: a printer, a PDF file or the preview.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString documentName() const { return documentName_; }
    void setDocumentName(const QString& name) { documentName_ = name; }

    void setPageSize(const QPageSize& size,
                     QPageLayout::Orientation orientation = QPageLayout::Portrait);
    void setMargins(const QMarginsF& millimetres);
    QPageLayout pageLayout() const;

    Band& header() { return header_; }
    Band& detail() { return detail_; }
    Band& footer() { return footer_; }

    // Without a data source the detail band prints once.
    void setDataSource(std::shared_ptr<DataSource> source) { source_ = std::move(source); }
    DataSource* dataSource() const { return source_.get(); }

    // Runs at the start of every printing, before the layout (fills header texts, images...).
    void setBeforePrint(std::function<void(Report&)> step) { beforePrint_ = std::move(step); }

    // The first element of that name in any band, or nullptr.
    Element* findElement(const QString& name);

    // Page size, orientation and margins on the printer; the origin at the paper's corner.
    void configurePrinter(QPrinter* printer) const;
    // Lays out and paints the pages in the printer's page range (all when none is set) and
    // returns the number of pages of the report; 0 when the printer could not be opened.
    int print(QPrinter* printer);
    // Prints to a PDF file. False when the file could not be written.
    bool exportPdf(const QString& fileName);

    // Page count of the last printing.
    int pageCount() const { return pageCount_; }
    // Date and time of the last printing.
    QDateTime printDateTime() const { return printDateTime_; }

private:
    QString documentName_;
    QPageSize pageSize_{QPageSize::A4};
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    Band header_;
    Band detail_;
    Band footer_;
    std::shared_ptr<DataSource> source_;
    std::function<void(Report&)> beforePrint_;
    int pageCount_ = 0;
    QDateTime printDateTime_;
};

} // namespace report
