#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {
class Query;
}

// The error code a grid row is coloured by: for a message that contains "ERROR", the four
// characters at positions 7 to 10 of the trimmed text read as a whole number (0 when they are
// not one); 0 for an empty message or one without "ERROR".
int CodigoErroDaMensagem(const QVariant& mensagem);

// The background of a reading's row: `erroGeral` for codes 1 to 4 and 6 to 9999, `caixaUtilizada`
// for code 5, an invalid colour (the grid's own style) for any other code.
QColor CorDaMensagem(const QVariant& mensagem, const QColor& erroGeral,
                     const QColor& caixaUtilizada);

// The readings grid over the rows MainTable fetched: the grid's eleven columns read straight
// from the query's rows (nothing is copied), texts formatted when a cell is painted, each row's
// background by the error code of its message.
class ModeloLeituras : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ModeloLeituras(db::Query& mainTable, QObject* parent = nullptr);

    // Runs `reabre` (close, set parameters, open MainTable) as a reset of the grid; the grid is
    // empty when it fails and the failure reaches the caller.
    void Recarrega(const std::function<void()>& reabre);

    void SetCores(const QColor& erroGeral, const QColor& caixaUtilizada);
    // The headings are translated when shown: the grid is told to show them again (a language
    // change).
    void RetraduzTitulos();

    // The grid's columns: caption, MainTable field, width in pixels, weight format, right-aligned.
    struct Coluna {
        const char* titulo; // translated when shown
        QString campo;
        int largura;
        bool peso;
        bool direita;
    };
    static const QVector<Coluna>& Colunas();

    // A cell's text as shown (weights ",0.000", dates dd/mm/yyyy hh:mm:ss).
    QString Texto(int linha, int coluna) const;
    QColor CorDaLinha(int linha) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void resolveCampos();

    db::Query& mainTable_;
    QVector<int> campos_; // grid column -> query column, -1 when missing
    QVector<bool> datas_; // grid column holds a date
    int mensagem_ = -1;
    int linhas_ = 0;
    QColor erroGeral_;
    QColor caixaUtilizada_;
};

// A weight as the grid shows it: thousands grouped, three decimals ("1.234,560", "-0,500").
QString FormataPeso(double valor);
