// Schema KORVA_VEN: label layout use and the gross tare of a product's packaging.

#include "unit_support.h"

namespace db::engine::units {

namespace {

// PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO(layout): the layout's use date becomes SYSDATE.
QVariant setarDataUtilizacao(Session& s, const QVariantList& args) {
    const std::optional<double> layout = number(arg(args, 0));
    if (!layout)
        return {};
    s.exec(QStringLiteral("UPDATE korva_ven.layout_exp SET data_utilizacao = SYSDATE "
                          "WHERE id_layout_exp = :id"),
           {{QStringLiteral("id"), numberResult(*layout)}});
    return {};
}

// KORVA_VEN.PESO_BRUTO_PRODUTO(product, net weight, pieces, boxes, order tare): the gross weight
// of `boxes` boxes of the product holding `net weight` kg and `pieces` pieces:
//   net weight
//   + boxes x (the order tare when above 0, else the packaging's box weight "peso")
//   + pieces x peso_embalagem_individual            when the product is wrapped piece by piece
//   + boxes x quantidade_embalagem x peso_embalagem_coletiva   when it is packed in inner packs
// rounded to 3 decimals. With a net weight of 0 it is the tare of the boxes. Missing arguments
// count as 0 (boxes as 1); Null for an unknown product.
QVariant pesoBrutoProduto(Session& s, const QVariantList& args) {
    const std::optional<double> product = number(arg(args, 0));
    if (!product)
        return {};
    const Rows rows = s.select(
        QStringLiteral("SELECT NVL(p.embalagem_individual, 0), NVL(p.embalagem_coletiva, 0), "
                       "NVL(p.quantidade_embalagem, 0), NVL(e.peso, 0), "
                       "NVL(e.peso_embalagem_individual, 0), NVL(e.peso_embalagem_coletiva, 0) "
                       "FROM korva_ven.produto p "
                       "LEFT JOIN korva_ven.embalagem e ON e.id_embalagem = p.id_embalagem "
                       "WHERE p.sequencial_produto = :produto"),
        {{QStringLiteral("produto"), numberResult(*product)}});
    if (rows.empty())
        return {};
    auto col = [&](int c) { return number(rows.value(0, c)).value_or(0); };
    const double net = number(arg(args, 1)).value_or(0);
    const double pieces = number(arg(args, 2)).value_or(0);
    const double boxes = number(arg(args, 3)).value_or(1);
    const double orderTare = number(arg(args, 4)).value_or(0);
    const double box = orderTare > 0 ? orderTare : col(3);
    double gross = net + boxes * box;
    if (col(0) == 1)
        gross += pieces * col(4);
    if (col(1) == 1)
        gross += boxes * col(2) * col(5);
    return numberResult(roundHalfAway(gross, 3));
}

} // namespace

void registerSalesUnits(UnitRegistry& r) {
    r.add({QStringLiteral("KORVA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO"), false, 1, 1,
           setarDataUtilizacao});
    r.add({QStringLiteral("KORVA_VEN.PESO_BRUTO_PRODUTO"), true, 1, 5, pesoBrutoProduto,
           StoredUnit::Result::Number});
}

} // namespace db::engine::units
