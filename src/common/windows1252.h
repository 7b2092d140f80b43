#pragma once

#include <QByteArray>
#include <QString>

// Text in the Windows-1252 code page, as the line equipment and the label work files take it:
// ASCII and Latin-1 characters as they are, the typographic characters of 0x80-0x9F (euro sign,
// quotes, dashes ...) to their bytes, anything else as "?".
QByteArray ParaWindows1252(const QString& texto);
QString DeWindows1252(const QByteArray& bytes);
