#pragma once

#include "db/query.h"

// The data sets the console opens itself: the selectable lines (with the pseudo-line "TODAS"
// of all lines), the lines of each socket supplier, the plant, station and PLC parameters, the
// processes of the selected line, the readings grid of a date and a line, and the table of
// error codes. Their rows are fetched into memory when opened; a data set is reopened by
// closing it, setting its parameters and opening it again.
class ConsultasConsole {
public:
    ConsultasConsole();
    virtual ~ConsultasConsole();
    ConsultasConsole(const ConsultasConsole&) = delete;
    ConsultasConsole& operator=(const ConsultasConsole&) = delete;

    db::Query Q_Empresa;
    db::Query Q_ValidaTodasLinhasAplipack;
    db::Query Q_ValidaTodasLinhasTorfresma;
    db::Query Q_Parametros;
    db::Query Q_ParametrosProducao;
    db::Query Q_ParametrosPLC;
    db::Query Q_Processo;
    db::Query MainTable;
    db::Query Q_ListError;
};
