#pragma once

#include "db/field_type.h"
#include "db/query.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <utility>

// A statement the console carries: its text as lines and its parameters, each declared with a
// data type. A declared parameter that is never assigned binds Null.
struct Instrucao {
    struct Parametro {
        QString nome;
        db::FieldType tipo;
    };
    QString nome;
    QStringList linhas;
    QVector<Parametro> parametros;
};

// Sets the query's text to the statement and declares its parameters (all Null).
void PreparaConsulta(db::Query& consulta, const Instrucao& instrucao);

// Gives `copia` the database name, the text and the parameters (declared types and values) of
// `modelo`. The copy is closed.
void CopiaConsulta(const db::Query& modelo, db::Query& copia);
// A new query with the database name, text and parameters of `modelo`.
std::unique_ptr<db::Query> CopiaConsulta(const db::Query& modelo);

// The statements the acquisition thread runs on its own copies: the line, scale, product and
// order lookups, the box registration, the production log and the lot separation. The console
// carries them as query components and never opens them; a run copies each one (CopiaConsulta)
// into a query of its own.
class ConsultasAquisicao {
public:
    ConsultasAquisicao();
    virtual ~ConsultasAquisicao();
    ConsultasAquisicao(const ConsultasAquisicao&) = delete;
    ConsultasAquisicao& operator=(const ConsultasAquisicao&) = delete;

    // Lookups.
    db::Query Q_LinhaProducao;
    db::Query Q_Balanca;
    db::Query Q_ListaBalanca;
    db::Query Q_DetalhesProduto;
    db::Query Q_OrdemProducao;
    db::Query Q_Prioridade_OP;
    db::Query Q_OrdemProducaoDefault;
    db::Query Q_Tara;
    db::Query Q_Layout_Ordem;
    db::Query Q_Layout;
    db::Query Q_ValidarEtiqueta;
    // Registration, production log and lots. Q_Aux has no text: each use sets its own.
    db::Query Q_Aux;
    db::Query Q_InsereLoteEntrada;
    db::Query Q_InsereProducao_Automatica;
    db::Query Q_DestinoOP;
    db::Query Q_LoteSeparacao;
    db::Query Q_PreEtiquetaQtdAmostra;
    db::Query Q_InsereLoteSeparacao;
    db::Query Q_PreEtiqueta;
    db::Query Q_AlteraPreEtiqueta;
    db::Query Q_BuscaOPAtiva;

    // Every statement with its component name, in the order above.
    QVector<std::pair<QString, db::Query*>> ConsultasDaAquisicao();
    // The component of that name (without regard to case), or nullptr.
    db::Query* ConsultaDaAquisicao(const QString& nome);
};

// The statement texts, by component name (the acquisition's and the console's own data sets).
// An unknown name gives nullptr.
const Instrucao* InstrucaoDoConsole(const QString& nome);
