#pragma once

#include <QString>

// Where the raw material of a label came from: a traced reception item, with what was received
// of it and what production already took from it.
struct TRastreioOrigem {
    double idOrdemRecebimento = 0; // the receiving order (id_recepcao_produto)
    double dataRecebimento = 0;    // date-time number
    double idRastreioOrigem = 0;   // the traced reception item (id_recepcao_item_rastreado)
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0; // received minus produced
    QString unidadeMedida;    // of the received product
};
