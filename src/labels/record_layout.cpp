// Record layouts: a label made of records of fields (korva_ven.layout_exp_registro and
// layout_exp_campo). The fields become the select list of one query over the layout's data
// query, whose rows are written as text lines into a work file that goes to the printer port or
// the spooler; a layout with unicode fields sends its text straight to the port instead. A label
// that cannot be printed undoes its box.

#include "common/app_error.h"
#include "common/u_korva.h"
#include "common/windows1252.h"
#include "db/database.h"
#include "db/format.h"
#include "db/query.h"
#include "db/transaction.h"
#include "label_thread.h"
#include "printer_output.h"
#include "zpl_engine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <functional>

namespace {

// The line break of the operator's messages and of the reasons of an undone box (the standard
// message dialog breaks lines at CR).
const QString CR = QStringLiteral("\r");
// The text of a silent abort, as the error handler of a record layout reports it.
const QString TextoAbortado = QStringLiteral("Operação abortada");

// The setting that makes TO_CHAR write a comma as decimal separator and a point between groups.
const QString Nls = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");

// A text as a string literal: between single quotes, inner quotes doubled.
QString Literal(const QString& texto) {
    QString t = texto;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// A name as a quoted identifier: between double quotes (letter case counts), inner double
// quotes doubled, so that no name can reach beyond its place in the statement.
QString Identificador(const QString& nome) {
    QString n = nome;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// A parameter's value as text, numbers and dates in the library's format.
QString TextoParametro(const db::Param& p) {
    const QVariant& v = p.Value();
    if (v.isNull())
        return QString();
    switch (p.DataType()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return db::floatToText(v.toDouble());
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return db::dateTimeToText(v.toDouble());
    default:
        return v.toString();
    }
}

// The work file of a box: "etiqueta_" + the box number in the folder KORVA of the temporary
// folder; when that name is taken, the name followed by the time of day, tried up to 11 times.
// Empty when every name tried is taken.
QString NomeArquivoTrabalho(const QString& numeroCaixa) {
    // mkpath(".") creates the KORVA folder with any missing parents and also succeeds when it
    // already exists, so only a folder that cannot be made stops the label, with an AppError.
    QDir pasta(QDir::tempPath() + QStringLiteral("/KORVA"));
    if (!pasta.mkpath(QStringLiteral(".")))
        throw AppError(QStringLiteral("Não foi possível criar a pasta ") + pasta.path());
    const QString base = pasta.filePath(QStringLiteral("etiqueta_") + numeroCaixa);
    QString nome = base;
    int tentativas = 0;
    // The time suffix only goes down to seconds, so retries inside one second give the same name
    // again; after the base name, 11 suffixed names are checked before the empty result, which the
    // caller turns into a silent abort.
    while (QFileInfo::exists(nome)) {
        if (tentativas == 11)
            return QString();
        ++tentativas;
        nome = base + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
    }
    return nome;
}

// Writes one line as Windows-1252 bytes ending in CR LF, and throws AppError when fewer bytes are
// written than asked; the port path later strips these line ends again.
void EscreveLinha(QFile& arquivo, const QString& linha) {
    const QByteArray dados = ParaWindows1252(linha) + QByteArrayLiteral("\r\n");
    if (arquivo.write(dados) != dados.size())
        throw AppError(QStringLiteral("Problemas ao gravar o arquivo de impressão \"") +
                       arquivo.fileName() + QStringLiteral("\"!"));
}

// Binds the data query's parameters of a record layout: every name of the table that the
// query uses gets its type and then its value; the others stay without a value.
void DefineParametrosRegistros(const TEtiqueta& e, db::Query& dados) {
    using T = db::FieldType;
    // QVariant has no long double, so weights and tares are narrowed to double first.
    auto numero = [](long double v) { return QVariant(double(v)); };
    // Keeps a Null value Null, so an empty similar-product sequence or carcass id is not bound as
    // 0.
    auto comoNumero = [](const QVariant& v) { return v.isNull() ? v : QVariant(v.toDouble()); };
    // Company of the production line when the label has one; a blank result, or no line at all,
    // falls back to the label's own company code.
    auto empresa = [&]() -> QVariant {
        QVariant v;
        if (e.idLinhaProducao != 0)
            v = EmpresaDaLinha(e.idLinhaProducao);
        if (v.toString().trimmed().isEmpty())
            v = e.codigoEmpresa;
        return v;
    };
    // Each value is a function, so a value is only worked out for a name the query really uses;
    // MAQUINA's lookup, for instance, runs only when the SQL asks for :MAQUINA.
    const struct {
        const char* nome;
        T tipo;
        std::function<QVariant()> valor;
    } tabela[] = {
        {"ID_LOTE_ENTRADA", T::Float, [&] { return e.idLoteEntrada; }},
        {"NUMERO_CAIXA", T::String, [&] { return QVariant(e.numeroCaixa); }},
        {"ID_IDIOMA", T::Float, [&] { return e.idIdioma; }},
        {"MAQUINA", T::String,
         [&] {
             // The station name is upper-cased to match the upper(ESTACAO) expression handed to
             // the lookup, so letter case of the station name does not matter.
             return QVariant(BuscaValor(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"),
                                        QStringLiteral("ID_PARAMETRO_BALANCA"),
                                        QStringLiteral("upper(ESTACAO)"), NomeEstacao().toUpper())
                                 .toString());
         }},
        {"DATA_IMPRESSA", T::DateTime, [&] { return QVariant(e.dataImpressa); }},
        {"DATA_PRODUCAO", T::DateTime, [&] { return QVariant(e.dataProducao); }},
        {"PESO", T::Float, [&] { return numero(e.pesoLiquido); }},
        {"NUMERO_LOTE", T::Float, [&] { return QVariant(e.numeroLote); }},
        {"DATA_VALIDADE", T::Date, [&] { return QVariant(e.dataValidade); }},
        {"QUANTIDADE", T::Float, [&] { return QVariant(double(e.qtdPC)); }},
        {"CODIGO_PRODUTO", T::String, [&] { return QVariant(e.codigoProduto); }},
        {"TARA_CAIXA", T::Float, [&] { return numero(e.taraCaixa); }},
        {"TARA_EMBALAGEM", T::Float, [&] { return numero(e.taraEmbalagem); }},
        {"PESO_BRUTO", T::Float, [&] { return numero(e.pesoBruto); }},
        {"PESO_LIQUIDO", T::Float, [&] { return numero(e.pesoLiquido); }},
        {"SEQUENCIAL_PRODUTO", T::Float, [&] { return QVariant(e.sequencialProduto); }},
        {"CODIGO_EMPRESA", T::Float, empresa},
        {"EMPRESA", T::Float, empresa},
        {"CLIENTE", T::Float, [&] { return e.codigoCliente; }},
        {"CODIGO_FABRICA", T::String, [&] { return QVariant(e.codigoFabricaCodBar); }},
        {"PRODUTO_SIMILAR", T::String, [&] { return QVariant(e.codigoProdutoSimilar.toString()); }},
        {"SEQUENCIAL_PRODUTO_SIMILAR", T::Float,
         [&] { return comoNumero(e.sequencialProdutoSimilar); }},
        {"ID_CARCACA_PESAGEM", T::Float, [&] { return comoNumero(e.idCarcacaPesagem); }},
        {"CRACHA", T::String, [&] { return QVariant(e.cracha); }},
        {"DATA_ABATE", T::DateTime, [&] { return e.dataAbate; }},
        {"EMPRESA_CONECTADA", T::Float, [&] { return EmpresaAtual(); }},
        {"ID_PALLET", T::Float, [&] { return e.idPallet; }},
        {"ID_GANCHEIRA", T::Float, [&] { return e.idGancheira; }},
        {"BANDA", T::Integer, [&] { return QVariant(e.banda); }},
    };
    // FindParam gives null for a name the query does not use, so that entry is skipped and its
    // value function never runs; CODIGO_EMPRESA and EMPRESA each call the company function on
    // their own.
    for (const auto& p : tabela) {
        if (db::Param* param = dados.FindParam(QLatin1String(p.nome)))
            param->SetValue(p.tipo, p.valor());
    }
}

} // namespace

// Builds the label from the layout row: binds and opens the data query, turns each layout field
// into a select-list expression, runs the composed query, then writes its rows as lines to the
// work file or gathers them for direct output; delivery, usage logging and cleanup run after the
// try blocks even when an error occurred.
bool TGeraEtiquetaTesteira::ImprimeEtiquetaRegistros(db::Query& layout) {
    const double idLayout = layout.FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat();
    const QString descricao = layout.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    const QString sqlLayout = layout.FieldByName(QStringLiteral("SQL")).AsString();
    // Cleared here because MontaCampoLayout sets it for any unicode field, and it then decides how
    // the text is delivered.
    Impressaodll = false;
    bool impresso = false;
    QString arquivo;
    std::unique_ptr<QFile> saida; // the work file, once created
    // Holds an exception that the inner handlers do not catch, or one raised by falha itself, so
    // the cleanup below still runs before it is thrown again.
    std::exception_ptr pendente;
    try {
        db::Query dados(dataBaseNameThread);
        db::Query campos(dataBaseNameThread);
        db::Query composta(dataBaseNameThread);
        // Shows the operator the layout and the error, removes a work file that was already
        // opened, then undoes the box with the "03-" reason.
        auto falha = [&](const QString& erro) {
            mensagemSincronizada =
                QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !") + CR +
                TextoIdLayout(idLayout) + QStringLiteral(" - ") + descricao + QStringLiteral("!") +
                CR + CR + erro;
            tamanhoFonteMsg = 9;
            disparaSomErro = true;
            MostraMensagemSincronizada();
            // A work file left half written is not printed.
            if (saida) {
                saida->close();
                QFile::remove(arquivo);
                saida.reset();
            }
            CancelaLoteEntrada(QStringLiteral("03-") + mensagemSincronizada);
        };
        try {
            // An empty name means every tried name was taken; the abort is then reported as
            // "Operação abortada" through falha.
            arquivo = NomeArquivoTrabalho(etiqueta.numeroCaixa);
            if (arquivo.isEmpty())
                throw AbortoSilencioso();
            // An inactive layout is announced and ends as a silent abort, so the box is undone as
            // well.
            if (layout.FieldByName(QStringLiteral("ATIVO")).AsInteger() == 0) {
                Mensagem(QStringLiteral("O Layout Informado(") + TextoIdLayout(idLayout) +
                         QStringLiteral(") encontra-se inativo! Por favor, verifique!"));
                throw AbortoSilencioso();
            }
            const QString sqlFixa = etiqueta.sqlFixaImpressao.trimmed();
            // The label's fixed print SQL, when not blank, replaces the layout's SQL.
            dados.SetSQL(sqlFixa.isEmpty() ? sqlLayout : etiqueta.sqlFixaImpressao);
            DefineParametrosRegistros(etiqueta, dados);
            // Opened before the fields are read: MontaCampoLayout looks up each variable field
            // among this query's columns to choose how to format it.
            dados.Open();

            // Ordered by record order, then field order, so the select list comes out in print
            // order.
            campos.SetSQL(
                {QStringLiteral("SELECT r.ordem ordem_registro, l.ID_LAYOUT_EXP_CAMPO,"),
                 QStringLiteral("       l.ID_LAYOUT_EXP_REGISTRO, l.ORDEM, l.TIPO, l.FORMATO,"),
                 QStringLiteral("       l.TAMANHO, l.CONTEUDO, l.NOME, l.ELIMINA_ESPACO_VAZIO,"),
                 QStringLiteral("       r.FIXO"),
                 QStringLiteral("  FROM KORVA_VEN.LAYOUT_EXP_CAMPO l"),
                 QStringLiteral("  JOIN korva_ven.layout_exp_registro r"),
                 QStringLiteral("    ON r.id_layout_exp_registro = l.id_layout_exp_registro"),
                 QStringLiteral(" WHERE r.id_layout_exp = :id_layout_exp"),
                 QStringLiteral(" ORDER BY r.ordem, l.ordem")});
            campos.ParamByName(QStringLiteral("id_layout_exp")).SetAsFloat(idLayout);
            campos.Open();
            QString lista;
            for (campos.First(); !campos.Eof(); campos.Next())
                MontaCampoLayout(campos, dados, lista);

            // The same data SQL becomes a subquery; with no usable field the composed query still
            // returns one NULL column per data row, so the row count still decides whether the
            // label prints.
            const QString base = sqlFixa.isEmpty() ? sqlLayout : sqlFixa;
            composta.SetSQL(lista.isEmpty()
                                ? QStringLiteral("SELECT NULL LINHA FROM (") + base +
                                      QLatin1Char(')')
                                : lista + QLatin1Char('\n') + QStringLiteral("   FROM (") + base +
                                      QLatin1Char(')'));
            // The subquery repeats the data SQL's parameters by name, so each typed value is
            // copied over; parameters still of Unknown type are left unbound.
            for (const db::Param& p : dados.Params()) {
                db::Param* destino = composta.FindParam(p.Name());
                if (destino && p.DataType() != db::FieldType::Unknown)
                    destino->SetValue(p.DataType(), p.Value());
            }
            composta.Open();
            // No row means nothing to print: every data parameter is listed with its value to help
            // find the cause, shown in a large font, and the box is undone with the "02-" reason.
            if (composta.IsEmpty()) {
                QString texto = QStringLiteral("Etiqueta não impressa, faça a pesagem "
                                               "novamente.Layout (") +
                                TextoIdLayout(idLayout) + QStringLiteral(") ! Parametros: ");
                for (const db::Param& p : dados.Params())
                    texto += p.Name() + QStringLiteral(" = ") + TextoParametro(p) + CR;
                texto +=
                    QStringLiteral("Total parametros: ") + QString::number(dados.Params().size());
                mensagemSincronizada = texto;
                tamanhoFonteMsg = 20;
                disparaSomErro = true;
                CancelaLoteEntrada(QStringLiteral("02-") + texto);
                MostraMensagemSincronizada();
                impresso = false;
            } else {
                // A file that cannot be opened throws AppError, which ends in falha.
                saida = std::make_unique<QFile>(arquivo);
                if (!saida->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    saida.reset();
                    throw AppError(QStringLiteral("Problemas ao criar o arquivo de impressão \"") +
                                   arquivo + QStringLiteral("\"!"));
                }
                // Gathers the text of every row and column when the layout has a unicode field; it
                // goes to the port as one piece.
                QString direto;
                for (composta.First(); !composta.Eof(); composta.Next()) {
                    // Columns of one record share their name up to the first underscore
                    // (X1, X1_1, X1_2): each record is one line.
                    QString linha, registroAnterior;
                    for (int c = 0; c < composta.FieldCount(); ++c) {
                        db::Field& coluna = composta.Fields(c);
                        QString valor = coluna.AsString();
                        // In direct mode columns are joined with no line breaks; a column whose
                        // alias carries UNICODE is passed through HexParaTexto of its Windows-1252
                        // bytes.
                        if (Impressaodll) {
                            if (coluna.FieldName().contains(QLatin1String("UNICODE")))
                                valor = HexParaTexto(ParaWindows1252(valor));
                            direto += valor;
                            continue;
                        }
                        const QString registro = coluna.FieldName().section(QLatin1Char('_'), 0, 0);
                        // The first column starts the line instead of writing an empty one; every
                        // line is trimmed before it is written.
                        if (c > 0 && registro != registroAnterior) {
                            EscreveLinha(*saida, linha.trimmed());
                            linha = valor;
                        } else {
                            linha += valor;
                        }
                        registroAnterior = registro;
                    }
                    // The last record of the row has no following column to flush it, so it is
                    // written here.
                    if (!Impressaodll)
                        EscreveLinha(*saida, linha.trimmed());
                }
                impresso = true;
                // Any exception from the direct send marks the label as not printed without
                // reaching falha.
                if (Impressaodll) {
                    try {
                        EnviaImpressora(direto, etiqueta.portaImpressora);
                    } catch (...) {
                        impresso = false;
                    }
                } else {
                    saida->close();
                    if (saida->error() != QFileDevice::NoError)
                        impresso = false;
                }
            }
        } catch (const AbortoSilencioso&) {
            falha(TextoAbortado);
        } catch (const std::exception& e) {
            falha(QString::fromUtf8(e.what()));
        }
    } catch (...) {
        pendente = std::current_exception();
    }

    // Always, also after an error.
    if (idLayout != 0)
        RegistraUsoLayout(dataBaseNameThread, idLayout);
    if (etiqueta.setaImpressaoClassificacaoFinalRastreabilidade &&
        !etiqueta.cracha.trimmed().isEmpty())
        MarcaRegistroAbate();
    // A file layout is delivered here, and the result sets impresso; ImprimeArquivoPorta reports
    // trouble as true, so its result is negated, while the spool path succeeds only on 0.
    if (!Impressaodll) {
        impresso = etiqueta.usaSpoolImpressora
                       ? ImprimeArquivoSpool(arquivo, QString()) == 0
                       : !ImprimeArquivoPorta(arquivo, etiqueta.portaImpressora);
        if (!impresso)
            CancelaLoteEntrada(QStringLiteral("04-Falha na impressão"));
        // The work file is removed after delivery, whether it printed or not.
        if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
            QFile::remove(arquivo);
    } else if (saida) {
        saida->close();
        QFile::remove(arquivo);
    }
    // Reset so that the next label starts in file mode.
    Impressaodll = false;
    if (pendente)
        std::rethrow_exception(pendente);
    return impresso;
}

// Turns the current field row into one select-list expression and appends it to lista: a fixed
// text becomes a quoted literal, a V or U field names a column of the data query and formats it by
// that column's type.
void TGeraEtiquetaTesteira::MontaCampoLayout(db::Query& campos, db::Query& dados, QString& lista) {
    auto campo = [&](const char* nome) -> db::Field& {
        return campos.FieldByName(QLatin1String(nome));
    };
    const QString tipo = campo("TIPO").AsString();
    const bool fixo = campo("FIXO").AsInteger() == 1;
    const bool apara = campo("ELIMINA_ESPACO_VAZIO").AsInteger() == 1;
    const QString conteudo = campo("CONTEUDO").AsString();
    const QString largura = campo("TAMANHO").AsString();
    // TAMANHO goes into the statement as written, as the RPAD width.
    auto preenche = [&](const QString& valor) {
        return QStringLiteral("RPAD(") + valor + QStringLiteral(", ") + largura + QLatin1Char(')');
    };
    auto apar = [](const QString& valor) {
        return QStringLiteral("TRIM(") + valor + QLatin1Char(')');
    };
    QString expressao;
    // Trimming wins over fixed width; for example, CONTEUDO ABC in a fixed record with TAMANHO 6
    // gives RPAD('ABC', 6), and with ELIMINA_ESPACO_VAZIO set it gives TRIM('ABC').
    if (tipo != QLatin1String("V") && tipo != QLatin1String("U")) {
        const QString literal = Literal(conteudo);
        expressao = apara ? apar(literal) : fixo ? preenche(literal) : literal;
    } else {
        // One unicode field switches the whole label to direct port output.
        if (tipo == QLatin1String("U"))
            Impressaodll = true;
        const QString coluna = Identificador(conteudo);
        const QString formato = Literal(campo("FORMATO").AsString());
        // A field naming a column the data query lacks throws AppError, which fails the label.
        const db::Field* origem = dados.FindField(conteudo);
        if (!origem)
            throw AppError(QStringLiteral("Campo '") + conteudo +
                           QStringLiteral("' não encontrado na consulta do layout."));
        switch (origem->DataType()) {
        case db::FieldType::Integer:
        case db::FieldType::Float: {
            const QString valor = QStringLiteral("TO_CHAR(") + coluna + QStringLiteral(", ") +
                                  formato + QStringLiteral(", ") + Nls + QLatin1Char(')');
            // In a fixed record the number is trimmed before padding, so the leading blank TO_CHAR
            // keeps for the sign does not use up a place of the width.
            expressao = apara ? apar(valor) : fixo ? preenche(apar(valor)) : valor;
            break;
        }
        case db::FieldType::Date:
        case db::FieldType::DateTime: {
            const QString valor = QStringLiteral("TO_CHAR(") + coluna + QStringLiteral(", ") +
                                  formato + QLatin1Char(')');
            expressao = apara ? apar(valor) : fixo ? preenche(valor) : valor;
            break;
        }
        case db::FieldType::String:
            expressao = apara ? apar(coluna) : fixo ? preenche(coluna) : coluna;
            break;
        // Columns of other types add no expression, so the field is left out of the label.
        default:
            return; // no expression for other kinds of column
        }
    }
    // All fields of one record get the same alias X followed by the record order, e.g. X2, or
    // X2UNICODE for a unicode field; the writer groups columns into lines by the part before the
    // first underscore.
    expressao += QStringLiteral(" X") + campo("ordem_registro").AsString();
    if (tipo == QLatin1String("U"))
        expressao += QStringLiteral("UNICODE");
    // The first expression opens with SELECT and the rest follow after a comma and a new line.
    lista += lista.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(",\n");
    lista += expressao;
}

// Sends the work file's bytes to the port and returns disparaSomErro, cleared on entry; a missing
// file or empty file name returns true.
bool TGeraEtiquetaTesteira::ImprimeArquivoPorta(const QString& arquivo, const QString& porta) {
    disparaSomErro = false;
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return true;
    const QString nome = QLatin1Char('"') + arquivo + QLatin1Char('"');
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) {
        Mensagem(QStringLiteral("Problemas ao acessar o arquivo de impressão ") + nome +
                 QLatin1Char('!'));
        return disparaSomErro;
    }
    // The lines, joined with no separator.
    QByteArray conteudo = entrada.readAll();
    if (entrada.error() != QFileDevice::NoError) {
        Mensagem(QStringLiteral("Problemas ao ler o arquivo de impressão ") + nome +
                 QLatin1Char('!'));
        return disparaSomErro;
    }
    // The CR LF ends written by EscreveLinha are removed, so all records go out as one unbroken
    // run of bytes; nothing left means nothing is sent.
    conteudo.replace('\r', QByteArray()).replace('\n', QByteArray());
    if (conteudo.isEmpty())
        return disparaSomErro;
    try {
        // GENERIC in any letter case goes to the raw spooler under that name; TSPRN or PRN, in
        // that exact case, are sent as decoded text to TSPRN; any other name gets the raw bytes.
        if (porta.toUpper() == QLatin1String("GENERIC"))
            ImprimeSpoolRaw(porta, conteudo);
        else if (porta == QLatin1String("TSPRN") || porta == QLatin1String("PRN"))
            EnviaImpressora(DeWindows1252(conteudo), QStringLiteral("TSPRN"));
        else
            EnviaBytesPorta(conteudo, porta);
    } catch (const FalhaCanalImpressora& falha) {
        // The failure tells at which step the channel broke, and each step gets its own message.
        switch (falha.etapa()) {
        case FalhaCanalImpressora::Abertura:
            Mensagem(QStringLiteral("Problemas ao abrir a porta ") + porta +
                     QStringLiteral(" da impressora !"));
            break;
        case FalhaCanalImpressora::Escrita:
            Mensagem(QStringLiteral("Problemas ao enviar dados para a impressora !"));
            break;
        case FalhaCanalImpressora::Fechamento:
            Mensagem(QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
            break;
        }
    } catch (...) {
        Mensagem(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                 QStringLiteral(" da impressora !"));
    }
    return disparaSomErro;
}

// Hands the file to the spooler and returns 0 once it is scheduled; any other outcome shows its
// message and returns the error code, or -1 when that code is 0, so a failure never reads as
// success.
int TGeraEtiquetaTesteira::ImprimeArquivoSpool(const QString& arquivo, const QString& impressora) {
    const ResultadoSpoolArquivo r = EnviaArquivoSpooler(impressora, arquivo);
    const QString codigo =
        CR + CR + QStringLiteral("Código Técnico do Erro => ") + QString::number(r.codigo);
    switch (r.etapa) {
    case ResultadoSpoolArquivo::Agendado:
        return 0;
    case ResultadoSpoolArquivo::ImpressoraNaoLocalizada:
        Mensagem(QStringLiteral("Impressora Padrão não localizada !") + CR +
                     QStringLiteral("Caso não exista impressora Padrão Instale uma ou use "
                                    "impressão diretamente para porta da Impressora selecionando "
                                    "por exemplo a porta \"LPT1\"!"),
                 9);
        break;
    case ResultadoSpoolArquivo::FalhaAdicionar:
        Mensagem(
            QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!") + codigo, 9);
        break;
    case ResultadoSpoolArquivo::FalhaTransferir:
        Mensagem(QStringLiteral("Problemas ao transferir dados da impressão para fila de "
                                "Impressão!") +
                     codigo,
                 9);
        break;
    case ResultadoSpoolArquivo::FalhaEscalonar:
        Mensagem(QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!") + codigo,
                 9);
        break;
    }
    return r.codigo != 0 ? r.codigo : -1;
}

// Marks the slaughter rows that share the badge's first four characters, the slaughter date and
// the company: as printed, or, when a second copy is asked for, as second copy for rows already
// printed.
void TGeraEtiquetaTesteira::MarcaRegistroAbate() {
    const QString onde =
        QStringLiteral(" WHERE SUBSTR(CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4)"
                       "   AND DATA_ABATE = :DATA_ABATE AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // Each statement gets the same WHERE clause and the same three bound values.
    auto prepara = [&](db::Query& q, const QString& sql) {
        q.SetSQL(sql + onde);
        q.ParamByName(QStringLiteral("CRACHA")).SetAsString(etiqueta.cracha);
        q.ParamByName(QStringLiteral("DATA_ABATE"))
            .SetValue(db::FieldType::Date, etiqueta.dataAbate);
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            .SetValue(db::FieldType::Float, etiqueta.codigoEmpresa);
    };
    const QString marcaImpresso =
        QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET IMPRIMIU = 1");
    db::Query q(dataBaseNameThread);
    if (!etiqueta.seta2ViaImpressa) {
        prepara(q, marcaImpresso);
        q.ExecSQL();
        return;
    }
    // One unit of work: the second copy of rows already printed, else the first print.
    db::Transaction transacao(db::Database::ByName(dataBaseNameThread));
    prepara(q, QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET SEGUNDA_VIA = 1,"
                              " USUARIO_SEGUNDA_VIA = TRIM(USER)"));
    // Only rows already printed count as a second copy.
    q.AddSQL(QStringLiteral("   AND NVL(IMPRIMIU, 0) = 1"));
    // When no row was already printed, the first print is marked instead, inside the same
    // transaction.
    if (q.ExecSQL() == 0) {
        prepara(q, marcaImpresso);
        q.ExecSQL();
    }
    transacao.Commit();
}
