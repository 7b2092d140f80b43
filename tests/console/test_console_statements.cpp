/*
 * Checks the acquisition statements held by ConsultasAquisicao against the plant database. Each
 * test looks up a statement by name or member, assigns parameters in their declared types, opens
 * or executes it, and compares the rows or stored columns with expected values. init creates a new
 * PlantDatabase, the statement holder and today's date number before each test or data row.
 * cleanup destroys the statements before the database. Fixture rows come from Executa or
 * PlantDatabase::Exec. Copies made with CopiaConsulta are checked to keep the SQL text and
 * parameter types and to leave the model's values untouched.
 */
#include "console/console_statements.h"
#include "db/datetime.h"
#include "plant_database.h"

#include <QtTest>

// The statements the acquisition thread copies from the console, run on the demo plant and on
// small fixtures that show their edge cases.
class TestConsoleStatements : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Each slot ending in _data feeds the test of the same name. QtTest runs that test once per
    // added row and calls init and cleanup around every row, so each row starts from a newly
    // created database and statement holder.
    void copiaLevaTextoEParametros();
    void rodamNaPlantaDemo_data();
    void rodamNaPlantaDemo();
    void ordemComoTextoDeNoveDigitos();
    void ordemProducaoPrimeiroItemSemEscolha_data();
    void ordemProducaoPrimeiroItemSemEscolha();
    void balancasNumeradasPorPorta();
    void detalhesProdutoMantemProduto_data();
    void detalhesProdutoMantemProduto();
    void insereLoteEntradaZeroGravaNulo_data();
    void insereLoteEntradaZeroGravaNulo();
    void insereProducaoAutomaticaSemValoresGravaNulo();
    void destinoOPQuantidadeEmPeso_data();
    void destinoOPQuantidadeEmPeso();
    void insereLoteSeparacaoContinuadoNoDia();
    void alteraPreEtiquetaSoAPedida();
    void loteSeparacaoUltimoDoDia_data();
    void loteSeparacaoUltimoDoDia();
    void preEtiquetaTotaisDoLote_data();
    void preEtiquetaTotaisDoLote();
    void buscaOPAtivaDescartaOrdemFechada_data();
    void buscaOPAtivaDescartaOrdemFechada();
    void validarEtiquetaContaCabecas_data();
    void validarEtiquetaContaCabecas();

private:
    // Opens the acquisition statement `nome` with the parameters; the query stays open.
    db::Query& Abre(const QString& nome, const QVariantMap& parametros);
    // Runs each SQL text in list order through PlantDatabase::Exec, so later statements may rely
    // on rows inserted by earlier ones. An empty list runs nothing, which the data rows use for
    // cases without preparation.
    static void Executa(const QStringList& instrucoes);
    // Assigns the values as the thread does: each in the declared type of its parameter.
    static void Atribui(db::Query& consulta, const QVariantMap& valores);
    // The first row of a select as "column=value" texts (Null as "null"), in column order.
    static QStringList Linha(const QString& sql);

    // Created anew in every init and released in every cleanup, always after consultas_, so no
    // statement outlives the database object it was opened on.
    std::unique_ptr<PlantDatabase> plant_;
    // The statement models themselves. Tests open or execute them in place, so assigned parameters
    // and open result sets stay in these objects until cleanup resets the holder.
    std::unique_ptr<ConsultasAquisicao> consultas_;
    // Today's date as the number PlantDatabase::Hoje returns. Tests add fractions to set a time of
    // day (0.25 gives 06:00, 0.5 gives 12:00) and subtract whole numbers for earlier days, as the
    // diasAntes columns do.
    double hoje_ = 0;
};

void TestConsoleStatements::init() {
    // The database object is replaced first, so the statement holder created next and the date
    // read by Hoje come after it.
    plant_ = std::make_unique<PlantDatabase>();
    consultas_ = std::make_unique<ConsultasAquisicao>();
    hoje_ = PlantDatabase::Hoje();
}

void TestConsoleStatements::cleanup() {
    // Reverse order of creation: the statements are destroyed while the database object they were
    // opened on still exists.
    consultas_.reset();
    plant_.reset();
}

// Returns the model held by consultas_, not a copy. A second Abre on the same name in one test
// reassigns the listed parameters and reopens the same object, as ordemComoTextoDeNoveDigitos does
// for Q_OrdemProducaoDefault with two product codes.
db::Query& TestConsoleStatements::Abre(const QString& nome, const QVariantMap& parametros) {
    db::Query* modelo = consultas_->ConsultaDaAquisicao(nome);
    // An unknown name aborts the whole test run with qFatal instead of failing one test function,
    // because there is no query to return a reference to.
    if (!modelo)
        qFatal("no statement %s", qPrintable(nome));
    // Only the parameters named in the map are assigned. Any other parameter keeps the value it
    // already had in the model, so callers must list every parameter whose value matters.
    Atribui(*modelo, parametros);
    modelo->Open();
    return *modelo;
}

void TestConsoleStatements::Executa(const QStringList& instrucoes) {
    for (const QString& sql : instrucoes)
        PlantDatabase::Exec(sql);
}

// QVariantMap iterates its keys in sorted order, so assignments happen alphabetically rather than
// in the order written in the braces. Each value is only assigned, never executed, so the order
// does not change the result.
void TestConsoleStatements::Atribui(db::Query& consulta, const QVariantMap& valores) {
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        db::Param& p = consulta.ParamByName(it.key());
        // The value is set in the parameter's own DataType, so an int from the map goes into a
        // Float or DateTime parameter the same way SetValue would store any value of that type.
        p.SetValue(p.DataType(), it.value());
    }
}

// Uses its own ad hoc query, separate from the models, and reads only the first row. Field names
// are lower-cased so expected lists can be written in lower case whatever case the engine reports.
// Values go through AsString, so expectations show the decimal comma and date text it gives, for
// example peso_produzido=42,5.
QStringList TestConsoleStatements::Linha(const QString& sql) {
    db::Query q;
    q.SetSQL(sql);
    q.Open();
    QStringList linha;
    // No row gives an empty list, so a QCOMPARE against an expected list fails with a visible
    // difference instead of reading fields of a missing record.
    if (q.IsEmpty())
        return linha;
    for (int i = 0; i < q.FieldCount(); ++i)
        linha << q.Fields(i).FieldName().toLower() + QLatin1Char('=') +
                     (q.Fields(i).IsNull() ? QStringLiteral("null") : q.Fields(i).AsString());
    return linha;
}

// One call copies the database name, the lines and every declared parameter.
void TestConsoleStatements::copiaLevaTextoEParametros() {
    // Each entry pairs a statement name with its model query, unpacked by the structured binding
    // below.
    const auto lista = consultas_->ConsultasDaAquisicao();
    // The exact number of acquisition statements. Adding a statement to ConsultasAquisicao or
    // removing one must change this count.
    QCOMPARE(lista.size(), 21);
    for (const auto& [nome, modelo] : lista) {
        // CopiaConsulta returns a new owned query. The checks require that the copy targets
        // Data_Base and repeats the model's SQL and each parameter's name and type in the same
        // order.
        const std::unique_ptr<db::Query> copia = CopiaConsulta(*modelo);
        QCOMPARE(copia->DatabaseName(), QStringLiteral("Data_Base"));
        QCOMPARE(copia->SQL(), modelo->SQL());
        QCOMPARE(copia->Params().size(), modelo->Params().size());
        for (int i = 0; i < modelo->Params().size(); ++i) {
            QCOMPARE(copia->Params().at(i).Name(), modelo->Params().at(i).Name());
            QCOMPARE(copia->Params().at(i).DataType(), modelo->Params().at(i).DataType());
            // Atribui and the thread assign values in the parameter's DataType, so every parameter
            // must carry a declared type. The failure message names the statement and the
            // parameter.
            QVERIFY2(copia->Params().at(i).DataType() != db::FieldType::Unknown,
                     qPrintable(nome + QLatin1Char('.') + copia->Params().at(i).Name()));
        }
        // Works both ways: Q_Aux must have empty SQL text, and every other statement must have
        // some.
        QCOMPARE(modelo->SQLText().trimmed().isEmpty(), nome == QLatin1String("Q_Aux"));
    }
}

