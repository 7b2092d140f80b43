/*
 * Loads a workstation's peripheral parametrisation from the plant database into one
 * TParametrizacaoPeriferico. The SELECT is built from column tables. A station row is left-joined
 * to its scale item and to that item's scale model, and NVL picks the item's value over the
 * station's or the model's where both exist. CarregaParametrizacaoPeriferico binds the station,
 * company and item, then reads the first row through Linha. Linha turns a null column into an
 * empty text, zero or false, and maps parity and flow-control words to the enums.
 */
#include "peripheral_parameters.h"

#include "db/query.h"

#include <QStringList>

namespace {

// Columns where the scale item's value wins over the station's value of the same name.
const char* const ColunasItemSobreEstacao[] = {
    "ARMAZENA_BUFFER",
    "BITS_DADOS",
    "BITS_PARADA",
    "BITS_SEGUNDOS",
    "CARACTER_ESTAB",
    "CARACTER_ZERADA",
    "CASAS_DECIMAIS_ARREDONDA_PESO",
    "CONTROLE_FLUXO",
    "FIM_STRING",
    "INICIO_STRING",
    "INTERVALO_PESO",
    "MASCARA_STRING_PESO",
    "NUMERO_DECIMAIS",
    "PARIDADE",
    "PORTA",
    "POSICOES_ESTAB",
    "POSICOES_PESO",
    "QUANTIDADE_VERIFICACAO_PESO",
    "SLEEP",
    "TAMANHO_STRING",
    "UTILIZA_ESTABILIZACAO_BALANCA",
    "VARIACAO_VERIFICACAO_PESO",
};

// Station-only columns, each selected as P.<column> and read under its plain name.
const char* const ColunasEstacao[] = {
    "UTILIZA_ESTABILIZACAO_BALANCAO",
    "PORTA_LEITOR",
    "TIPO_LEITOR",
    "STRING_INICIO_LEITOR",
    "STRING_FIM_LEITOR",
    "BITS_SEGUNDOS_LEITOR",
    "BITS_DADOS_LEITOR",
    "BITS_PARADA_LEITOR",
    "USA_SPOOL_IMPRESSAO_ETIQUETA",
    "TERMINAL_SEM_PORTA_SERIAL",
    "PARIDADE_LEITOR",
    "CONTROLE_FLUXO_LEITOR",
    "TAMANHO_STRING_LEITOR_PH",
    "NUMERO_DECIMAIS_MEDICAO_PH",
    "POSICAO_INICIO_MEDICAO_PH",
    "TAMANHO_MEDICAO_PH",
    "STRING_FIM_LEITOR_PH",
    "STRING_INICIO_LEITOR_PH",
    "CONTROLE_FLUXO_LEITOR_PH",
    "BITS_PARADA_LEITOR_PH",
    "PARIDADE_LEITOR_PH",
    "BITS_DADOS_LEITOR_PH",
    "BITS_SEGUNDOS_LEITOR_PH",
    "PORTA_LEITOR_PH",
    "TIPO_LEITOR_PH",
    "UTILIZA_RFID",
    "UTILIZA_LEITOR_PH",
    "EQUIP_CLAS_CONFIRMACAO_AUTO",
    "EQUIP_CLAS_CARC_INI_STR",
    "EQUIP_CLAS_CARC_FIM_STR",
    "EQUIP_CLAS_UTILIZA",
    "EQUIP_CLAS_PORTA",
    "EQUIP_CLAS_BITS_SEGUNDOS",
    "EQUIP_CLAS_BITS_DADOS",
    "EQUIP_CLAS_PARIDADE",
    "EQUIP_CLAS_BITS_PARADA",
    "EQUIP_CLAS_CONTROLE_FLUXO",
    "EQUIP_CLAS_INICIO_TOUCINHO",
    "EQUIP_CLAS_TAMANHO_TOUCINHO",
    "EQUIP_CLAS_INICIO_LOMBO",
    "EQUIP_CLAS_TAMANHO_LOMBO",
    "EQUIP_CLAS_INICIO_PCM",
    "EQUIP_CLAS_TAMANHO_PCM",
};

// Columns written out with their table alias, and one with its own NVL and alias, copied into the
// SELECT as they stand. The row field is the bare column name or the alias, e.g. TAMANHO_BUFFER.
const char* const ColunasItemEstacao[] = {
    "PBI.COMANDO_LEITURA_BALANCA",
    "PBI.PROTOCOLO_CAPTURA_PESO",
    "P.TROCAR_PROD_BALANCA_ZERADA",
    "PBI.COMUNICACAO",
    "PBI.id_parametro_balanca_item",
    "PBI.detectar_porta_serial",
    "PBI.IP",
    "PBI.IP_PORTA",
    "P.PORTA_IMPRESSORA_1",
    "P.PORTA_IMPRESSORA_2",
    "P.TERMINAL_DIF",
    "PBI.ID_PARAMETRO_BALANCA_ITEM",
    "NVL(PBI.TAMANHO_BUFFER, 0) TAMANHO_BUFFER",
};

// Station columns of the second reader, selected with the P. prefix like ColunasEstacao.
const char* const ColunasEstacaoLeitor2[] = {
    "ENVIAR_FEEDBACK_LEITOR_SERIAL",
    "TIPO_LEITOR_2",
    "PORTA_LEITOR_2",
    "BITS_SEGUNDOS_LEITOR_2",
    "BITS_DADOS_LEITOR_2",
    "PARIDADE_LEITOR_2",
    "BITS_PARADA_LEITOR_2",
    "CONTROLE_FLUXO_LEITOR_2",
    "TAMANHO_STRING_LEITOR_2",
    "STRING_INICIO_LEITOR_2",
    "STRING_FIM_LEITOR_2",
    "ENV_FEEDBACK_LEITOR_SERIAL_2",
    "ATIVA_LEITOR_2",
    "ID_PARAMETRO_BALANCA",
};

// Each of these becomes NVL(PBI.c, B.c) c, so the scale model supplies the value when the item
// leaves it null. They appear only when InstrucaoPerifericoEstacao is called with true.
const char* const ColunasItemSobreModelo[] = {
    "FORMA_ENVIO_PESO",
    "POSICAO_INICIO_SEQ_PESAGEM",
    "TAMANHO_SEQ_PESAGEM",
};

// Typed access to the current row of an open query by column name. It holds a reference, so the
// query must outlive it and stay on the row being read.
class Linha {
public:
    explicit Linha(db::Query& q) : q_(q) {}

