#pragma once

#include "report/report.h"

// Lays out the printed table of error codes on `relatorio`: Letter paper, 6,35 mm margins; a
// header with the company logo (the image element "ppImage2", empty until loaded), the title
// and the column headings; one table row per error code (code; description; the two sample
// line readings); a footer with the system's name, the print date and time and the page
// number. The data source (columns CODIGO, DESCRICAO, LABEL1, LABEL2) is the caller's.
void MontaRelatorioTabelaErros(report::Report& relatorio);
