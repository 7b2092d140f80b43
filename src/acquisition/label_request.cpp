// The label of a registered box. Label requests are not in this build yet: a registered box is
// not labelled and the request never fails.

#include "acquisition_thread.h"

void TThreadLeitura::SolicitaEtiquetaDaCaixa() {}