    // A null column gives an empty QString rather than the field's own text conversion.
    QString Texto(const char* coluna) const {
        db::Field& f = q_.FieldByName(QLatin1String(coluna));
        return f.IsNull() ? QString() : f.AsString();
    }
    QString Maiusculo(const char* coluna) const { return Texto(coluna).toUpper(); }
    QString PrimeiroCaractere(const char* coluna) const { return Texto(coluna).left(1); }
    // Null is 0, so an unset column cannot be told apart from a stored 0.
    qint32 Inteiro(const char* coluna) const {
        db::Field& f = q_.FieldByName(QLatin1String(coluna));
        return f.IsNull() ? 0 : f.AsInteger();
    }
    // Reads the 32-bit value and narrows it to qint16.
    qint16 Curto(const char* coluna) const { return qint16(Inteiro(coluna)); }
    double Real(const char* coluna) const {
        db::Field& f = q_.FieldByName(QLatin1String(coluna));
        return f.IsNull() ? 0.0 : f.AsFloat();
    }
    // True only for a non-null value equal to exactly 1: 1 gives true; 0, 2 and null give false.
    bool Um(const char* coluna) const {
        db::Field& f = q_.FieldByName(QLatin1String(coluna));
        return !f.IsNull() && f.AsFloat() == 1.0;
    }
    // Upper-cases before the lookup, so "par" and "Par" both give ppPar.
    TParidadePeriferico Paridade(const char* coluna) const {
        return ParidadeDoTexto(Maiusculo(coluna));
    }
    TControleFluxo Fluxo(const char* coluna, TControleFluxo atual) const {
        return ControleFluxoDoTexto(Maiusculo(coluna), atual);
    }

private:
    db::Query& q_;
};

} // namespace

