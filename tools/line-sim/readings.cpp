/*
 * Builds the readings a simulated line sends and writes them as its texts. A reading comes either
 * from a line of a file (four fields, or the whole line kept as raw text when the pattern fails)
 * or from the pre-labels of a plant database. It is then written as the reader's text, the
 * 25-character barcode, the message of MensagemAplipack, or a scale frame. Raw readings pass
 * through unchanged; QuadroBalanca takes only grams.
 */
#include "readings.h"

#include "db/database.h"
#include "db/database_error.h"
#include "db/engine/plant.h"
#include "db/postgres_backend.h"
#include "db/query.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

QString Zeros(const QString& texto, int tamanho) {
    // Left-pads with zeros. A longer text is returned whole, not cut: Zeros("12345", 3) stays
    // "12345".
    return texto.size() >= tamanho ? texto
                                   : QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

// Grams as the reading text writes them: whole grams as digits, otherwise with a decimal comma.
QString TextoGramas(double gramas) {
    // Worked example: 1500 becomes "1500.000", then "1500."; 12.5 becomes "12.500", then "12,5".
    QString texto = QString::number(gramas, 'f', 3);
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

Leitura LeituraDaLinha(const QString& linha) {
    // Fields: an alphanumeric pre-label, a product of 1 to 9 digits, 1 or 2 digits of pieces, and
    // up to 7 digits of grams with an optional decimal point or comma. They are separated by
    // spaces, commas or semicolons, so "A12 123456 10 1500,5" gives 1500.5 g.
    static const QRegularExpression campos(QStringLiteral(
        R"(^\s*([0-9A-Za-z]+)[\s,;]+(\d{1,9})[\s,;]+(\d{1,2})[\s,;]+(\d{1,7}(?:[.,]\d+)?)\s*$)"));
    Leitura l;
    const QRegularExpressionMatch m = campos.match(linha);
    if (!m.hasMatch()) {
        l.textoBruto = linha;
        return l;
    }
    l.preEtiqueta = m.captured(1);
    l.produto = m.captured(2).toLongLong();
    l.pecas = m.captured(3).toInt();
    l.gramas = m.captured(4).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return l;
}

QVector<Leitura> LeiturasDoArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("cannot read %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    QVector<Leitura> leituras;
    while (!arquivo.atEnd()) {
        // Text mode reads a CRLF line ending as LF, and the loop strips any remaining CR and LF.
        // The untrimmed line goes to the pattern, which allows surrounding spaces.
        QString linha = QString::fromUtf8(arquivo.readLine());
        while (linha.endsWith(QLatin1Char('\n')) || linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (linha.trimmed().isEmpty() || linha.trimmed().startsWith(QLatin1Char('#')))
            continue;
        leituras.append(LeituraDaLinha(linha));
    }
    return leituras;
}

QVector<Leitura> LeiturasDoBanco(const QString& arquivo, int linha) {
    // Accepts a plant file or a PostgreSQL URI. Only a file is checked for existence.
    const bool servidor = db::IsPostgresUri(arquivo);
    if (!servidor && !QFileInfo::exists(arquivo))
        throw std::runtime_error(QStringLiteral("%1 does not exist").arg(arquivo).toStdString());
    sqlite3* handle = nullptr;
    QVector<Leitura> leituras;
    try {
        db::Database banco(QStringLiteral("LineSim"));
        if (servidor) {
            banco.OpenPostgres(arquivo);
        } else {
            handle = db::engine::openPlantFile(arquivo);
            banco.AdoptHandle(handle);
        }
        db::Query q(banco.Name());
        // Produces one reading per pre-label of the line, in id order.
        q.SetSQL(QStringLiteral("select pe.id_pre_etiqueta, pe.id_alfa, p.codigo_produto, "
                                "p.peso_bruto from korva_pcp.pre_etiqueta pe "
                                "join korva_ven.produto p on p.sequencial_produto = "
                                "pe.sequencial_produto "
                                "where pe.id_linha_producao = :linha order by pe.id_pre_etiqueta"));
        q.ParamByName(QStringLiteral("linha")).SetAsInteger(linha);
        for (q.Open(); !q.Eof(); q.Next()) {
            Leitura l;
            l.preEtiqueta = QString::number(q.Fields(0).AsInteger());
            l.idAlfa = q.Fields(1).AsString();
            l.produto = q.Fields(2).AsInteger();
            // Every database reading has 10 pieces. The gross weight is multiplied by 1000 and
            // rounded, so 1.2345 gives 1235 grams.
            l.pecas = 10;
            l.gramas = std::round(q.Fields(3).AsFloat() * 1000);
            leituras.append(l);
        }
        q.Close();
        banco.Close();
    } catch (const db::DatabaseError& e) {
        db::engine::closePlantFile(handle);
        throw std::runtime_error(e.message().toStdString());
    }
    db::engine::closePlantFile(handle);
    return leituras;
}

QString TextoLeitura(const Leitura& l) {
    if (l.bruta())
        return l.textoBruto;
    // For product 123, pre-label "45", 10 pieces and 1500 g this gives
    // "0000001230000000045R1010%1500g".
    return Zeros(QString::number(l.produto), 9) + Zeros(l.preEtiqueta, 10) + QStringLiteral("R10") +
           Zeros(QString::number(l.pecas), 2) + QLatin1Char('%') + TextoGramas(l.gramas) +
           QLatin1Char('g');
}

QString CodigoBarras(const Leitura& l) {
    // The first 25 characters are 9 + 10 + 3 + 2 + 1, which ends at the '%' as long as the
    // pre-label has at most 10 characters.
    return l.bruta() ? l.textoBruto : TextoLeitura(l).left(25);
}

QString MensagemAplipack(const Leitura& l) {
    if (l.bruta())
        return l.textoBruto;
    QString id = l.idAlfa.isEmpty() ? l.preEtiqueta : l.idAlfa;
    // The id is the last 7 characters, or is padded to 7.
    id = id.size() > 7 ? id.right(7) : Zeros(id, 7);
    const double kg = l.gramas / 1000;
    // The decimals keep the weight near 5 characters; the result is then cut or padded to exactly
    // 5. For example, id "45", product 123, 10 pieces and 1500 g give "AP0000045-000123010 1.500".
    const int decimais = kg < 10 ? 3 : kg < 100 ? 2 : kg < 1000 ? 1 : 0;
    QString peso = QString::number(kg, 'f', decimais);
    peso = peso.size() > 5 ? peso.left(5) : peso.rightJustified(5, QLatin1Char('0'));
    return QStringLiteral("AP") + id + QLatin1Char('-') +
           Zeros(QString::number(l.produto % 1000000), 6) + QLatin1Char('0') +
           Zeros(QString::number(l.pecas), 2) + QLatin1Char(' ') + peso;
}

QByteArray QuadroBalanca(double gramas, bool estavel) {
    // The grams are rounded and clamped so they always fit 7 digits: 1500.4 g when stable gives
    // STX, "E 0001500 kg", ETX.
    const qint64 g = std::clamp<qint64>(qRound64(gramas), 0, 9999999);
    return QByteArray("\x02") + (estavel ? "E " : "I ") +
           QByteArray::number(g).rightJustified(7, '0') + " kg\x03";
}

QString DecodificaWindows1252(const QByteArray& bytes) {
    // 0x80-0x9F differ from Latin-1; the five codes Windows-1252 leaves unassigned keep their
    // Latin-1 meaning.
    static const char16_t faixa80[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString texto;
    texto.reserve(bytes.size());
    // Bytes outside 0x80 to 0x9F keep the same code point, so there is one character for each
    // byte.
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        texto.append(b >= 0x80 && b <= 0x9F ? QChar(faixa80[b - 0x80]) : QChar(b));
    }
    return texto;
}
