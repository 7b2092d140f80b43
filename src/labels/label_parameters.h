#pragma once

#include "db/field_type.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// One named value for a label layout's data query: the name written after the colon in the
// query (matched without regard to letter case), the value (Null allowed) and the data type the
// query parameter gets before the value is bound.
struct TParametrosEtiqueta {
    QString nome;
    QVariant valor;
    db::FieldType tipoDados = db::FieldType::Unknown;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// The ordinal of a data type in the messages about a parameter: string 1, integer 3, floating
// point 6, date 9, date-time 11 (0 unknown, 15 binary).
int OrdinalTipoDados(db::FieldType tipo);

// The company of a production line (korva_pcp.linha_producao): Null when the line has no row.
QVariant EmpresaDaLinha(long double idLinhaProducao);

// The parameter values of one label: an owning list, in the order they were added.
class TParametrosEtiquetaList {
public:
    TParametrosEtiquetaList() = default;
    TParametrosEtiquetaList(const TParametrosEtiquetaList&) = delete;
    TParametrosEtiquetaList& operator=(const TParametrosEtiquetaList&) = delete;

    // Appends the record; the list owns it from now on. Returns its index.
    int Add(std::unique_ptr<TParametrosEtiqueta> valor);
    // Convenience: appends a new record made of the three values.
    int Add(const QString& nome, db::FieldType tipo, const QVariant& valor);
    // The record at a position (nullptr out of range).
    PParametrosEtiqueta Get(int indice) const;
    PParametrosEtiqueta operator[](int indice) const { return Get(indice); }
    int Count() const { return int(itens_.size()); }
    // The first record whose name equals `nome` when both are upper-cased; nullptr when none.
    PParametrosEtiqueta GetParam(const QString& nome) const;

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};