// Every lookup on the demo plant: how many rows and one telling value of the first row.
void TestConsoleStatements::rodamNaPlantaDemo_data() {
    // Each row holds a statement name, its parameter values, the expected row count, and one field
    // with its text in the first row. campo and valor are empty where no row is expected, because
    // rodamNaPlantaDemo then skips the value check.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QVariantMap>("parametros");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");

    // Line 1 once per line assignment of the user (KORVA has six).
    QTest::newRow("linha") << "Q_LinhaProducao" << QVariantMap{{"id_linha_producao", 1}} << 6
                           << "FORNECEDOR_ESTEIRA_AUTOMAT"
                           << "Torfresma";
    // The same line lookup with id 5 returns no row at all, so the field and value columns stay
    // empty.
    QTest::newRow("linha inativa")
        << "Q_LinhaProducao" << QVariantMap{{"id_linha_producao", 5}} << 0 << ""
        << "";
    // The same station lookup for two station names: DEMO-ESTACAO gets its default scale item 1,
    // DEMO-ESTACAO-REDE gets a row whose INDICE is 0.
    QTest::newRow("balança padrão")
        << "Q_Balanca" << QVariantMap{{"CODIGO_EMPRESA", 1}, {"NOME_ESTACAO", "DEMO-ESTACAO"}} << 1
        << "ID_PARAMETRO_BALANCA_ITEM"
        << "1";
    QTest::newRow("balança de rede")
        << "Q_Balanca" << QVariantMap{{"CODIGO_EMPRESA", 1}, {"NOME_ESTACAO", "DEMO-ESTACAO-REDE"}}
        << 1 << "INDICE"
        << "0";
    QTest::newRow("lista de balanças")
        << "Q_ListaBalanca" << QVariantMap{{"CODIGO_EMPRESA", 1}, {"NOME_ESTACAO", "DEMO-ESTACAO"}}
        << 2 << "ID_PARAMETRO_BALANCA_ITEM"
        << "1";
    QTest::newRow("detalhes") << "Q_DetalhesProduto"
                              << QVariantMap{{"ordem_producao", 5001},
                                             {"id_item_tabela_pcp", 6001},
                                             {"codigo_produto", "1234"},
                                             {"origem", "P"}}
                              << 1 << "ID_ORDEM_VENDA"
                              << "7001";
    QTest::newRow("prioridade") << "Q_Prioridade_OP"
                                << QVariantMap{{"codigo_produto", "1234"},
                                               {"id_linha_producao", 1},
                                               {"id_processo", 0}}
                                << 1 << "ID_ITEM_TABELA_PCP"
                                << "6001";
    QTest::newRow("prioridade de outro processo")
        << "Q_Prioridade_OP"
        << QVariantMap{{"codigo_produto", "1234"}, {"id_linha_producao", 1}, {"id_processo", 2}}
        << 0 << ""
        << "";
    // Line 4: 5004 has a shift covering the whole day; 5005 is generic.
    QTest::newRow("prioridade genérica")
        << "Q_Prioridade_OP"
        << QVariantMap{{"codigo_produto", "4001"}, {"id_linha_producao", 4}, {"id_processo", 1}}
        << 1 << "GENERICA"
        << "1";
    // TARA_TOTAL is compared as text, so the expected value is written with the decimal comma that
    // AsString gives.
    QTest::newRow("tara com item")
        << "Q_Tara"
        << QVariantMap{{"p_qtd_pc", 10}, {"id_item_tabela_pcp", 6001}, {"codigo_produto", "1234"}}
        << 1 << "TARA_TOTAL"
        << "0,8";
    // Product 3001: plastic box 1,2 kg and 0,02 kg per wrapped piece.
    QTest::newRow("tara sem item")
        << "Q_Tara"
        << QVariantMap{{"p_qtd_pc", 10}, {"id_item_tabela_pcp", 0}, {"codigo_produto", "3001"}} << 1
        << "TARA_EMBALAGEM"
        << "0,2";
    QTest::newRow("layout da ordem") << "Q_Layout_Ordem"
                                     << QVariantMap{{"layout_reprocesso", "N"},
                                                    {"codigo_produto", "1234"},
                                                    {"id_tabela_pcp", 5001}}
                                     << 1 << "ID_IDIOMA"
                                     << "1";
    QTest::newRow("layout do produto")
        << "Q_Layout" << QVariantMap{{"CODIGO_PRODUTO", "3001"}} << 1 << "ID_LAYOUT_EXP"
        << "2";
    // Box 900 took 12 pieces of order 5001 and no head entered.
    QTest::newRow("peças restantes")
        << "Q_ValidarEtiqueta"
        << QVariantMap{{"ID_ITEM_TABELA_PCP", 6001}, {"CODIGO_PRODUTO", "1234"}} << 1
        << "QUANTIDADE_PC_RESTANTE"
        << "-12";
    // QUANTIDADE_PRODUZIR for order 5006 is compared as text. destinoOPQuantidadeEmPeso checks the
    // same lookup as a value, including the cases where it is null.
    QTest::newRow("destino da ordem")
        << "Q_DestinoOP" << QVariantMap{{"id_tabela_pcp", 5006}, {"sequencial_produto", 1004}} << 1
        << "QUANTIDADE_PRODUZIR"
        << "2000";
    // An item without a sales order has no destination.
    QTest::newRow("destino sem ordem de venda")
        << "Q_DestinoOP" << QVariantMap{{"id_tabela_pcp", 5004}, {"sequencial_produto", 1003}} << 0
        << ""
        << "";
    QTest::newRow("amostras") << "Q_PreEtiquetaQtdAmostra" << QVariantMap{{"id_lote_separacao", 0}}
                              << 1 << "QTD_AMOSTRAS"
                              << "0";
}

void TestConsoleStatements::rodamNaPlantaDemo() {
    QFETCH(QString, nome);
    QFETCH(QVariantMap, parametros);
    QFETCH(int, linhas);
    QFETCH(QString, campo);
    QFETCH(QString, valor);

    db::Query& q = Abre(nome, parametros);
    // The count is compared before any field is read, so a wrong count is reported on its own.
    QCOMPARE(q.RecordCount(), linhas);
    // Without rows there is no current record, so the field is read only when rows are expected.
    if (linhas > 0)
        QCOMPARE(q.FieldByName(campo).AsString(), valor);
}

// The order is a text of a blank and nine digits; the default order comes before the orders
// programmed for the date.
void TestConsoleStatements::ordemComoTextoDeNoveDigitos() {
    // Adds order 1234 with priority 0 and one open item of process 1, then makes it the default
    // order in korva_pcp.parametros. Both lookups below are expected to list it before demo order
    // 5001.
    Executa({QStringLiteral(
                 "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                 "id_linha_producao, descricao, operacao, origem, prioridade, situacao) values "
                 "(1234, 1, 1, 'PADRÃO', 'P', 'P', 0, 'A')"),
             QStringLiteral("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                            "id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, "
                            "id_processo) values (1235, 1234, 1001, 'A', 1, 1)"),
             QStringLiteral("update korva_pcp.parametros set id_tabela_pcp = 1234")});

    db::Query& prioridade =
        Abre(QStringLiteral("Q_Prioridade_OP"),
             {{"codigo_produto", "1234"}, {"id_linha_producao", 1}, {"id_processo", 0}});
    // Two rows are expected: the inserted default order first, then 5001. The id comes back as
    // text with a leading blank and nine zero-padded digits, so 1234 reads as " 000001234".
    QCOMPARE(prioridade.RecordCount(), 2);
    QCOMPARE(prioridade.FieldByName(QStringLiteral("ID_TABELA_PCP")).AsString(),
             QStringLiteral(" 000001234"));
    // GENERICA is 1 on the default order's row. The second row is checked only for its id.
    QCOMPARE(prioridade.FieldByName(QStringLiteral("GENERICA")).AsInteger(), 1);
    prioridade.Next();
    QCOMPARE(prioridade.FieldByName(QStringLiteral("ID_TABELA_PCP")).AsString(),
             QStringLiteral(" 000005001"));

    // The same model is opened twice with all five parameters reassigned each time, so the second
    // run with product "0" does not keep the first run's product.
    for (const char* produto : {"1234", "0"}) {
        db::Query& padrao =
            Abre(QStringLiteral("Q_OrdemProducaoDefault"), {{"codigo_produto", produto},
                                                            {"id_linha_producao", 1},
                                                            {"codigo_empresa", 1},
                                                            {"id_processo", 0},
                                                            {"data", hoje_}});
        QStringList ordens;
        // Walks every row from First to Eof and collects order/item pairs, so the comparison
        // covers which rows appear and in what order.
        for (padrao.First(); !padrao.Eof(); padrao.Next())
            ordens << padrao.FieldByName(QStringLiteral("ID_TABELA_PCP")).AsString() +
                          QLatin1Char('/') +
                          padrao.FieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).AsString();
        // Product "0" is any product: every open item of the date, by priority.
        const QStringList esperado = QLatin1String(produto) == QLatin1String("0")
                                         ? QStringList{" 000001234/1235", " 000005001/6001",
                                                       " 000005001/6002", " 000005006/6010"}
                                         : QStringList{" 000001234/1235", " 000005001/6001"};
        QCOMPARE(ordens, esperado);
    }
}

