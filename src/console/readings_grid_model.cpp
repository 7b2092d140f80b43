/*
 * Presents the rows of the query given at construction as a read-only table for Qt views, reading
 * each cell from the query only when a view asks for it. Recarrega wraps the query's reopening in
 * a model reset and then, through resolveCampos, maps each grid column to a query column and
 * caches the row count and which columns hold dates. Texto formats a cell from those maps, and
 * data picks a row's background from the error code parsed out of its message field. SetCores and
 * RetraduzTitulos only notify views, so colours and headings change without a reset.
 */
#include "readings_grid_model.h"

#include "db/format.h"
#include "db/query.h"
#include "peripherals/text_routines.h"

#include <cmath>

// Example: the trimmed text "ERROR   5" gives the slice "  5" (it ends with the text), the blanks
// are skipped and the code is 5; a slice such as "ab12" does not convert, so the code is 0.
int CodigoErroDaMensagem(const QVariant& mensagem) {
    if (mensagem.isNull() || !mensagem.isValid())
        return 0;
    // Trimming first makes the positions count from the first non-blank character.
    const QString texto = TrimTexto(mensagem.toString());
    if (!texto.contains(QLatin1String("ERROR")))
        return 0;
    // Positions 7 to 10, read as a whole number: leading blanks and a sign allowed.
    const QString parte = texto.mid(6, 4);
    qsizetype i = 0;
    while (i < parte.size() && parte.at(i) == QLatin1Char(' '))
        ++i;
    bool ok = false;
    const int codigo = parte.mid(i).toInt(&ok, 10);
    return ok ? codigo : 0;
}

QColor CorDaMensagem(const QVariant& mensagem, const QColor& erroGeral,
                     const QColor& caixaUtilizada) {
    // Four characters can hold at most 9999 or as low as -999, so code 0 (no error or unreadable)
    // and negative codes fall through to the invalid colour.
    const int codigo = CodigoErroDaMensagem(mensagem);
    if (codigo == 5)
        return caixaUtilizada;
    if ((codigo >= 1 && codigo <= 4) || (codigo >= 6 && codigo <= 9999))
        return erroGeral;
    return QColor();
}

QString FormataPeso(double valor) {
    const db::FormatSettings f = db::formatSettings();
    // The sign is dropped here and added back at the end, so the grouping loop only ever sees
    // digits.
    QString numero = QString::number(std::fabs(valor), 'f', 3);
    const qsizetype ponto = numero.indexOf(QLatin1Char('.'));
    QString inteiro = numero.left(ponto);
    const QString decimais = numero.mid(ponto + 1);
    // Separators are inserted from the right end towards the left, so each insertion leaves the
    // earlier positions unchanged: "1234567" becomes "1234.567" at p=4, then "1.234.567" at p=1.
    for (qsizetype p = inteiro.size() - 3; p > 0; p -= 3)
        inteiro.insert(p, f.thousandSeparator);
    // A value that rounds to zero, such as -0.0004, gets no minus sign, so "-0,000" never appears.
    const bool negativo = valor < 0 && (numero != QLatin1String("0.000"));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + f.decimalSeparator + decimais;
}

// The query is held by reference, so it must outlive the model.
ModeloLeituras::ModeloLeituras(db::Query& mainTable, QObject* parent)
    : QAbstractTableModel(parent), mainTable_(mainTable) {}

const QVector<ModeloLeituras::Coluna>& ModeloLeituras::Colunas() {
    // Built once; the order of this list fixes the column indices that campos_, datas_, Texto and
    // headerData use.
    static const QVector<Coluna> colunas{
        {QT_TR_NOOP("Registro"), QStringLiteral("data_criacao"), 70, false, false},
        {QT_TR_NOOP("Serial"), QStringLiteral("id_pre_etiqueta"), 55, false, false},
        {QT_TR_NOOP("Produto"), QStringLiteral("codigo_produto"), 61, false, false},
        {QT_TR_NOOP("Descrição"), QStringLiteral("descproduto"), 203, false, false},
        {QT_TR_NOOP("Peso Bruto"), QStringLiteral("peso"), 79, true, true},
        {QT_TR_NOOP("Tara"), QStringLiteral("tara"), 56, true, true},
        {QT_TR_NOOP("Peso Liquido"), QStringLiteral("peso_liquido"), 79, true, true},
        {QT_TR_NOOP("Qtd"), QStringLiteral("qtd_pecas"), 49, false, true},
        {QT_TR_NOOP("OP"), QStringLiteral("op"), 73, false, true},
        {QT_TR_NOOP("Número"), QStringLiteral("numero_caixa"), 80, false, false},
        {QT_TR_NOOP("Mensagem"), QStringLiteral("mensagem"), 280, false, false},
    };
    return colunas;
}

