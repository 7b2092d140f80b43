/*
 * Lays out and prints a banded report. The header and footer appear on every page, and the detail
 * band appears once for each data row; stretching text elements make a band taller and allow it to
 * split across pages at line bottoms. Geometry is kept in millimetres and converted to device
 * units with the device's vertical logical DPI. print first lays out every page to learn the page
 * count, then paints the chosen range. Each placed piece is painted clipped to its own area and
 * shifted up by its offset, so a continued band shows only what remains of it.
 */
#include "report/report.h"

#include "db/format.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace report {

QFont TextStyle::font() const {
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

namespace {

// The returned reference points into band.elements; appending more elements to the same band may
// reallocate the vector and leave it dangling.
Element& append(Band& band, Element::Kind kind, const QRectF& mm) {
    Element e;
    e.kind = kind;
    e.geometry = mm;
    band.elements.append(e);
    return band.elements.last();
}

// Device units per millimetre.
qreal unitsPerMm(const QPaintDevice* device) {
    // The vertical DPI serves both axes. At 600 dpi this gives about 23.62 units per millimetre.
    return device->logicalDpiY() / 25.4;
}

QRectF toDevice(const QRectF& mm, qreal f) {
    return QRectF(mm.x() * f, mm.y() * f, mm.width() * f, mm.height() * f);
}

// Text as the layout wants it: line breaks as line separators.
QString layoutText(QString text) {
    // CR is removed so that CRLF counts as one break, and LF becomes QChar::LineSeparator, which
    // QTextLayout breaks at.
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// A text laid out in lines for a width on a device.
struct TextBlock {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    QVector<qreal> lineBottoms; // from the block's top

    TextBlock(const QString& text, const TextStyle& style, bool wrap, qreal width,
              QPaintDevice* device)
        : layout(std::make_unique<QTextLayout>(layoutText(text), style.font(), device)) {
        // Only the horizontal alignment goes to the layout; paintElement handles vertical
        // placement itself.
        QTextOption option(style.alignment & Qt::AlignHorizontal_Mask);
        // When wrapping, a word wider than the line is broken anywhere rather than overflowing.
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        // Lines are stacked until createLine returns an invalid line. lineBottoms holds cumulative
        // heights, so three lines of 10 give 10, 20 and 30.
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
            lineBottoms.append(height);
        }
        layout->endLayout();
    }
};

// A piece of a band placed on a page: `offset` device units of the band's top were printed on
// earlier pages already.
struct Placed {
    const Band* band = nullptr;
    // Header and footer pieces use -1, which means no data row.
    int row = -1;
    qreal y = 0;
    qreal height = 0;
    // How far into the band this piece starts; 0 for a band's first piece.
    qreal offset = 0;
};

struct Page {
    QVector<Placed> bands;
};

class Renderer {
public:
    Renderer(QPainter& painter, DataSource* source, const QDateTime& when)
        : painter_(painter), source_(source), when_(when), f_(unitsPerMm(painter.device())) {}

    QVector<Page> layout(const Band& header, const Band& detail, const Band& footer,
                         const QMarginsF& margins, const QSizeF& paper);
    void paintPage(const Page& page, int number, int count);

private:
    QString fieldText(const Element& e, int row) const;
    QString elementText(const Element& e, int row, int page, int pages) const;
    qreal bandHeight(const Band& band, int row, QVector<qreal>* cuts) const;
    void paintBand(const Placed& placed, int page, int pages);
    void paintElement(const Element& e, int row, int page, int pages);

    QPainter& painter_;
    DataSource* source_;
    QDateTime when_;
    qreal f_;
    qreal left_ = 0;
    qreal width_ = 0;
};

QString Renderer::fieldText(const Element& e, int row) const {
    // Header and footer are measured and painted with row -1, so their fields come out empty.
    if (!source_ || row < 0)
        return {};
    const int field = source_->fieldIndex(e.field);
    if (field < 0)
        return {};
    // The element's own format gets the raw value and replaces the source's text.
    if (e.format)
        return e.format(source_->value(row, field));
    return source_->text(row, field);
}

QString Renderer::elementText(const Element& e, int row, int page, int pages) const {
    switch (e.kind) {
    case Element::Kind::Label:
        return e.text;
    case Element::Kind::Field:
        return fieldText(e, row);
    case Element::Kind::SystemText: {
        // While bandHeight measures, page and pages are both 0, so a stretching system text is
        // measured with zeros in its placeholders.
        const db::FormatSettings fs = db::formatSettings();
        QString t = e.text;
        t.replace(QStringLiteral("{date}"), when_.date().toString(fs.shortDateFormat));
        t.replace(QStringLiteral("{time}"), when_.time().toString(fs.longTimeFormat));
        t.replace(QStringLiteral("{page}"), QString::number(page));
        t.replace(QStringLiteral("{pages}"), QString::number(pages));
        return t;
    }
    default:
        return {};
    }
}

// Height of a band for a row, in device units; `cuts` receives the places where it may be
// split across pages (line bottoms of its stretching texts).
qreal Renderer::bandHeight(const Band& band, int row, QVector<qreal>* cuts) const {
    // Starts from the designed height; only visible stretching elements can make the band taller,
    // and never shorter.
    qreal height = band.height * f_;
    for (const Element& e : band.elements) {
        if (!e.visible || !e.stretch)
            continue;
        const QRectF r = toDevice(e.geometry, f_);
        TextBlock block(elementText(e, row, 0, 0), e.style, true, r.width(), painter_.device());
        // Each such element makes the band reach its own top plus the larger of its text height
        // and its designed height.
        height = std::max(height, r.top() + std::max(block.height, r.height()));
        if (cuts) {
            for (qreal b : block.lineBottoms)
                cuts->append(r.top() + b);
        }
    }
    // Rounded up to whole device units.
    return std::ceil(height);
}

QVector<Page> Renderer::layout(const Band& header, const Band& detail, const Band& footer,
                               const QMarginsF& margins, const QSizeF& paper) {
    // left_ and width_ are kept for the clip in paintBand.
    left_ = margins.left() * f_;
    width_ = (paper.width() - margins.left() - margins.right()) * f_;
    const qreal top = margins.top() * f_;
    const qreal bottom = (paper.height() - margins.bottom()) * f_;
    const qreal headerHeight = header.visible ? bandHeight(header, -1, nullptr) : 0;
    const qreal footerHeight = footer.visible ? bandHeight(footer, -1, nullptr) : 0;
    const qreal bodyTop = top + headerHeight;
    // The body keeps at least one millimetre even when header and footer fill the page, so the
    // splitting loop always has room to advance.
    const qreal bodyBottom = std::max(bodyTop + f_, bottom - footerHeight);

    QVector<Page> pages;
    qreal y = 0;
    auto newPage = [&] {
        Page page;
        if (header.visible)
            page.bands.append({&header, -1, top, headerHeight, 0});
        if (footer.visible)
            page.bands.append({&footer, -1, bottom - footerHeight, footerHeight, 0});
        pages.append(page);
        y = bodyTop;
    };
    newPage();

    // With no source, the detail band prints once with row -1.
    const int rows = source_ ? source_->rowCount() : 1;
    if (detail.visible) {
        for (int row = 0; row < rows; ++row) {
            QVector<qreal> cuts;
            const qreal height = bandHeight(detail, source_ ? row : -1, &cuts);
            const bool pageEmpty = y <= bodyTop;
            // Starts a new page only when the band does not fit, the page already holds detail,
            // and the band fits in a whole body. A taller band starts where it is and is split.
            if (y + height > bodyBottom && !pageEmpty && height <= bodyBottom - bodyTop)
                newPage();
            // Print the band, continuing it on further pages while it does not fit.
            qreal offset = 0;
            for (;;) {
                const qreal room = bodyBottom - y;
                const qreal rest = height - offset;
                // Example: a body of 100, a band of 250, cuts every 40. The first page takes 80
                // (cut at 80), the second 80 (cut at 160), and the third takes the remaining 90.
                if (rest <= room) {
                    pages.last().bands.append({&detail, source_ ? row : -1, y, rest, offset});
                    y += rest;
                    break;
                }
                // Split at the last line that still fits; a single line taller than the
                // room is cut where the room ends.
                qreal cut = offset + room;
                qreal best = -1;
                for (qreal c : cuts) {
                    if (c > offset && c <= offset + room)
                        best = std::max(best, c);
                }
                if (best > offset)
                    cut = best;
                // When less than one unit would fit on a page that already holds detail, a new
                // page is started instead of placing a sliver. A fresh page has at least one
                // millimetre of room, so the loop always advances.
                if (cut - offset < 1 && y > bodyTop) {
                    newPage();
                    continue;
                }
                pages.last().bands.append({&detail, source_ ? row : -1, y, cut - offset, offset});
                offset = cut;
                // Every piece except the last ends its page.
                newPage();
            }
        }
    }
    return pages;
}

void Renderer::paintElement(const Element& e, int row, int page, int pages) {
    const QRectF r = toDevice(e.geometry, f_);
    switch (e.kind) {
    case Element::Kind::Line: {
        // The pen width is converted from millimetres to device units, with at least one unit.
        painter_.setPen(QPen(Qt::black, std::max<qreal>(1, e.penWidth * f_)));
        // The line's rectangle runs from fromMm to toMm without normalising, so its top-left and
        // bottom-right are the two end points.
        painter_.drawLine(r.topLeft(), r.bottomRight());
        return;
    }
    case Element::Kind::Rect: {
        painter_.setPen(QPen(Qt::black, std::max<qreal>(1, e.penWidth * f_)));
        // The brush is reset after the rectangle so that later drawing does not pick up its fill.
        painter_.setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush(Qt::NoBrush));
        painter_.drawRect(r);
        painter_.setBrush(Qt::NoBrush);
        return;
    }
    case Element::Kind::Image: {
        if (e.image.isNull() || r.isEmpty())
            return;
        QSizeF size = e.image.size();
        // The image is scaled to fit inside the rectangle, keeping its aspect ratio, and then
        // centred.
        size.scale(r.size(), Qt::KeepAspectRatio);
        const QRectF target(r.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter_.drawImage(target, e.image);
        return;
    }
    default:
        break;
    }
    const QString text = elementText(e, row, page, pages);
    if (text.isEmpty())
        return;
    const bool wrap = e.stretch || e.style.wordWrap;
    TextBlock block(text, e.style, wrap, r.width(), painter_.device());
    qreal dy = 0;
    // A stretching text starts at the top because the band grew to fit it; other texts are centred
    // or bottom-aligned inside their rectangle and clipped to it.
    if (!e.stretch) {
        if (e.style.alignment & Qt::AlignVCenter)
            dy = (r.height() - block.height) / 2;
        else if (e.style.alignment & Qt::AlignBottom)
            dy = r.height() - block.height;
    }
    painter_.save();
    // Stretching texts are clipped only by the band's clip in paintBand.
    if (!e.stretch)
        painter_.setClipRect(r, Qt::IntersectClip);
    painter_.setPen(e.style.color);
    block.layout->draw(&painter_, QPointF(r.left(), r.top() + dy));
    painter_.restore();
}

void Renderer::paintBand(const Placed& placed, int page, int pages) {
    painter_.save();
    // The clip limits drawing to this piece's strip of the page. Translating by -offset makes a
    // continued piece show the band's content below what earlier pages already printed.
    painter_.setClipRect(QRectF(0, placed.y, left_ * 2 + width_, placed.height));
    painter_.translate(left_, placed.y - placed.offset);
    for (const Element& e : placed.band->elements) {
        if (e.visible)
            paintElement(e, placed.row, page, pages);
    }
    painter_.restore();
}

void Renderer::paintPage(const Page& page, int number, int count) {
    for (const Placed& placed : page.bands)
        paintBand(placed, number, count);
}

} // namespace

Element& Band::addLabel(const QRectF& mm, const QString& text, const TextStyle& style) {
    Element& e = append(*this, Element::Kind::Label, mm);
    e.text = text;
    e.style = style;
    return e;
}

Element& Band::addField(const QRectF& mm, const QString& field, const TextStyle& style) {
    Element& e = append(*this, Element::Kind::Field, mm);
    e.field = field;
    e.style = style;
    return e;
}

// A memo is a field that stretches and wraps.
Element& Band::addMemo(const QRectF& mm, const QString& field, const TextStyle& style) {
    Element& e = addField(mm, field, style);
    e.stretch = true;
    e.style.wordWrap = true;
    return e;
}

Element& Band::addSystemText(const QRectF& mm, const QString& textTemplate,
                             const TextStyle& style) {
    Element& e = append(*this, Element::Kind::SystemText, mm);
    e.text = textTemplate;
    e.style = style;
    return e;
}

// The line is stored as the rectangle from fromMm to toMm, which paintElement draws as its
// diagonal.
Element& Band::addLine(const QPointF& fromMm, const QPointF& toMm, qreal widthMm) {
    Element& e = append(*this, Element::Kind::Line, QRectF(fromMm, toMm));
    e.penWidth = widthMm;
    return e;
}

Element& Band::addRect(const QRectF& mm, qreal widthMm) {
    Element& e = append(*this, Element::Kind::Rect, mm);
    e.penWidth = widthMm;
    return e;
}

Element& Band::addImage(const QRectF& mm, const QImage& image) {
    Element& e = append(*this, Element::Kind::Image, mm);
    e.image = image;
    return e;
}

Report::Report() = default;
Report::~Report() = default;

void Report::setPageSize(const QPageSize& size, QPageLayout::Orientation orientation) {
    pageSize_ = size;
    orientation_ = orientation;
}

void Report::setMargins(const QMarginsF& millimetres) {
    margins_ = millimetres;
}

QPageLayout Report::pageLayout() const {
    // The margins are read as millimetres.
    return QPageLayout(pageSize_, orientation_, margins_, QPageLayout::Millimeter);
}

// Returns the first element with that name, searching the header, then the detail band, then the
// footer. The pointer becomes invalid when elements are added to that band.
Element* Report::findElement(const QString& name) {
    for (Band* band : {&header_, &detail_, &footer_}) {
        for (Element& e : band->elements) {
            if (e.name == name)
                return &e;
        }
    }
    return nullptr;
}

void Report::configurePrinter(QPrinter* printer) const {
    QPageLayout layout = pageLayout();
    // In full-page mode, device coordinates start at the paper's corner; the margins are then
    // applied once, by the layout through left_ and top.
    layout.setMode(QPageLayout::FullPageMode);
    printer->setPageLayout(layout);
    printer->setFullPage(true);
    if (!documentName_.isEmpty())
        printer->setDocName(documentName_);
}

int Report::print(QPrinter* printer) {
    // Stamped before beforePrint_ runs, so the callback sees the print time; it may also change
    // the bands or the source before the layout.
    printDateTime_ = QDateTime::currentDateTime();
    if (beforePrint_)
        beforePrint_(*this);
    configurePrinter(printer);

    QPainter painter;
    // If the painter cannot begin, the result is 0 and pageCount_ keeps its old value.
    if (!painter.begin(printer))
        return 0;
    const QSizeF paper = pageLayout().fullRect(QPageLayout::Millimeter).size();
    Renderer renderer(painter, source_.get(), printDateTime_);
    const QVector<Page> pages = renderer.layout(header_, detail_, footer_, margins_, paper);
    // Always at least 1, because the layout opens one page before adding any rows.
    pageCount_ = int(pages.size());

    int from = printer->fromPage();
    int to = printer->toPage();
    // When no range is chosen, every page is printed. With 5 pages, from 2 and to 0 gives pages 2
    // to 5, and from 7 is clamped to 5.
    if (from <= 0 && to <= 0) {
        from = 1;
        to = pageCount_;
    }
    from = std::clamp(from, 1, pageCount_);
    to = std::clamp(to <= 0 ? pageCount_ : to, from, pageCount_);
    for (int n = from; n <= to; ++n) {
        if (n > from)
            printer->newPage();
        renderer.paintPage(pages.at(n - 1), n, pageCount_);
    }
    painter.end();
    return pageCount_;
}

bool Report::exportPdf(const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    // Zero means the painter could not begin; otherwise success also requires the written file to
    // be non-empty.
    if (print(&printer) == 0)
        return false;
    return QFileInfo(fileName).size() > 0;
}

} // namespace report