void TestConsoleStatements::ordemProducaoPrimeiroItemSemEscolha_data() {
    // permite is written into the line's permite_selecionar_op column. A negative value is written
    // as SQL null instead of a number, which the "indefinido" row uses.
    QTest::addColumn<int>("permite");
    // Expected rows as "order/item", with the item part empty when the row carries no item id.
    QTest::addColumn<QStringList>("linhas");
    // Order 5101 (priority 0): its first item is closed, its second open; order 5001 (priority
    // 1) has one open item. Every listed order appears; without choice only the first open item.
    QTest::newRow("sem escolha") << 0 << QStringList{"5101/6102", "5001/"};
    QTest::newRow("com escolha") << 1 << QStringList{"5101/6102", "5001/6001"};
    // A line flag that is neither 0 nor 1 takes no item at all.
    QTest::newRow("indefinido") << -1 << QStringList{"5101/", "5001/"};
}

void TestConsoleStatements::ordemProducaoPrimeiroItemSemEscolha() {
    QFETCH(int, permite);
    QFETCH(QStringList, linhas);
    // Order 5101 gets priority 0, a closed first item 6101 ('C') and an open second item 6102.
    // Both 5001 and 5101 are inserted into korva.clausula_in under key 9, and the expected rows
    // contain exactly those two orders.
    Executa({QStringLiteral(
                 "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                 "id_linha_producao, descricao, operacao, origem, prioridade, situacao) values "
                 "(5101, 1, 1, 'URGENTE', 'P', 'P', 0, 'A')"),
             QStringLiteral("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                            "id_tabela_pcp, sequencial_produto, situacao, prioridade_producao) "
                            "values (6101, 5101, 1001, 'C', 1)"),
             QStringLiteral("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                            "id_tabela_pcp, sequencial_produto, situacao, prioridade_producao) "
                            "values (6102, 5101, 1001, 'A', 2)"),
             QStringLiteral("insert into korva.clausula_in (chave, numero) values (9, 5001)"),
             QStringLiteral("insert into korva.clausula_in (chave, numero) values (9, 5101)"),
             QStringLiteral("update korva_pcp.linha_producao set permite_selecionar_op = %1 "
                            "where id_linha_producao = 1")
                 .arg(permite < 0 ? QStringLiteral("null") : QString::number(permite))});

    // Only codigo_produto is assigned here. Fields(0), the first column, is read as the order id.
    db::Query& q = Abre(QStringLiteral("Q_OrdemProducao"), {{"codigo_produto", "1234"}});
    QStringList obtido;
    for (q.First(); !q.Eof(); q.Next())
        obtido << q.Fields(0).AsString() + QLatin1Char('/') +
                      q.FieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).AsString();
    QCOMPARE(obtido, linhas);
    // Back on the first row, DESCRICAO is expected to combine the order id and its description as
    // "5101 - URGENTE".
    q.First();
    QCOMPARE(q.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
             QStringLiteral("5101 - URGENTE"));
}

// Q_ListaBalanca numbers the station's ports from 0 in text order, every network item in one
// last row; Q_Balanca's INDICE agrees for serial items and counts network addresses apart.
void TestConsoleStatements::balancasNumeradasPorPorta() {
    // Scale header 9 for station EST-TESTE, which the demo data lacks, so only the five items
    // inserted below belong to the station.
    Executa({QStringLiteral("insert into korva_pcp.parametro_balanca (id_parametro_balanca, "
                            "codigo_empresa, estacao) values (9, 1, 'EST-TESTE')")});
    // An item is serial when it has a port and network when it has an IP. A null pointer becomes
    // an empty QVariant, which is stored as SQL null.
    const struct {
        int id;
        const char* porta;
        const char* ip;
        int padrao;
    } itens[] = {{91, "/dev/ttyS2", nullptr, 1},
                 {92, "/dev/ttyS0", nullptr, 0},
                 {93, nullptr, "127.0.0.1", 0},
                 {94, nullptr, "::1", 1},
                 {95, "/dev/ttyS2", nullptr, 0}};
    // Network items get communication "I" and ip_porta 9100. Serial items get "S" and leave ip and
    // ip_porta null.
    for (const auto& i : itens)
        PlantDatabase::Exec(
            QStringLiteral(
                "insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                "id_parametro_balanca, id_balanca, padrao, comunicacao, porta, ip, "
                "ip_porta) values (:id, 9, 1, :padrao, :com, :porta, :ip, :ipPorta)"),
            {{"id", i.id},
             {"padrao", i.padrao},
             {"com", i.ip ? "I" : "S"},
             {"porta", i.porta ? QVariant(QString::fromLatin1(i.porta)) : QVariant()},
             {"ip", i.ip ? QVariant(QString::fromLatin1(i.ip)) : QVariant()},
             {"ipPorta", i.ip ? QVariant(9100) : QVariant()}});

    const QVariantMap estacao{{"CODIGO_EMPRESA", 1}, {"NOME_ESTACAO", "EST-TESTE"}};
    db::Query& lista = Abre(QStringLiteral("Q_ListaBalanca"), estacao);
    QStringList obtido;
    for (lista.First(); !lista.Eof(); lista.Next())
        obtido
            << QStringLiteral("%1 %2 %3")
                   .arg(lista.FieldByName(QStringLiteral("INDICE")).AsString(),
                        lista.FieldByName(QStringLiteral("PORTA")).AsString(),
                        lista.FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsString());
    // Ports sort as text, so /dev/ttyS0 (item 92) gets index 0 and /dev/ttyS2 (item 91) gets index
    // 1. The second ttyS2 item, 95, adds no row. Both network items fold into one last row, index
    // 2, with an empty port and item 93.
    QCOMPARE(obtido, (QStringList{"0 /dev/ttyS0 92", "1 /dev/ttyS2 91", "2  93"}));

    // Q_Balanca on the same station returns only the items with padrao 1, which are 91 and 94. The
    // map is keyed by item id, so the row order does not matter.
    db::Query& balanca = Abre(QStringLiteral("Q_Balanca"), estacao);
    QMap<int, int> indice;
    for (balanca.First(); !balanca.Eof(); balanca.Next())
        indice[balanca.FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsInteger()] =
            balanca.FieldByName(QStringLiteral("INDICE")).AsInteger();
    // Serial item 91 keeps the index 1 it has in the list. Network item 94 gets 3, so network
    // addresses are numbered apart from the ports.
    QCOMPARE(indice, (QMap<int, int>{{91, 1}, {94, 3}}));
}

