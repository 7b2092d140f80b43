// The steps of a turn after the reading: the pre-label, line, weight, pieces and order checks,
// the separation lot and sampling, and the box registration. They are not in this build yet: a
// reading that passed the reading stage is not checked, so it is neither registered nor logged
// as a success (the turn ends with a monitor line saying so).

#include "acquisition_thread.h"

bool TThreadLeitura::VerificaLeitura() {
    Console.Monitoragem(QStringLiteral(
        "Leitura não verificada: as verificações da leitura não estão nesta versão"));
    return false;
}

void TThreadLeitura::SeparaLote() {}
void TThreadLeitura::RegistraCaixa() {}
void TThreadLeitura::SolicitaEtiquetaDaCaixa() {}
