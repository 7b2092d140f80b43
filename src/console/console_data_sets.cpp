/*
 * Prepares each console data set from the statement catalogue by name; four of them are the shared
 * run state's queries, reached through references.
 */
#include "console_data_sets.h"

#include "console_statements.h"

namespace {

void prepara(db::Query& q, const char* nome) {
    PreparaConsulta(q, *InstrucaoDoConsole(QLatin1String(nome)));
}

} // namespace

// Estado is declared before the reference members, so it is set first and they bind to queries of
// the run state it holds.
ConsultasConsole::ConsultasConsole(std::shared_ptr<EstadoExecucao> estado)
    : Estado(std::move(estado)), Q_Empresa(Estado->Q_Empresa), Q_Parametros(Estado->Q_Parametros),
      Q_ParametrosProducao(Estado->Q_ParametrosProducao), Q_Processo(Estado->Q_Processo) {
    prepara(Q_Empresa, "Q_Empresa");
    prepara(Q_ValidaTodasLinhasAplipack, "Q_ValidaTodasLinhasAplipack");
    prepara(Q_ValidaTodasLinhasTorfresma, "Q_ValidaTodasLinhasTorfresma");
    prepara(Q_Parametros, "Q_Parametros");
    prepara(Q_ParametrosProducao, "Q_ParametrosProducao");
    prepara(Q_ParametrosPLC, "Q_ParametrosPLC");
    prepara(Q_Processo, "Q_Processo");
    prepara(MainTable, "MainTable");
    prepara(Q_ListError, "Q_ListError");
}

ConsultasConsole::~ConsultasConsole() = default;