void TestConsoleStatements::detalhesProdutoMantemProduto_data() {
    QTest::addColumn<int>("ordem");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("linhas");
    // The expected ID_TABELA_PCP: a double when the order columns are filled, and a null QVariant
    // when the row comes back without them.
    QTest::addColumn<QVariant>("ordemObtida");
    // The expected LIMITE_PESO: 0 with the item's order columns, 6.24 when only the product is
    // returned.
    QTest::addColumn<double>("limitePeso");

    // With its item: order columns filled, the weight limit of the item (0 here).
    QTest::newRow("com item") << 5001 << 6001 << "P" << 1 << QVariant(5001.0) << 0.0;
    // An item of another order, or no order at all: the product alone, limit 70 % off.
    QTest::newRow("item de outra ordem") << 5001 << 6003 << "P" << 1 << QVariant() << 6.24;
    QTest::newRow("sem ordem") << 0 << 0 << "P" << 1 << QVariant() << 6.24;
    // Origin "T" returns no row, with or without an order and item, so the remaining columns are
    // not used.
    QTest::newRow("outra origem") << 0 << 0 << "T" << 0 << QVariant() << 0.0;
    QTest::newRow("outra origem com item") << 5001 << 6001 << "T" << 0 << QVariant() << 0.0;
}

void TestConsoleStatements::detalhesProdutoMantemProduto() {
    QFETCH(int, ordem);
    QFETCH(int, item);
    QFETCH(QString, origem);
    QFETCH(int, linhas);
    QFETCH(QVariant, ordemObtida);
    QFETCH(double, limitePeso);

    db::Query& q = Abre(QStringLiteral("Q_DetalhesProduto"), {{"ordem_producao", ordem},
                                                              {"id_item_tabela_pcp", item},
                                                              {"codigo_produto", "1234"},
                                                              {"origem", origem}});
    QCOMPARE(q.RecordCount(), linhas);
    // A row with no record stops here, because the field checks below would have no current record
    // to read.
    if (!linhas)
        return;
    QCOMPARE(q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsInteger(), 1001);
    QCOMPARE(q.FieldByName(QStringLiteral("ID_TABELA_PCP")).Value(), ordemObtida);
    // The unit type follows whether the order came back: "P" with the order columns, "U" without
    // them.
    QCOMPARE(q.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).AsString(),
             ordemObtida.isNull() ? QStringLiteral("U") : QStringLiteral("P"));
    QCOMPARE(q.FieldByName(QStringLiteral("IMPRIME_VALIDADE")).AsInteger(), 1);
    QCOMPARE(q.FieldByName(QStringLiteral("DIAS_VALIDADE")).AsInteger(), 90);
    QCOMPARE(q.FieldByName(QStringLiteral("LIMITE_PESO")).AsFloat(), limitePeso);
    QCOMPARE(q.FieldByName(QStringLiteral("ID_IDIOMA")).AsInteger(), 1);
    QCOMPARE(q.FieldByName(QStringLiteral("EXIGE_ETIQUETA_INTERNA")).AsInteger(), 0);
}

void TestConsoleStatements::insereLoteEntradaZeroGravaNulo_data() {
    QTest::addColumn<double>("pesoPadraoReal");
    QTest::addColumn<double>("idProcesso");
    QTest::addColumn<QVariant>("pesoGravado");
    QTest::addColumn<QVariant>("processoGravado");
    // Zero weight and zero process are expected to be stored as Null. Non-zero values are stored
    // as given.
    QTest::newRow("zeros") << 0.0 << 0.0 << QVariant() << QVariant();
    QTest::newRow("valores") << 10.25 << 1.0 << QVariant(10.25) << QVariant(1.0);
}

void TestConsoleStatements::insereLoteEntradaZeroGravaNulo() {
    QFETCH(double, pesoPadraoReal);
    QFETCH(double, idProcesso);
    QFETCH(QVariant, pesoGravado);
    QFETCH(QVariant, processoGravado);

    // Uses the model itself and assigns values with typed setters instead of Atribui. Each run
    // sets every parameter it relies on.
    db::Query& q = consultas_->Q_InsereLoteEntrada;
    q.ParamByName(QStringLiteral("id_lote_entrada")).SetAsFloat(77);
    q.ParamByName(QStringLiteral("numero_caixa")).SetAsString(QStringLiteral("00000077001"));
    q.ParamByName(QStringLiteral("sequencial_produto")).SetAsFloat(1001);
    q.ParamByName(QStringLiteral("peso")).SetAsFloat(19.5);
    q.ParamByName(QStringLiteral("peso_padrao_real")).SetAsFloat(pesoPadraoReal);
    q.ParamByName(QStringLiteral("id_processo")).SetAsFloat(idProcesso);
    // ExecSQL's result is compared as a count of affected rows: one inserted row here, and zero
    // for a missing pre-label further on.
    QCOMPARE(q.ExecSQL(), 1);

    // Reads the row back by id. usuario_criacao KORVA, producao 1 and zero estorno, segunda_via
    // and liberado are expected although no parameter set them, and data_producao must stay Null.
    db::Query r;
    r.SetSQL(QStringLiteral("select peso_padrao_real, id_processo, usuario_criacao, estorno, "
                            "segunda_via, producao, liberado, peso, numero_caixa, data_producao "
                            "from korva_pcp.lote_entrada where id_lote_entrada = 77"));
    r.Open();
    QCOMPARE(r.FieldByName(QStringLiteral("peso_padrao_real")).Value(), pesoGravado);
    QCOMPARE(r.FieldByName(QStringLiteral("id_processo")).Value(), processoGravado);
    QCOMPARE(r.FieldByName(QStringLiteral("usuario_criacao")).AsString(), QStringLiteral("KORVA"));
    QCOMPARE(r.FieldByName(QStringLiteral("producao")).AsInteger(), 1);
    QCOMPARE(r.FieldByName(QStringLiteral("estorno")).AsInteger() +
                 r.FieldByName(QStringLiteral("segunda_via")).AsInteger() +
                 r.FieldByName(QStringLiteral("liberado")).AsInteger(),
             0);
    QCOMPARE(r.FieldByName(QStringLiteral("peso")).AsFloat(), 19.5);
    QCOMPARE(r.FieldByName(QStringLiteral("numero_caixa")).AsString(),
             QStringLiteral("00000077001"));
    QVERIFY(r.FieldByName(QStringLiteral("data_producao")).IsNull());
}

