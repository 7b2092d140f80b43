#pragma once

#include "acquisition/run_state.h"
#include "db/query.h"

#include <memory>

// The data sets the console opens itself: the selectable lines (with the pseudo-line "TODAS"
// of all lines), the lines of each socket supplier, the plant, station and PLC parameters, the
// processes of the selected line, the readings grid of a date and a line, and the table of
// error codes. Their rows are fetched into memory when opened; a data set is reopened by
// closing it, setting its parameters and opening it again.
//
// Q_Empresa, Q_Parametros, Q_ParametrosProducao and Q_Processo are the run state's: the
// acquisition thread uses them too (under SecaoDados), so they live as long as it needs them.
class ConsultasConsole {
public:
    explicit ConsultasConsole(
        std::shared_ptr<EstadoExecucao> estado = std::make_shared<EstadoExecucao>());
    virtual ~ConsultasConsole();
    ConsultasConsole(const ConsultasConsole&) = delete;
    ConsultasConsole& operator=(const ConsultasConsole&) = delete;

    // The state shared with the acquisition thread.
    const std::shared_ptr<EstadoExecucao> Estado;

    db::Query& Q_Empresa;
    db::Query Q_ValidaTodasLinhasAplipack;
    db::Query Q_ValidaTodasLinhasTorfresma;
    db::Query& Q_Parametros;
    db::Query& Q_ParametrosProducao;
    db::Query Q_ParametrosPLC;
    db::Query& Q_Processo;
    db::Query MainTable;
    db::Query Q_ListError;
};
