#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>

// Shared database routines: the small questions the console, the acquisition thread, the label
// thread and the dialogs all ask. Each call uses its own query object on the database
// "Data_Base" (RegistraUsoLayout: on the database it is given) and keeps no state, so every
// routine may be called from any thread at once.

// Wide text from hexadecimal digits that encode UTF-16 little-endian code units. The
// conversion stops at the first pair that is not two hexadecimal digits; the bytes from there
// on stay zero.
QString HexParaTexto(const QByteArray& hex);
// Company name in upper case, or "<Todas>" for a code of zero or less.
QString NomeEmpresa(double empresa);
// The company's logo, or a null image on any failure. The caller owns the image.
std::unique_ptr<QImage> LogotipoEmpresa();
// The database user.
QString UsuarioAtual();
// The first column of the first row of `SELECT coluna FROM tabela WHERE chave = :1 [AND (extra)]`,
// Null when there is no row. Table, column, key column and extra condition are program-built.
QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QVariant& valorChave, const QString& condicaoExtra = QString());
// A column of KORVA.CONFIG_KORVA, Null when the table has no row.
QVariant ValorConfiguracao(const QString& coluna);
// The session's company (integer variant).
QVariant EmpresaAtual();
// The next value of a sequence; any failure is "Sequence <name> não existe!".
double ProximoSequencial(const QString& sequencia);
// The server's date and time (date-time number).
double DataHoraServidor();
void LimpaClausulaIn(qint32 chave);
// Stores a value under the key: 16-bit and 32-bit integers, unsigned bytes, single and double in
// NUMERO, dates in DATA, texts (8-bit or Unicode) in CARACTER. Any other type (Null, Boolean,
// other integer widths, ...) is refused with "Tipo de dado inválido!" and nothing is executed.
void InsereClausulaIn(qint32 chave, const QVariant& valor);
// The workstation name in upper case (remote-desktop client name, else the computer name).
QString NomeEstacao();
void RegistraUsoLayout(const QString& databaseName, double idLayout);
