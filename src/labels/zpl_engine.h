#pragma once

#include "label_parameters.h"

#include <QList>
#include <QString>

// The template engine of the new-kind label layouts (korva_ven.layout_exp rows with NOVO_LAYOUT
// 1): a data query and up to three ZPL templates, one per printer resolution. Every row the query
// returns fills the template's placeholders and goes to the printer port.
//
// Placeholders: "<<" NAME ">>" takes the column's value as text; "<<UNICODE " NAME ">>" takes the
// wide text that the column's hexadecimal digits encode (HexParaTexto). No escape, no format:
// layout queries format numbers and dates themselves (TO_CHAR). A placeholder that matches no
// column stays as written.

// One column of a query row: its name as the data set reports it and its value as text.
struct ColunaEtiqueta {
    QString nome;
    QString valor;
};

// Fills one row into a template. For each column in turn, on the text produced so far: when the
// text holds "<<NAME>>" written with exactly the column's letter case, every occurrence of it in
// any letter case is replaced by the value; then the same for "<<UNICODE NAME>>" with the decoded
// value.
QString PreencheModelo(const QString& modelo, const QList<ColunaEtiqueta>& colunas);

// The layout id as the engine's messages write it: its shortest decimal text.
QString TextoIdLayout(double idLayout);

// Prints every label of a layout: binds the layout query's parameters from `parametros`, runs
// it on "Data_Base" and sends each filled row to `porta` (EnviaImpressora), recording the
// layout's use after each. `sql`, when not empty, replaces the layout's query; `resolucao`,
// when not empty, is the printer resolution code ("1" 203 dpi, "2" 300 dpi, "3" 600 dpi; any
// other code has no template), else the workstation's code (korva_pcp.parametro_balanca, "1"
// when the workstation has no row). Returns true; every failure throws with the layout's
// messages or the database's own.
bool ImprimeEtiquetaZPL(const TParametrosEtiquetaList& parametros, const QString& porta,
                        const QString& sql, double idLayout, const QString& resolucao);
