#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// One box that passes the line's reading station, or a raw text sent as it is.
struct Leitura {
    QString preEtiqueta; // pre-label id (digits), or the alphanumeric id an Aplipack line reads
    QString idAlfa;      // alphanumeric id when known (plant database)
    qint64 produto = 0;  // product code
    int pecas = 0;       // piece count
    double gramas = 0;   // weight in grams
    QString textoBruto;  // a raw text: sent instead of a built message when not empty

    bool bruta() const { return !textoBruto.isEmpty(); }
};

// Reads a readings file: one reading a line, "PRE-LABEL PRODUCT PIECES GRAMS" (separated by
// blanks, commas or semicolons; grams may have a decimal point or comma), or any other text,
// which is sent raw. Empty lines and lines starting with '#' are skipped. Throws
// std::runtime_error when the file cannot be read.
QVector<Leitura> LeiturasDoArquivo(const QString& caminho);
// The parsing of one line of that file (for tests and the file reader).
Leitura LeituraDaLinha(const QString& linha);

// The pre-labels of a production line in a plant database file (the demo plant's, for
// instance), in id order, each with its product's gross weight and 10 pieces. Throws
// std::runtime_error.
QVector<Leitura> LeiturasDoBanco(const QString& arquivo, int linha);

// The reading text of the common layout: product code (9), pre-label id (10), "R", "1", "0",
// pieces (2), "%", grams (decimal comma when not whole) and "g".
QString TextoLeitura(const Leitura& l);
// The 25 characters a barcode reader reads: the start of the reading text.
QString CodigoBarras(const Leitura& l);
// An Aplipack message: 2 characters, alphanumeric id (7), 1, product code (6), "0" + pieces
// (2), 1, net weight in kg with a decimal point (5).
QString MensagemAplipack(const Leitura& l);
// A scale frame of the demo plant: STX, stability ("E" stable, "I" not), blank, weight in grams
// on 7 digits, " kg", ETX.
QByteArray QuadroBalanca(double gramas, bool estavel = true);

// Windows-1252 decoding of the bytes a line receives.
QString DecodificaWindows1252(const QByteArray& bytes);