// Matching is on the whole upper-cased word. Any word other than the four listed, an empty text
// included, gives ppEspaco.
TParidadePeriferico ParidadeDoTexto(const QString& texto) {
    const QString t = texto.toUpper();
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    // Compared with the accented spelling; toUpper turns "ímpar" into "ÍMPAR", while the
    // unaccented "IMPAR" falls to ppEspaco.
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

// Unlike parity, an unrecognised word keeps `atual` instead of picking a value.
TControleFluxo ControleFluxoDoTexto(const QString& texto, TControleFluxo atual) {
    const QString t = texto.toUpper();
    if (t == QLatin1String("NENHUM"))
        return cfNenhum;
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return atual;
}

// Builds the select list in a fixed order: item-over-station columns, model name and routine,
// station columns, item columns, second reader, then optionally item-over-model columns. For
// example, "PORTA" becomes "NVL(PBI.PORTA, P.PORTA) PORTA". Because both joins are LEFT, a station
// with no item row still yields a row whose item columns fall back to the station.
QString InstrucaoPerifericoEstacao(bool comItemSobreModelo) {
    QStringList colunas;
    for (const char* c : ColunasItemSobreEstacao)
        colunas << QStringLiteral("NVL(PBI.%1, P.%1) %1").arg(QLatin1String(c));
    // The model name falls back to the station's BALANCA column, and the routine to 'G' when no
    // model row joins.
    colunas << QStringLiteral("NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA")
            << QStringLiteral("NVL(B.ROTINA, 'G') ROTINA");
    for (const char* c : ColunasEstacao)
        colunas << QStringLiteral("P.") + QLatin1String(c);
    for (const char* c : ColunasItemEstacao)
        colunas << QLatin1String(c);
    for (const char* c : ColunasEstacaoLeitor2)
        colunas << QStringLiteral("P.") + QLatin1String(c);
    if (comItemSobreModelo) {
        for (const char* c : ColunasItemSobreModelo)
            colunas << QStringLiteral("NVL(PBI.%1, B.%1) %1").arg(QLatin1String(c));
    }
    // The text ends after the company condition with a newline, so a caller can append further
    // "AND" lines.
    return QStringLiteral("SELECT /*ROTINASBALANCA*/\n       ") +
           colunas.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n  FROM KORVA_PCP.PARAMETRO_BALANCA P\n"
                          "  LEFT JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI\n"
                          "    ON P.ID_PARAMETRO_BALANCA = PBI.ID_PARAMETRO_BALANCA\n"
                          "  LEFT JOIN KORVA_PCP.BALANCA B\n"
                          "    ON PBI.ID_BALANCA = B.ID_BALANCA\n"
                          " WHERE P.ESTACAO = :NOME_ESTACAO\n"
                          "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n");
}