// A copy of the log insert with only some values assigned: the others are stored as Null, the
// creation time is the server's.
void TestConsoleStatements::insereProducaoAutomaticaSemValoresGravaNulo() {
    // Works on a copy, so the model's id parameter must still be null at the end. The last check
    // verifies that.
    const std::unique_ptr<db::Query> copia = CopiaConsulta(consultas_->Q_InsereProducao_Automatica);
    copia->ParamByName(QStringLiteral("id_producao_automatica")).SetAsFloat(4242);
    copia->ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(3);
    copia->ParamByName(QStringLiteral("mensagem_erro"))
        .SetAsString(
            QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros"));
    // Only three parameters are assigned. The five columns checked below are expected to be stored
    // as Null.
    QCOMPARE(copia->ExecSQL(), 1);

    db::Query r;
    // segundos is the gap between data_criacao and sysdate in days, times 86400 seconds. A value
    // under 5 shows the creation time was taken from the server clock when the row was inserted.
    r.SetSQL(QStringLiteral(
        "select id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, string_plc, "
        "id_tabela_pcp, usuario_criacao, origem_automatica, mensagem_erro, "
        "abs(data_criacao - sysdate) * 86400 segundos from korva_pcp.producao_automatica "
        "where id_producao_automatica = 4242"));
    r.Open();
    QCOMPARE(r.RecordCount(), 1);
    QCOMPARE(r.FieldByName(QStringLiteral("id_linha_producao")).AsInteger(), 3);
    for (const char* nulo :
         {"id_pre_etiqueta", "id_lote_entrada", "data_producao", "string_plc", "id_tabela_pcp"})
        QVERIFY2(r.FieldByName(QLatin1String(nulo)).IsNull(), nulo);
    QCOMPARE(r.FieldByName(QStringLiteral("usuario_criacao")).AsString(), QStringLiteral("KORVA"));
    QCOMPARE(r.FieldByName(QStringLiteral("origem_automatica")).AsInteger(), 1);
    QVERIFY(r.FieldByName(QStringLiteral("mensagem_erro"))
                .AsString()
                .startsWith(QLatin1String("ERROR_9994")));
    QVERIFY(r.FieldByName(QStringLiteral("segundos")).AsFloat() < 5);
    // The model keeps its own values: the copy's assignments stay with the copy.
    QVERIFY(consultas_->Q_InsereProducao_Automatica
                .ParamByName(QStringLiteral("id_producao_automatica"))
                .IsNull());
}

void TestConsoleStatements::destinoOPQuantidadeEmPeso_data() {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<int>("produto");
    QTest::addColumn<QVariant>("quantidade");
    QTest::addColumn<QString>("sigla");
    // Item 6010 (order 5006, destination UE) is weighed: 2000 kg as they are. Item 6007 (order
    // 5004, product 3001 of 15 kg net) counts 50 boxes; sold here under destination CN.
    const QString vendido = QStringLiteral("update korva_pcp.item_tabela_pcp set id_ordem_venda = "
                                           "7003 where id_item_tabela_pcp = 6007");
    // Item 6010 is weighed, so its 2000 comes back unchanged with destination UE.
    QTest::newRow("por peso") << QStringList{} << 5006 << 1004 << QVariant(2000.0) << "UE";
    // Item 6007 is sold under order 7003 and counts pieces: 50 pieces times 15 kg gives the 750
    // expected, with destination CN.
    QTest::newRow("por peças") << QStringList{vendido} << 5004 << 1003 << QVariant(750.0) << "CN";
    // An item without a unit is not weighed either.
    QTest::newRow("sem unidade") << QStringList{vendido, "update korva_pcp.item_tabela_pcp set "
                                                         "tipo_unidade_medida = null where "
                                                         "id_item_tabela_pcp = 6007"}
                                 << 5004 << 1003 << QVariant(750.0) << "CN";
    // Counted without a net weight of the product: no quantity in weight.
    QTest::newRow("produto sem peso")
        << QStringList{vendido, "update korva_ven.produto set peso_liquido = null where "
                                "sequencial_produto = 1003"}
        << 5004 << 1003 << QVariant() << "CN";
}

// The order quantity in weight: as it is for an item weighed ("P"), otherwise the pieces times
// the product's net weight.
void TestConsoleStatements::destinoOPQuantidadeEmPeso() {
    QFETCH(QStringList, preparo);
    QFETCH(int, ordem);
    QFETCH(int, produto);
    QFETCH(QVariant, quantidade);
    QFETCH(QString, sigla);
    // Each row's preparation runs before the lookup. The later rows repeat the sale statement
    // because each row starts again from init.
    Executa(preparo);
    db::Query& q = Abre(QStringLiteral("Q_DestinoOP"),
                        {{"id_tabela_pcp", ordem}, {"sequencial_produto", produto}});
    QCOMPARE(q.RecordCount(), 1);
    // Compared as QVariant, so the "produto sem peso" row needs a null value, not 0.
    QCOMPARE(q.FieldByName(QStringLiteral("QUANTIDADE_PRODUZIR")).Value(), quantidade);
    QCOMPARE(q.FieldByName(QStringLiteral("SIGLA")).AsString(), sigla);
    QCOMPARE(q.FieldByName(QStringLiteral("ID_FAMILIA")).AsInteger(), 1);
    // Fixes the exact set and order of columns, so any column added to Q_DestinoOP, removed or
    // moved fails here.
    QCOMPARE(
        q.FieldNames(),
        (QStringList{"ID_DESTINO_ABATE", "SIGLA", "UTILIZA_SEPARACAO_LOTE", "QTDE_MAXIMA_KG_LOTE",
                     "FORMATACAO_LOTE", "TEMPO_PARADA_LOTE", "COLETA_PRIMEIRA_CAIXA_LOTE",
                     "COLETA_ALEATORIA_CAIXA_LOTE", "QTDE_CAIXA_COLETA_LOTE",
                     "COLETA_ULTIMA_CAIXA_LOTE", "UTILIZA_COLETA_LOTE", "ID_FAMILIA",
                     "QUANTIDADE_PRODUZIR", "CONTROLE_LOTE_POR_OP", "PESO_LIQUIDO_PRODUTO"}));
}

// The thread's copy of the lot insert writes the values it is given and Null for the others
// (not the columns' defaults); the lot read then continues the newest lot of the product and
// date.
void TestConsoleStatements::insereLoteSeparacaoContinuadoNoDia() {
    // A quarter of a day after today's date, so data_lote carries a time (06:00) that the
    // read-back text must show.
    const double data = hoje_ + 0.25;
    const std::unique_ptr<db::Query> insere = CopiaConsulta(consultas_->Q_InsereLoteSeparacao);
    // The first insert assigns every column the read-back query lists, so each one is expected
    // with its given value.
    Atribui(*insere, {{"id_lote_separacao", 31},
                      {"codigo_empresa", 1},
                      {"data_lote", data},
                      {"sequencial_produto", 1004},
                      {"sequencia_lote", 3},
                      {"peso_limite_lote", 500},
                      {"peso_produzido", 42.5},
                      {"total_amostras", 1},
                      {"situacao", "A"}});
    QCOMPARE(insere->ExecSQL(), 1);
    const QString lote = QStringLiteral(
        "select codigo_empresa, data_lote, sequencial_produto, sequencia_lote, peso_limite_lote, "
        "peso_produzido, total_amostras, situacao from korva_pcp.lote_separacao where "
        "id_lote_separacao = %1");
    // The date text in the same dd/MM/yyyy hh:mm:ss form that Linha's AsString is expected to give
    // for the stored column.
    const QString dataTexto =
        db::fromDateTimeNumber(data).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    QCOMPARE(Linha(lote.arg(31)),
             (QStringList{"codigo_empresa=1", "data_lote=" + dataTexto, "sequencial_produto=1004",
                          "sequencia_lote=3", "peso_limite_lote=500", "peso_produzido=42,5",
                          "total_amostras=1", "situacao=A"}));

    // A second, separate copy, so no value from the first copy can carry over. Only four
    // parameters are set, and the other four columns must read null rather than a column default.
    const std::unique_ptr<db::Query> outra = CopiaConsulta(consultas_->Q_InsereLoteSeparacao);
    Atribui(*outra, {{"id_lote_separacao", 32},
                     {"data_lote", data},
                     {"sequencial_produto", 1004},
                     {"sequencia_lote", 4}});
    QCOMPARE(outra->ExecSQL(), 1);
    QCOMPARE(Linha(lote.arg(32)),
             (QStringList{"codigo_empresa=null", "data_lote=" + dataTexto,
                          "sequencial_produto=1004", "sequencia_lote=4", "peso_limite_lote=null",
                          "peso_produzido=null", "total_amostras=null", "situacao=null"}));

    // The model with id 0 asks for the newest lot of product 1004 on that date. Lot 32 with
    // sequence 4 is expected, not lot 31.
    db::Query& ultimo = consultas_->Q_LoteSeparacao;
    Atribui(ultimo,
            {{"data_producao", data}, {"sequencial_produto", 1004}, {"id_lote_separacao", 0}});
    ultimo.Open();
    QCOMPARE(ultimo.RecordCount(), 1);
    QCOMPARE(ultimo.FieldByName(QStringLiteral("ID_LOTE_SEPARACAO")).AsInteger(), 32);
    QCOMPARE(ultimo.FieldByName(QStringLiteral("SEQUENCIA_LOTE")).AsInteger(), 4);
}

// The pre-label update writes every column it names on that pre-label alone; the sample count
// and the listing of the lot read the pre-labels back.
void TestConsoleStatements::alteraPreEtiquetaSoAPedida() {
    // Lot 20 of product 1004, dated today, which the updates below place two pre-labels in.
    Executa({QStringLiteral(
        "insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
        "sequencial_produto, sequencia_lote) values (20, 1, trunc(sysdate), 1004, 1)")});
    // Today at 12:00 and 18:00 as date numbers, used for the creation time and the sample
    // separation time.
    const double criacao = hoje_ + 0.5;
    const double separacao = hoje_ + 0.75;
    // One copy is reused for three updates. Parameters that are not reassigned keep their earlier
    // values, so the second update still writes tara 0.8, lot 20, the creation time and order
    // 5006.
    const std::unique_ptr<db::Query> altera = CopiaConsulta(consultas_->Q_AlteraPreEtiqueta);
    // The first box of the lot, taken as a sample; then the last box of the lot.
    Atribui(*altera, {{"id_pre_etiqueta", 100007},
                      {"peso_liquido", 20.5},
                      {"tara", 0.8},
                      {"pecas", 12},
                      {"id_lote_separacao", 20},
                      {"data_criacao", criacao},
                      {"sequencia_etiqueta", 1},
                      {"amostra", "S"},
                      {"amostra_automatica", 1},
                      {"user_separacao_amostra", "KORVA"},
                      {"data_separacao_amostra", separacao},
                      {"ultima_etiqueta_lote", 0},
                      {"id_tabela_pcp", 5006}});
    QCOMPARE(altera->ExecSQL(), 1);
    // Only the listed values change. The sample user and date are set to null QVariants, so they
    // are expected as null in 100008's row.
    Atribui(*altera, {{"id_pre_etiqueta", 100008},
                      {"peso_liquido", 24.5},
                      {"pecas", 10},
                      {"sequencia_etiqueta", 2},
                      {"amostra", "N"},
                      {"amostra_automatica", 0},
                      {"user_separacao_amostra", QVariant()},
                      {"data_separacao_amostra", QVariant()},
                      {"ultima_etiqueta_lote", 1}});
    QCOMPARE(altera->ExecSQL(), 1);
    // A pre-label that does not exist changes nothing.
    Atribui(*altera, {{"id_pre_etiqueta", 999999}});
    QCOMPARE(altera->ExecSQL(), 0);

    const QString preEtiqueta = QStringLiteral(
        "select peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta, "
        "amostra, amostra_automatica, user_separacao_amostra, data_separacao_amostra, "
        "ultima_etiqueta_lote, id_tabela_pcp, sequencial_produto from korva_pcp.pre_etiqueta "
        "where id_pre_etiqueta = %1");
    auto texto = [](double d) {
        return db::fromDateTimeNumber(d).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    };
    QCOMPARE(Linha(preEtiqueta.arg(100007)),
             (QStringList{"peso_liquido=20,5", "tara=0,8", "pecas=12", "id_lote_separacao=20",
                          "data_criacao=" + texto(criacao), "sequencia_etiqueta=1", "amostra=S",
                          "amostra_automatica=1", "user_separacao_amostra=KORVA",
                          "data_separacao_amostra=" + texto(separacao), "ultima_etiqueta_lote=0",
                          "id_tabela_pcp=5006", "sequencial_produto=1004"}));
    QCOMPARE(Linha(preEtiqueta.arg(100008)),
             (QStringList{"peso_liquido=24,5", "tara=0,8", "pecas=10", "id_lote_separacao=20",
                          "data_criacao=" + texto(criacao), "sequencia_etiqueta=2", "amostra=N",
                          "amostra_automatica=0", "user_separacao_amostra=null",
                          "data_separacao_amostra=null", "ultima_etiqueta_lote=1",
                          "id_tabela_pcp=5006", "sequencial_produto=1004"}));
    // The next pre-label of the product is left as it was.
    QCOMPARE(
        Linha(preEtiqueta.arg(100009)).mid(0, 4),
        (QStringList{"peso_liquido=null", "tara=null", "pecas=null", "id_lote_separacao=null"}));

    // Only 100007 is marked as a sample in lot 20, so the count is 1.
    QCOMPARE(Abre(QStringLiteral("Q_PreEtiquetaQtdAmostra"), {{"id_lote_separacao", 20}})
                 .FieldByName(QStringLiteral("QTD_AMOSTRAS"))
                 .AsInteger(),
             1);
    // Lists the pre-labels of product 1004 in order 5006 for today. Newest sequence first, each
    // with the lot total 20.5 + 24.5 = 45 and last sequence 2.
    db::Query& lote = Abre(QStringLiteral("Q_PreEtiqueta"), {{"SEQUENCIAL_PRODUTO", 1004},
                                                             {"ID_PRE_ETIQUETA", 0},
                                                             {"ID_TABELA_PCP", 5006},
                                                             {"DATA_PRODUCAO", hoje_}});
    QStringList obtido;
    for (lote.First(); !lote.Eof(); lote.Next())
        obtido << lote.FieldByName(QStringLiteral("ID_PRE_ETIQUETA")).AsString() +
                      QStringLiteral(": ") +
                      lote.FieldByName(QStringLiteral("TOTAL_PESO_LIQUIDO")).AsString() +
                      QStringLiteral(" / ") +
                      lote.FieldByName(QStringLiteral("ULTIMA_SEQUENCIA")).AsString();
    QCOMPARE(obtido, (QStringList{"100008: 45 / 2", "100007: 45 / 2"}));
}

void TestConsoleStatements::loteSeparacaoUltimoDoDia_data() {
    QTest::addColumn<int>("produto");
    QTest::addColumn<int>("lote");
    QTest::addColumn<int>("diasAntes"); // date asked, days before the lots' date
    QTest::addColumn<QVariant>("obtido");
    // Lots 10 and 11 are today's and lot 12 is yesterday's, all for product 1004. With id 0, lot
    // 11 (sequence 2) is the newest of the day.
    QTest::newRow("último do dia") << 1004 << 0 << 0 << QVariant(11.0);
    // An explicit id returns that lot even though its date is the day before.
    QTest::newRow("lote pedido") << 1004 << 12 << 0 << QVariant(12.0);
    // An explicit id is returned even when the product and a date three days earlier match
    // nothing.
    QTest::newRow("lote pedido de outro dia") << 1001 << 10 << 3 << QVariant(10.0);
    // With id 0, another product or another day has no lot, so no row is expected.
    QTest::newRow("outro produto sem lote") << 1001 << 0 << 0 << QVariant();
    QTest::newRow("outro dia sem lote") << 1004 << 0 << 2 << QVariant();
}

void TestConsoleStatements::loteSeparacaoUltimoDoDia() {
    QFETCH(int, produto);
    QFETCH(int, lote);
    QFETCH(int, diasAntes);
    QFETCH(QVariant, obtido);
    // The lot date is the production date with its time, compared as it is.
    const double data = hoje_ + 0.25;
    // Each tuple holds the lot id, its sequence and its date. Lot 12 is one day earlier.
    for (const auto& [id, seq, dia] :
         {std::tuple{10, 1, data}, std::tuple{11, 2, data}, std::tuple{12, 1, data - 1}})
        PlantDatabase::Exec(
            QStringLiteral("insert into korva_pcp.lote_separacao (id_lote_separacao, "
                           "codigo_empresa, data_lote, sequencial_produto, "
                           "sequencia_lote) values (:id, 1, :data, 1004, :seq)"),
            {{"id", id}, {"data", db::fromDateTimeNumber(dia)}, {"seq", seq}});

    db::Query& q = consultas_->Q_LoteSeparacao;
    // SetAsDateTime takes the date number directly. diasAntes moves it back whole days and keeps
    // the 06:00 time.
    q.ParamByName(QStringLiteral("data_producao")).SetAsDateTime(data - diasAntes);
    q.ParamByName(QStringLiteral("sequencial_produto")).SetAsFloat(produto);
    q.ParamByName(QStringLiteral("id_lote_separacao")).SetAsFloat(lote);
    q.Open();
    // A null expected id means no row. Otherwise the single row's id is compared as a value.
    QCOMPARE(q.RecordCount(), obtido.isNull() ? 0 : 1);
    if (!obtido.isNull())
        QCOMPARE(q.FieldByName(QStringLiteral("ID_LOTE_SEPARACAO")).Value(), obtido);
}

void TestConsoleStatements::preEtiquetaTotaisDoLote_data() {
    QTest::addColumn<int>("preEtiqueta");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<int>("diasAntes");
    QTest::addColumn<QStringList>("linhas"); // id: lot total / last sequence / average / samples
    // 100007 (20 kg, sample) and 100008 (25.5 kg) in lot 20 give a total of 45.5, an average of
    // 22.75, last sequence 2 and one automatic sample. 100009 alone in lot 21 gives 30. 100010 has
    // no lot and does not appear.
    QTest::newRow("todas do dia") << 0 << 0 << 0
                                  << QStringList{"100009: 30 / 1 / 30 / 0",
                                                 "100008: 45,5 / 2 / 22,75 / 1",
                                                 "100007: 45,5 / 2 / 22,75 / 1"};
    QTest::newRow("da ordem") << 0 << 5006 << 0
                              << QStringList{"100009: 30 / 1 / 30 / 0",
                                             "100008: 45,5 / 2 / 22,75 / 1",
                                             "100007: 45,5 / 2 / 22,75 / 1"};
    // Order 5001 has none of these pre-labels, so no row is expected.
    QTest::newRow("outra ordem") << 0 << 5001 << 0 << QStringList{};
    // One pre-label alone: the totals are its own.
    QTest::newRow("uma pré-etiqueta")
        << 100008 << 0 << 0 << QStringList{"100008: 25,5 / 2 / 25,5 / 0"};
    // A date one day earlier matches none of them, because all were created today.
    QTest::newRow("outro dia") << 0 << 0 << 1 << QStringList{};
}

void TestConsoleStatements::preEtiquetaTotaisDoLote() {
    QFETCH(int, preEtiqueta);
    QFETCH(int, ordem);
    QFETCH(int, diasAntes);
    QFETCH(QStringList, linhas);
    // Two lots of product 4001 (order 5006, destination UE); 100010 is in no lot.
    Executa(
        {QStringLiteral("insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, "
                        "data_lote, sequencial_produto, sequencia_lote) values "
                        "(20, 1, trunc(sysdate), 1004, 1)"),
         QStringLiteral("insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, "
                        "data_lote, sequencial_produto, sequencia_lote) values "
                        "(21, 1, trunc(sysdate), 1004, 2)")});
    // Moves four existing pre-labels into order 5006 with their lot, weight, sequence and sample
    // flag. Lot 0 is written as null, and every creation time is set to noon today.
    for (const auto& [id, lote, peso, seq, amostra] :
         {std::tuple{100007, 20, 20.0, 1, 1}, std::tuple{100008, 20, 25.5, 2, 0},
          std::tuple{100009, 21, 30.0, 1, 0}, std::tuple{100010, 0, 10.0, 1, 0}})
        PlantDatabase::Exec(
            QStringLiteral("update korva_pcp.pre_etiqueta set id_tabela_pcp = 5006, "
                           "id_lote_separacao = :lote, peso_liquido = :peso, "
                           "sequencia_etiqueta = :seq, amostra = :amostra, "
                           "amostra_automatica = :auto, data_criacao = trunc(sysdate) "
                           "+ 0.5 where id_pre_etiqueta = :id"),
            {{"lote", lote ? QVariant(lote) : QVariant()},
             {"peso", peso},
             {"seq", seq},
             {"amostra", amostra ? "S" : "N"},
             {"auto", amostra},
             {"id", id}});

    // Product 0 here. The pre-label, order and date vary by row.
    db::Query& q = Abre(QStringLiteral("Q_PreEtiqueta"), {{"SEQUENCIAL_PRODUTO", 0},
                                                          {"ID_PRE_ETIQUETA", preEtiqueta},
                                                          {"ID_TABELA_PCP", ordem},
                                                          {"DATA_PRODUCAO", hoje_ - diasAntes}});
    QStringList obtido;
    for (q.First(); !q.Eof(); q.Next())
        obtido << QStringLiteral("%1: %2 / %3 / %4 / %5")
                      .arg(q.FieldByName(QStringLiteral("ID_PRE_ETIQUETA")).AsString(),
                           q.FieldByName(QStringLiteral("TOTAL_PESO_LIQUIDO")).AsString(),
                           q.FieldByName(QStringLiteral("ULTIMA_SEQUENCIA")).AsString(),
                           q.FieldByName(QStringLiteral("MEDIA_PESO_LIQUIDO")).AsString(),
                           q.FieldByName(QStringLiteral("TOTAL_AMOSTRA_AUTOMATICA")).AsString());
    QCOMPARE(obtido, linhas);
    // Rows that expect nothing stop here, because there is no last record to check.
    if (q.IsEmpty())
        return;
    // The last row is 100007, or 100008 when only that pre-label is asked for. ETIQUETA is
    // expected to be the first nine characters of the literal followed by the id padded with zeros
    // to ten digits.
    q.Last();
    QCOMPARE(
        q.FieldByName(QStringLiteral("ETIQUETA")).AsString(),
        QStringLiteral("0000040010000100007").left(9) +
            QStringLiteral("%1").arg(q.FieldByName(QStringLiteral("ID_PRE_ETIQUETA")).AsInteger(),
                                     10, 10, QLatin1Char('0')));
    // Noon, from the creation time set above.
    QCOMPARE(q.FieldByName(QStringLiteral("HORA_CRIACAO")).AsString(), QStringLiteral("12:00"));
    // Today's date as yyyyMMdd followed by a fixed suffix.
    QCOMPARE(q.FieldByName(QStringLiteral("ETIQUETA_LOTE")).AsString(),
             db::fromDateTimeNumber(hoje_).toString(QStringLiteral("yyyyMMdd")) +
                 QStringLiteral("-004001-001"));
    // Empty when only 100008 is asked for, since it is no sample. Otherwise the last row is sample
    // 100007 and carries the sample text.
    QCOMPARE(q.FieldByName(QStringLiteral("DESCRICAO_AMOSTRA")).AsString(),
             preEtiqueta ? QString() : QStringLiteral("Pesagem Selecionada para Amostra"));
    QCOMPARE(q.FieldByName(QStringLiteral("QTDE_MAXIMA_KG_LOTE")).AsFloat(), 500.0);
}

void TestConsoleStatements::buscaOPAtivaDescartaOrdemFechada_data() {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<double>("pesoLiquido");
    // Open order 5006 with no pre-label in a lot: the weight in lots is 0.
    QTest::newRow("aberta") << QStringList{} << 1 << 0.0;
    // Only pre-labels in a lot count towards the weight.
    QTest::newRow("peso em lote")
        << QStringList{"update korva_pcp.pre_etiqueta set id_tabela_pcp = 5006, peso_liquido = 20, "
                       "id_lote_separacao = 1 where id_pre_etiqueta in (100007, 100008)",
                       "update korva_pcp.pre_etiqueta set id_tabela_pcp = 5006, peso_liquido = 7 "
                       "where id_pre_etiqueta = 100009"}
        << 1 << 40.0;
    // The last-label flag on 100001 leaves the order listed.
    QTest::newRow("última etiqueta de outro produto")
        << QStringList{"update korva_pcp.pre_etiqueta set id_tabela_pcp = 5006, "
                       "ultima_etiqueta_lote = 1 where id_pre_etiqueta = 100001"}
        << 1 << 0.0;
    // The flag on 100010 drops the order, so no row is expected.
    QTest::newRow("última etiqueta do lote")
        << QStringList{"update korva_pcp.pre_etiqueta set id_tabela_pcp = 5006, "
                       "ultima_etiqueta_lote = 1 where id_pre_etiqueta = 100010"}
        << 0 << 0.0;
    // The outer join to the hours history repeats the order once per period.
    QTest::newRow("dois períodos")
        << QStringList{"insert into korva_pcp.historico_horas_tabela_pcp "
                       "(id_historico_horas_tabela_pcp, id_tabela_pcp, situacao, data_inicio) "
                       "values (91, 5006, 'S', trunc(sysdate))",
                       "insert into korva_pcp.historico_horas_tabela_pcp "
                       "(id_historico_horas_tabela_pcp, id_tabela_pcp, situacao, data_inicio) "
                       "values (92, 5006, 'P', trunc(sysdate) + 0.1)"}
        << 2 << 0.0;
}

void TestConsoleStatements::buscaOPAtivaDescartaOrdemFechada() {
    QFETCH(QStringList, preparo);
    QFETCH(int, linhas);
    QFETCH(double, pesoLiquido);
    // In "peso em lote", 100007 and 100008 (20 kg each, in lot 1) add up to 40. 100009's 7 kg has
    // no lot and is not counted.
    Executa(preparo);
    db::Query& q = Abre(QStringLiteral("Q_BuscaOPAtiva"), {{"sequencial_produto", 1004},
                                                           {"id_linha_producao", 1},
                                                           {"id_destino_abate", 2},
                                                           {"data_producao", hoje_}});
    QCOMPARE(q.RecordCount(), linhas);
    if (!linhas)
        return;
    // Every row that returns the order expects the same order, limits and quantity. Only the
    // weight in lots varies.
    QCOMPARE(q.FieldByName(QStringLiteral("OP")).AsInteger(), 5006);
    QCOMPARE(q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), pesoLiquido);
    QCOMPARE(q.FieldByName(QStringLiteral("QTDE_MAXIMA_KG_LOTE")).AsFloat(), 500.0);
    QCOMPARE(q.FieldByName(QStringLiteral("QUANTIDADE_PRODUZIR")).AsFloat(), 2000.0);
    // What the destination's lot limit leaves of the order: the limit less its kg in lots.
    QCOMPARE(q.FieldByName(QStringLiteral("RESTANTE")).AsFloat(), 500.0 - pesoLiquido);
}

