#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// A picture of ZPL labels as a label printer would print them, for installers and quality staff.
// It draws the commands the plant's layouts use: label format (^XA ^XZ), print width and label
// length (^PW ^LL), label home (^LH), field origin and typeset (^FO ^FT), fonts (^A with the
// scalable font 0 and the bitmap fonts A-H, ^CF default font, ^FW default orientation), field
// data, block and separator (^FD ^FB ^FS, "\&" line breaks in a block), hexadecimal field data
// (^FH), field and label reverse (^FR ^LR), graphic boxes and lines (^GB), barcodes (^BY with
// Code 128 ^BC and EAN-13 ^BE, drawn by the zint library, with their interpretation line), the
// print orientation (^PO) and the character set (^CI: 28 is UTF-8, anything else is read as
// Windows-1252). Comments (^FX) and commands it does not know are skipped, so any text is
// drawn without failing: unknown input gives at worst an empty label.
//
// Fonts: the scalable font is drawn with DejaVu Sans Bold and the bitmap fonts with DejaVu Sans
// Mono, at the height and width the command asks (dots). Drawing text needs a QGuiApplication.

// One picture per label format (^XA ... ^XZ) at the printer's resolution (203, 300 or 600 dpi
// or any other), white with black print. A text without ^XA gives no picture.
QList<QImage> RenderizaEtiquetasZpl(const QByteArray& zpl, int dpi = 203);

// A label that is not ZPL (a text of lines in Windows-1252, as record layouts print) drawn as its
// lines in a fixed-width font on a 4-inch label; long lines are wrapped.
QImage RenderizaTextoEtiqueta(const QByteArray& texto, int dpi = 203);

// Writes each label of `zpl` into the folder (created when missing) as the next numbered
// picture, etiqueta_NNNNNN.png, with the label's ZPL beside it as etiqueta_NNNNNN.zpl, drawn at
// 203 dpi. A text that has no ZPL label but is not blank is one picture of its lines
// (RenderizaTextoEtiqueta), with the text beside it as etiqueta_NNNNNN.txt. Numbers are never
// reused within a folder, also by several threads at once. Throws AppError when the folder or a
// file cannot be written.
void GravaPreviaNaPasta(const QString& pasta, const QByteArray& zpl);
