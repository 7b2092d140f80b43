/*
 * Keeps one label's parameter records in an owning list, found by position or by case-blind name,
 * and supplies the data-type ordinals and the company lookup used when those parameters are built
 * and bound.
 */
#include "label_parameters.h"

#include "common/u_korva.h"

QVariant EmpresaDaLinha(long double idLinhaProducao) {
    // The long double line id is narrowed to double before the lookup.
    return BuscaValor(QStringLiteral("KORVA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                      QStringLiteral("ID_LINHA_PRODUCAO"), double(idLinhaProducao));
}

int OrdinalTipoDados(db::FieldType tipo) {
    switch (tipo) {
    case db::FieldType::Unknown:
        return 0;
    case db::FieldType::String:
        return 1;
    case db::FieldType::Integer:
        return 3;
    case db::FieldType::Float:
        return 6;
    case db::FieldType::Date:
        return 9;
    case db::FieldType::DateTime:
        return 11;
    case db::FieldType::Blob:
        return 15;
    }
    // Reached only for a value the switch does not list, which then reads as unknown (0).
    return 0;
}

int TParametrosEtiquetaList::Add(std::unique_ptr<TParametrosEtiqueta> valor) {
    itens_.push_back(std::move(valor));
    // The new record is always last, so its index is the count minus one, e.g. 2 after the third
    // Add.
    return Count() - 1;
}

int TParametrosEtiquetaList::Add(const QString& nome, db::FieldType tipo, const QVariant& valor) {
    auto registro = std::make_unique<TParametrosEtiqueta>();
    registro->nome = nome;
    registro->tipoDados = tipo;
    registro->valor = valor;
    return Add(std::move(registro));
}

PParametrosEtiqueta TParametrosEtiquetaList::Get(int indice) const {
    if (indice < 0 || indice >= Count())
        return nullptr;
    return itens_[std::size_t(indice)].get();
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& nome) const {
    const QString procurado = nome.toUpper();
    for (const auto& item : itens_) {
        if (item->nome.toUpper() == procurado)
            return item.get();
    }
    return nullptr;
}