void TestConsoleStatements::validarEtiquetaContaCabecas_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("preparo");
    // The expected QUANTIDADE_PC_RESTANTE of the chosen item.
    QTest::addColumn<double>("restante");

    // Order 5201 on a deboning line (D), item 6201 of product 1234 (group 1) with factor 2;
    // order 5202 on a slaughter line (M), item 6202 sold to destination 1 (traceability N) and
    // item 6203 without a sales order, factor 1. Three carcasses slaughtered on the order's date.
    QTest::newRow("nada entrou") << 6201 << QStringList{} << 0.0;
    // (a) + (b): every deboning weighing of the order's production orders is a head.
    QTest::newRow("desossa") << 6201
                             << QStringList{"insert into korva_pcp.grupo_materia_prima "
                                            "(id_grupo_materia_prima, id_grupo, "
                                            "sequencial_produto) values (1, 1, 1001)",
                                            "insert into korva_pec.pesagem_desossa "
                                            "(id_pesagem_desossa, id_ordem_producao, "
                                            "sequencial_produto) values (1, 801, 1001)",
                                            "insert into korva_pec.pesagem_desossa "
                                            "(id_pesagem_desossa, id_ordem_producao, "
                                            "sequencial_produto) values (2, 801, 1001)",
                                            "insert into korva_pec.pesagem_desossa "
                                            "(id_pesagem_desossa, id_ordem_producao, "
                                            "sequencial_produto) values (3, 802, 1003)",
                                            "insert into korva_pec.pesagem_desossa "
                                            "(id_pesagem_desossa, id_ordem_producao, "
                                            "sequencial_produto) values (4, 899, 1001)"}
                             << 6.0;
    // Boxes of the product, and of another product of its group (divided by that item's factor,
    // then times this item's), are taken off.
    QTest::newRow("desossa menos caixas")
        << 6201
        << QStringList{"insert into korva_pec.pesagem_desossa (id_pesagem_desossa, "
                       "id_ordem_producao, "
                       "sequencial_produto) values (1, 801, 1001)",
                       "insert into korva_pcp.lote_entrada (id_lote_entrada, sequencial_produto, "
                       "id_tabela_pcp, id_item_tabela_pcp, quantidade) values (1, 1001, 5201, "
                       "6201, 1)",
                       "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                       "sequencial_produto, situacao, fator_rastreabilidade_desossa) values "
                       "(6204, 5201, 1002, 'A', 4)",
                       "insert into korva_pcp.lote_entrada (id_lote_entrada, sequencial_produto, "
                       "id_tabela_pcp, id_item_tabela_pcp, quantidade) values (2, 1002, 5201, "
                       "6204, 2)"}
        << 0.0;
    // (c) destination with traceability N: results EX and NR.
    QTest::newRow("abate N") << 6202 << QStringList{} << 2.0;
    // Switching destination 1 to traceability S lowers the expected count from 2 to 1.
    QTest::newRow("abate S")
        << 6202
        << QStringList{"update korva_pec.destino_abate set modelo_rastreabilidade = 'S' "
                       "where id_destino_abate = 1"}
        << 1.0;
    // (d) no sales order: every carcass once per domestic deboning destination.
    QTest::newRow("sem ordem de venda") << 6203 << QStringList{} << 3.0;
    // A second domestic deboning destination doubles the count from 3 to 6.
    QTest::newRow("sem ordem de venda, dois destinos")
        << 6203
        << QStringList{"insert into korva_pec.destino_abate (id_destino_abate, sigla, "
                       "mercado_interno, "
                       "tipo_destino) values (9, 'MI2', 1, 'D')"}
        << 6.0;
}