void ModeloLeituras::Recarrega(const std::function<void()>& reabre) {
    beginResetModel();
    // The destructor runs even when reabre throws, so endResetModel always pairs with
    // beginResetModel, and the cached counts match the query (0 rows when it did not open).
    struct Fim {
        ModeloLeituras* m;
        ~Fim() {
            m->resolveCampos();
            m->endResetModel();
        }
    } fim{this};
    reabre();
}

void ModeloLeituras::SetCores(const QColor& erroGeral, const QColor& caixaUtilizada) {
    erroGeral_ = erroGeral;
    caixaUtilizada_ = caixaUtilizada;
    // With no rows, index(linhas_ - 1, ...) would be invalid, so nothing is emitted.
    if (linhas_ > 0)
        emit dataChanged(index(0, 0), index(linhas_ - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void ModeloLeituras::RetraduzTitulos() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ModeloLeituras::resolveCampos() {
    const auto& colunas = Colunas();
    campos_.fill(-1, colunas.size());
    datas_.fill(false, colunas.size());
    mensagem_ = -1;
    // rowCount reads this cached count, so any reopening of the query has to go through Recarrega.
    linhas_ = mainTable_.Active() ? mainTable_.RecordCount() : 0;
    if (!mainTable_.Active())
        return;
    for (int c = 0; c < colunas.size(); ++c) {
        // A field the query lacks keeps -1, and its cells show empty text.
        if (db::Field* f = mainTable_.FindField(colunas.at(c).campo)) {
            campos_[c] = f->Index();
            datas_[c] =
                f->DataType() == db::FieldType::DateTime || f->DataType() == db::FieldType::Date;
        }
    }
    // The message field is looked up by name, so row colouring does not depend on where "mensagem"
    // sits in the column list.
    if (db::Field* f = mainTable_.FindField(QStringLiteral("mensagem")))
        mensagem_ = f->Index();
}

QString ModeloLeituras::Texto(int linha, int coluna) const {
    if (coluna < 0 || coluna >= campos_.size() || campos_.at(coluna) < 0)
        return QString();
    // Checks run in order: text is shown as it is, byte arrays are read as Latin-1, and only
    // numbers are formatted, as a weight, a date-time number or a plain number.
    const QVariant v = mainTable_.ValueAt(linha, campos_.at(coluna));
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray());
    if (Colunas().at(coluna).peso)
        return FormataPeso(v.toDouble());
    if (datas_.at(coluna))
        return db::dateTimeToText(v.toDouble());
    return db::floatToText(v.toDouble());
}

QColor ModeloLeituras::CorDaLinha(int linha) const {
    if (mensagem_ < 0)
        return QColor();
    return CorDaMensagem(mainTable_.ValueAt(linha, mensagem_), erroGeral_, caixaUtilizada_);
}

int ModeloLeituras::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : linhas_;
}

int ModeloLeituras::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Colunas().size());
}

QVariant ModeloLeituras::data(const QModelIndex& index, int role) const {
    // Rows past the cached count return nothing, in case the query holds more rows than at the
    // last reset.
    if (!index.isValid() || index.row() >= linhas_)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Texto(index.row(), index.column());
    case Qt::BackgroundRole: {
        const QColor cor = CorDaLinha(index.row());
        return cor.isValid() ? cor : QColor(Qt::white);
    }
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return Colunas().at(index.column()).direita ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                    : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ModeloLeituras::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= Colunas().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return tr(Colunas().at(section).titulo);
    if (role == Qt::TextAlignmentRole)
        return Colunas().at(section).direita ? int(Qt::AlignRight | Qt::AlignVCenter)
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags ModeloLeituras::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