// Always includes the item-over-model columns.
QString InstrucaoParametrizacaoPeriferico(bool itemInformado) {
    QString sql = InstrucaoPerifericoEstacao(true);
    // With an item, only that item's row matches, so a station with no such item returns no row.
    // Otherwise NVL(PBI.PADRAO, 1) = 1 accepts the default item, or the station alone when it has
    // no item. The tautology keeps :ITEM_BALANCA in the statement for the binding that
    // CarregaParametrizacaoPeriferico always performs.
    if (itemInformado)
        sql += QStringLiteral("   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
    else
        sql += QStringLiteral("   AND NVL(PBI.PADRAO, 1) = 1\n"
                              "   AND :ITEM_BALANCA = :ITEM_BALANCA");
    return sql;
}

// Opens a query on the Data_Base connection and fills `r` from the first row; with several
// matching rows the rest are ignored. Fields without a column keep their declared defaults only
// when no row is found; otherwise a null column overwrites a default. For example,
// UtilizaEstabilizacaoBalanca becomes 0, not 1.
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(qint32 CodigoEmpresa,
                                                          const QString& NomeEstacao,
                                                          qint32 ItemBalanca) {
    TParametrizacaoPeriferico r;

    db::Query q(QStringLiteral("Data_Base"));
    // ItemBalanca 0 selects the default-item form of the statement.
    q.SetSQL(InstrucaoParametrizacaoPeriferico(ItemBalanca != 0));
    q.ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(NomeEstacao);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(CodigoEmpresa);
    // Bound in both forms, since both statements name the parameter.
    q.ParamByName(QStringLiteral("ITEM_BALANCA")).SetAsInteger(ItemBalanca);
    q.Open();
    if (q.IsEmpty())
        return r;
    q.First();
    const Linha l(q);

    r.Parametrizado = true;
    // Stored as 1 for yes; every other value reads as false.
    r.ArmazenaBuffer = l.Um("ARMAZENA_BUFFER");
    r.Balanca = l.Maiusculo("NOME_MODELO_BALANCA");
    r.TipoRotinaBalanca = l.Maiusculo("ROTINA");
    r.PortaComunicacao = l.Maiusculo("PORTA");
    r.TempoEspera = l.Inteiro("SLEEP");
    // Only the first character of the stored text is kept.
    r.CaracterEstab = l.PrimeiroCaractere("CARACTER_ESTAB");
    r.CaracterOsc = l.PrimeiroCaractere("CARACTER_ZERADA");
    r.MascaraStringPeso = l.Texto("MASCARA_STRING_PESO");
    r.UtilizaEstabilizacaoBalanca = l.Inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = l.Inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    r.TamanhoBuffer = l.Inteiro("TAMANHO_BUFFER");
    r.TamanhoString = l.Inteiro("TAMANHO_STRING");
    r.NumeroDecimais = l.Inteiro("NUMERO_DECIMAIS");
    r.CaracterInicio = l.Inteiro("INICIO_STRING");
    r.CaracterFim = l.Inteiro("FIM_STRING");
    r.PosicoesInicioPeso = l.Inteiro("POSICOES_PESO");
    r.PosicoesInicioEstab = l.Inteiro("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = l.Inteiro("QUANTIDADE_VERIFICACAO_PESO");
    r.VariacaoVerificacaoPeso = l.Inteiro("VARIACAO_VERIFICACAO_PESO");
    r.BitsSegundos = l.Inteiro("BITS_SEGUNDOS");
    r.BitsDados = l.Inteiro("BITS_DADOS");
    r.BitsParada = l.Real("BITS_PARADA");
    r.Paridade = l.Paridade("PARIDADE");
    // The field's own default, cfNenhum, is passed as current, so an unrecognised word leaves
    // cfNenhum.
    r.ControleFluxo = l.Fluxo("CONTROLE_FLUXO", r.ControleFluxo);
    r.IntervaloPeso = l.Inteiro("INTERVALO_PESO");
    r.PortaComunicacaoLeitor = l.Maiusculo("PORTA_LEITOR");
    r.TipoLeitor = l.Texto("TIPO_LEITOR");
    r.StringInicioLeitor = l.Texto("STRING_INICIO_LEITOR");
    r.StringFimLeitor = l.Texto("STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = l.Inteiro("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = l.Inteiro("BITS_DADOS_LEITOR");
    r.BitsParadaLeitor = l.Real("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = l.Paridade("PARIDADE_LEITOR");
    r.ControleFluxoLeitor = l.Fluxo("CONTROLE_FLUXO_LEITOR", r.ControleFluxoLeitor);
    r.EnviarFeedBackLeitorSerial = l.Inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
    r.FormaEnvioPeso = l.Inteiro("FORMA_ENVIO_PESO");
    r.PosicaoInicioIndicadorPesagem = l.Inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    r.TamanhoIndicadorPesagem = l.Inteiro("TAMANHO_SEQ_PESAGEM");
    r.AtivaLeitor2 = l.Inteiro("ATIVA_LEITOR_2");
    r.PortaComunicacaoLeitor2 = l.Maiusculo("PORTA_LEITOR_2");
    r.TipoLeitor2 = l.Texto("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = l.Texto("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = l.Texto("STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = l.Inteiro("BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = l.Inteiro("BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = l.Real("BITS_PARADA_LEITOR_2");
    r.ParidadeLeitor2 = l.Paridade("PARIDADE_LEITOR_2");
    r.ControleFluxoLeitor2 = l.Fluxo("CONTROLE_FLUXO_LEITOR_2", r.ControleFluxoLeitor2);
    r.EnviarFeedBackLeitorSerial2 = l.Inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
    r.PortaComunicacaoLeitorPH = l.Maiusculo("PORTA_LEITOR_PH");
    r.TipoLeitorPH = l.Texto("TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = l.Inteiro("BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = l.Inteiro("BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = l.Real("BITS_PARADA_LEITOR_PH");
    r.ParidadeLeitorPH = l.Paridade("PARIDADE_LEITOR_PH");
    r.ControleFluxoLeitorPH = l.Fluxo("CONTROLE_FLUXO_LEITOR_PH", r.ControleFluxoLeitorPH);
    r.TerminalPossuiLeitorPH = l.Inteiro("UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = l.Texto("STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = l.Texto("STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = l.Inteiro("TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = l.Inteiro("POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = l.Inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
    r.UsaSpoolImpressaoEtiqueta = l.Um("USA_SPOOL_IMPRESSAO_ETIQUETA");
    r.TerminalSemPortaSerial = l.Inteiro("TERMINAL_SEM_PORTA_SERIAL");
    r.utilizaRFID = l.Inteiro("UTILIZA_RFID");
    r.EquipClasConfirmacaoAuto = l.Um("EQUIP_CLAS_CONFIRMACAO_AUTO");
    r.EquipClasCarcIniStr = l.Texto("EQUIP_CLAS_CARC_INI_STR");
    r.EquipClasCarcFimStr = l.Texto("EQUIP_CLAS_CARC_FIM_STR");
    r.EquipClasPortaComunicacao = l.Maiusculo("EQUIP_CLAS_PORTA");
    r.EquipClasBitsSegundos = l.Inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
    r.EquipClasBitsDados = l.Inteiro("EQUIP_CLAS_BITS_DADOS");
    r.EquipClasBitsParada = l.Inteiro("EQUIP_CLAS_BITS_PARADA");
    r.EquipClasParidade = l.Paridade("EQUIP_CLAS_PARIDADE");
    r.EquipClasControleFluxo = l.Fluxo("EQUIP_CLAS_CONTROLE_FLUXO", r.EquipClasControleFluxo);
    // These and the following qint16 fields go through Curto, so values are narrowed to 16 bits.
    r.PosicaoInicialToucinho = l.Curto("EQUIP_CLAS_INICIO_TOUCINHO");
    r.TamanhoToucinho = l.Curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
    r.PosicaoInicialLombo = l.Curto("EQUIP_CLAS_INICIO_LOMBO");
    r.TamanhoLombo = l.Curto("EQUIP_CLAS_TAMANHO_LOMBO");
    r.PosicaoCarneMagra = l.Curto("EQUIP_CLAS_INICIO_PCM");
    r.TamanhoCarneMagra = l.Curto("EQUIP_CLAS_TAMANHO_PCM");
    // The COMANDO_LEITURA_BALANCA column is selected as PBI.COMANDO_LEITURA_BALANCA and read by
    // its bare name.
    r.ComandoLeituraPrix = l.Curto("COMANDO_LEITURA_BALANCA");
    r.protocoloBalancaPrix = l.Curto("PROTOCOLO_CAPTURA_PESO");
    r.trocarProdBalancaZerada = l.Curto("TROCAR_PROD_BALANCA_ZERADA");
    r.protocoloCapturaPeso = l.Curto("PROTOCOLO_CAPTURA_PESO");
    r.portaImpressora1 = l.Texto("PORTA_IMPRESSORA_1");
    r.portaImpressora2 = l.Texto("PORTA_IMPRESSORA_2");
    r.balancaComunicacao = l.Texto("COMUNICACAO");
    r.balancaIP = l.Texto("IP");
    r.balancaIpPorta = l.Curto("IP_PORTA");
    r.terminalDIF = l.Curto("TERMINAL_DIF");
    r.detectar_porta_serial = l.Curto("detectar_porta_serial");
    // Read through Real, so each QVariant holds a double; a null id gives 0.0.
    r.id_parametro_balanca_item = QVariant(l.Real("id_parametro_balanca_item"));
    r.id_parametro_balanca = QVariant(l.Real("id_parametro_balanca"));
    return r;
}