void TestConsoleStatements::validarEtiquetaContaCabecas() {
    QFETCH(int, item);
    QFETCH(QStringList, preparo);
    QFETCH(double, restante);
    // The shared fixture: a deboning line and a slaughter line, an open order on each dated today,
    // three items, two production orders of 5201, and two cattle orders slaughtered today and
    // yesterday with one slaughter lot each.
    Executa({
        "insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
        "tipo_processo) values (11, 1, 'DESOSSA', 'D')",
        "insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
        "tipo_processo) values (12, 1, 'ABATE', 'M')",
        "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, "
        "situacao, data_programacao) values (5201, 1, 11, 'A', trunc(sysdate))",
        "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, "
        "situacao, data_programacao) values (5202, 1, 12, 'A', trunc(sysdate))",
        "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
        "sequencial_produto, situacao, fator_rastreabilidade_desossa) values (6201, 5201, 1001, "
        "'A', 2)",
        "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
        "sequencial_produto, situacao, fator_rastreabilidade_desossa, id_ordem_venda) values "
        "(6202, 5202, 1001, 'A', 1, 7001)",
        "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
        "sequencial_produto, situacao, fator_rastreabilidade_desossa) values (6203, 5202, 1001, "
        "'A', 1)",
        "insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) values (801, "
        "5201)",
        "insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) values (802, "
        "5201)",
        "insert into korva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, "
        "data_abate) "
        "values (1, 1, trunc(sysdate))",
        "insert into korva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, "
        "data_abate) "
        "values (2, 1, trunc(sysdate) - 1)",
        "insert into korva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (1, 1)",
        "insert into korva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) values (2, 2)",
    });
    // Three carcasses of today's slaughter (EX, NR, CL) and one of yesterday's.
    for (const auto& [id, lote, resultado] : {std::tuple{1, 1, "EX"}, std::tuple{2, 1, "NR"},
                                              std::tuple{3, 1, "CL"}, std::tuple{4, 2, "EX"}}) {
        // Each carcass gets a weighing and a slaughter record with the same id. Lot 1 is today's
        // slaughter, lot 2 yesterday's.
        PlantDatabase::Exec(QStringLiteral("insert into korva_pec.carcaca_pesagem "
                                           "(id_carcaca_pesagem, peso) values (:id, 250)"),
                            {{"id", id}});
        PlantDatabase::Exec(
            QStringLiteral("insert into korva_pec.registro_abate (id_registro_abate, "
                           "codigo_empresa, id_lote_abate, id_carcaca_pesagem, "
                           "resultado_classificacao) values (:id, 1, :lote, :id, :r)"),
            {{"id", id}, {"lote", lote}, {"r", QString::fromLatin1(resultado)}});
    }
    // Row preparation runs after the shared fixture, so it can refer to its orders, items and
    // production orders.
    Executa(preparo);

    db::Query& q = Abre(QStringLiteral("Q_ValidarEtiqueta"),
                        {{"ID_ITEM_TABELA_PCP", item}, {"CODIGO_PRODUTO", "1234"}});
    QCOMPARE(q.RecordCount(), 1);
    // The remaining count is compared as a number, so negative or fractional results would show as
    // such.
    QCOMPARE(q.FieldByName(QStringLiteral("QUANTIDADE_PC_RESTANTE")).AsFloat(), restante);
}

// QTEST_GUILESS_MAIN starts the tests with a QCoreApplication, since none of these tests create
// widgets.
QTEST_GUILESS_MAIN(TestConsoleStatements)
#include "test_console_statements.moc"
