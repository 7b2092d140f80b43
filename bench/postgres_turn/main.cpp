// The acquisition turn's database work (checks and order lookup, lot, box registration,
// production log: the stages of bench_acquisition_turn, without the label step) on a PostgreSQL
// plant database beside the embedded file, and with several stations at once on the one server.
//
// 1. In process, one station: the demo plant in an embedded file, then the demo plant on a
//    PostgreSQL server of the benchmark's own reached over TCP on 127.0.0.1 (a free port of its
//    own; never another address), logged in as korva, the demo plant's user. The same readings
//    of product 1234 (order 6001, destination without lots) back to back on line 1, in five
//    rounds that take turns (the embedded file's share of the readings, then the server's); p50
//    and p99 of every stage, readings per second, the ratio server / embedded (over the whole
//    run and round by round), and per reading the CPU of the station and of the server's process
//    of its connection and the server's transactions; then what one round trip to the server
//    costs (a statement of one value, 5000 times) and what the turn's round trips alone cost at
//    that rate, against the embedded file's whole reading.
// 2. 1, 2 and 4 stations at once on the server: the benchmark starts itself as workers, one
//    process per station, each with its own connection, line (10 + s, a copy of line 1),
//    workstation (ESTACAO-s, a copy of the demo's) and pre-labels of product 1234, all released
//    together after their warm-up; each runs the turn's database work back to back and reports
//    its p50 and p99, its readings per second and the CPU it and its server process used.
// Targets: the turn's database work under 50 ms at p99 on each of four stations; each of the four
// stations at least half the embedded file's readings per second.
// Every run (every round of the in-process one) first passes 20 readings that are not measured.
//
// Run: build/bench/postgres_turn/bench_postgres_turn [readings per station, default 1000]
//      [--shared-key-lists] [--server-profile]
//   --shared-key-lists: the stations on one korva.clausula_in for every session, without the
//     schema's row security on it (see ListasComuns; they refuse each other's readings);
//   --server-profile: the server's functions by own time, the tables read in full and the
//     statements by planning and execution time (pg_stat_statements, loaded by the benchmark's
//     server), per reading of the in-process run.

#include "acquisition_stages.h"
#include "demo_plant.h"
#include "postgres_server.h"
#include "statistics.h"

#include "db/database.h"
#include "db/postgres_scripts.h"
#include "db/query.h"
#include "schema/plant_schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAquecimento = 20;
// The in-process comparison takes turns: the embedded file's readings, then the server's, in
// this many rounds, so that both meet the same load of the machine (its speed moves by half from
// one minute to the next); each round opens its connection again and warms it up.
constexpr int kVoltas = 5;
constexpr qint64 kProduto = 1234;
constexpr int kSequencialProduto = 1001;
constexpr double kKg = 20.34;
const int kEstacoes[] = {1, 2, 4};
// Statements of one value timed to find what a round trip to the server costs.
constexpr int kIdasEVoltas = 5000;

// The reading texts of `n` pre-labels from `primeira` on.
QStringList Leituras(int primeira, int n) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << TextoDeLeitura(kProduto, primeira + i, kKg);
    return l;
}

// Seconds of CPU this process has used.
double CpuDoProcesso() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seconds of CPU the process `pid` of this machine has used (the server's process of a
// connection: PQbackendPID).
double CpuDe(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray texto = stat.readAll();
    // The fields after the command's name: state, ..., utime, stime (fields 3, 14 and 15 of
    // proc(5)).
    const QList<QByteArray> c = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
    if (c.size() < 13)
        return 0;
    return (c[11].toDouble() + c[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

// The server's process of the database's connection.
qint64 ProcessoDoServidor(const db::Database& base) {
    return PQbackendPID(static_cast<PGconn*>(base.NativeHandle()));
}

// Transactions the server counted on the plant database (a statement outside a transaction is
// one), once the counts of the session of `base` have reached it: asked to report them when it
// is next idle (its own statement for that is one transaction more).
double Transacoes(const db::Database& base, const QString& conninfo) {
    PQclear(PQexec(static_cast<PGconn*>(base.NativeHandle()), "SELECT pg_stat_force_next_flush()"));
    QThread::msleep(200);
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    PGresult* r = PQexec(c, "select xact_commit + xact_rollback from pg_stat_database where "
                            "datname = 'plant'");
    const double n = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1
                         ? QByteArray(PQgetvalue(r, 0, 0)).toDouble()
                         : 0;
    PQclear(r);
    PQfinish(c);
    return n;
}

// A station's measured run: the timings, the wall time, this process's CPU time and that of the
// server's process of its connection, of the readings back to back.
struct Medida {
    Etapas etapas;
    double segundos = 0, cpu = 0, cpuServidor = 0;
    double PorSegundo() const { return double(etapas.total.size()) / segundos; }
};

// `parte` added to `total`.
void Acumula(Medida& total, const Medida& parte) {
    const auto junta = [](std::vector<double>& a, const std::vector<double>& b) {
        a.insert(a.end(), b.begin(), b.end());
    };
    junta(total.etapas.verificacao, parte.etapas.verificacao);
    junta(total.etapas.lote, parte.etapas.lote);
    junta(total.etapas.registro, parte.etapas.registro);
    junta(total.etapas.log, parte.etapas.log);
    junta(total.etapas.total, parte.etapas.total);
    total.segundos += parte.segundos;
    total.cpu += parte.cpu;
    total.cpuServidor += parte.cpuServidor;
}

// The station's pre-labels: `primeira` for the warm-up, the next `n` measured.
void Aquece(AquisicaoDeTeste& aquisicao, int primeira) {
    Etapas descartadas;
    const QStringList leituras = Leituras(primeira, kAquecimento);
    NumaThreadDeTrabalho([&] { MedeEtapas(aquisicao, leituras, descartadas, false); });
}
// `trabalho` timed into `m`: its wall time, this process's CPU and that of the server's process
// `processoDoServidor` (0: none).
template <class Trabalho> void Cronometra(Medida& m, qint64 processoDoServidor, Trabalho trabalho) {
    const double cpuServidor = CpuDe(processoDoServidor);
    const double cpu = CpuDoProcesso();
    QElapsedTimer relogio;
    relogio.start();
    trabalho();
    m.segundos = double(relogio.nsecsElapsed()) / 1e9;
    m.cpu = CpuDoProcesso() - cpu;
    m.cpuServidor = CpuDe(processoDoServidor) - cpuServidor;
}
Medida Mede(AquisicaoDeTeste& aquisicao, int primeira, int n, qint64 processoDoServidor = 0) {
    Medida m;
    const QStringList leituras = Leituras(primeira + kAquecimento, n);
    Cronometra(m, processoDoServidor, [&] {
        NumaThreadDeTrabalho([&] { MedeEtapas(aquisicao, leituras, m.etapas, false); });
    });
    return m;
}

void Executa(const QString& sql) {
    db::Query q;
    q.SetSQL(sql);
    q.ExecSQL();
}

QVariant Valor(const QString& sql) {
    db::Query q;
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0).Value();
}

// A command of the server's own on its maintenance database, as postgres.
bool Administra(const QString& conninfo, const QString& sql) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    return ok;
}

// The server's version, as it tells a client.
QString VersaoDoServidor(const QString& conninfo) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    const char* v = PQparameterStatus(c, "server_version");
    const QString versao = v ? QString::fromUtf8(v) : QStringLiteral("?");
    PQfinish(c);
    return versao;
}

// With --server-profile: where the server's time of the in-process run went, per reading: the
// functions (the dialect's support functions and the stored units) by their own time, the
// tables read in full, and the statements by the time the server spent planning and running
// them. The counts start at the measure (ZeraPerfil); shown after it.
void ZeraPerfil(const QString& conninfo) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    PQclear(PQexec(c, "SELECT pg_stat_reset()"));
    PQclear(PQexec(c, "SELECT pg_stat_statements_reset()"));
    PQfinish(c);
}
void MostraPerfil(const QString& conninfo, int n) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    const auto mostra = [c](const char* titulo, const char* sql) {
        std::printf("%s\n", titulo);
        PGresult* r = PQexec(c, sql);
        for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i) {
            std::printf("   ");
            for (int j = 0; j < PQnfields(r); ++j)
                std::printf(" %s", PQgetvalue(r, i, j));
            std::printf("\n");
        }
        PQclear(r);
    };
    const QByteArray funcoes =
        QStringLiteral("select round(self_time::numeric / %1, 3), round(total_time::numeric / %1, "
                       "3), round(calls::numeric / %1, 1), schemaname || '.' || funcname from "
                       "pg_stat_user_functions order by self_time desc limit 15")
            .arg(n)
            .toUtf8();
    mostra("  server functions per reading: own ms, total ms, calls, function",
           funcoes.constData());
    const QByteArray tabelas =
        QStringLiteral("select round(seq_scan::numeric / %1, 1), round(seq_tup_read::numeric / "
                       "%1), round(coalesce(idx_scan, 0)::numeric / %1, 1), schemaname || '.' || "
                       "relname from pg_stat_user_tables order by seq_tup_read desc limit 10")
            .arg(n)
            .toUtf8();
    mostra("  tables per reading: full scans, rows they read, index scans, table",
           tabelas.constData());
    const QByteArray comandos =
        QStringLiteral("select round(((total_plan_time + total_exec_time) / %1)::numeric, 3), "
                       "round((total_plan_time / %1)::numeric, 3), round(calls::numeric / %1, "
                       "1), round(plans::numeric / %1, 1), left(regexp_replace(query, "
                       "'\\s+', ' ', 'g'), 110) from pg_stat_statements order by "
                       "total_plan_time + total_exec_time desc limit 25")
            .arg(n)
            .toUtf8();
    mostra("  statements per reading: ms (planning and execution), ms planning, executions, "
           "plans, statement",
           comandos.constData());
    PQfinish(c);
}

// What one round trip costs on this machine: a statement of one value and no table
// (`select 1 from dual`, prepared after its first run) through the data layer kIdasEVoltas times
// on the connection of `base`, after a warm-up of its own (no readings: `etapas` stays empty).
Medida MedeIdaEVolta(const db::Database& base) {
    const auto uma = [] {
        db::Query q;
        q.SetSQL(QStringLiteral("select 1 from dual"));
        q.Open();
    };
    for (int i = 0; i < kAquecimento; ++i)
        uma();
    Medida m;
    Cronometra(m, ProcessoDoServidor(base), [&] {
        for (int i = 0; i < kIdasEVoltas; ++i)
            uma();
    });
    return m;
}

// The first pre-label of station `s` in the run of `estacoes` stations.
int PrimeiraPreEtiqueta(int estacoes, int s) {
    return 1000000 * estacoes + 100000 * s;
}

// Inserts a copy of the row of `tabela` whose `chave` is `valor`, with `colunas` copied and the
// expressions of `novas` (in terms of the station's number :s) for the columns they name.
void CopiaLinha(const QString& tabela, const QString& chave, int valor, const QStringList& colunas,
                const QList<QPair<QString, QString>>& novas, int s) {
    QStringList nomes, valores;
    for (const auto& [coluna, expressao] : novas) {
        nomes << coluna;
        valores << expressao;
    }
    for (const QString& coluna : colunas) {
        nomes << coluna;
        valores << coluna;
    }
    db::Query q;
    q.SetSQL(QStringLiteral("insert into %1 (%2) select %3 from %1 where %4 = %5")
                 .arg(tabela, nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")),
                      chave)
                 .arg(valor));
    q.ParamByName(QStringLiteral("s")).SetAsInteger(s);
    q.ExecSQL();
}

QStringList Colunas(const char* lista) {
    return QString::fromLatin1(lista).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What the runs on the server need besides the demo plant: the order of product 1234 on line 1
// never concluded; the workstation ESTACAO-TESTE of the in-process run (the demo's DEMO-ESTACAO
// renamed, labels to a file in `pasta`); for each station s of 1 to 4 a line 10 + s that is a
// copy of line 1 (its process, KORVA's right to it, today's order 5010 + s with item 6100 + s
// of product 1234 never concluded, producing since midnight) and a workstation ESTACAO-s, a
// copy of DEMO-ESTACAO with its scales; the pre-labels of every run.
void PreparaServidor(db::Database& base, const QTemporaryDir& pasta, int n) {
    Executa(QStringLiteral("update korva_pcp.item_tabela_pcp set quantidade_produzir = 10000000 "
                           "where id_item_tabela_pcp = 6001"));
    EstacaoDeTeste(pasta.filePath(QStringLiteral("etiquetas.zpl")));
    for (int s = 1; s <= 4; ++s) {
        const QString linha = QStringLiteral("10 + :s");
        CopiaLinha(QStringLiteral("korva_pcp.linha_producao"), QStringLiteral("id_linha_producao"),
                   1,
                   Colunas("codigo_empresa ativa codigo_almoxarifado_producao "
                           "fornecedor_esteira_automat utiliza_esteira_automatizada "
                           "id_layout_pre_etq_produto id_layout_pre_etq_quantidade tipo_processo "
                           "codigo_fabrica desativar_controle_pc_produz permite_selecionar_op "
                           "lote_abate_etiqueta_op_destino informar_qtde_pecas "
                           "possui_etapas_producao localiza_op_said_prod_codbarra "
                           "identifica_produto_produzir permite_alt_dt_impres_sd_prd "
                           "id_layout_etq_entrada_desossa id_layout_pre_etq_erro "
                           "imprime_etiqueta_erro timeout_pesagem host_automatizacao "
                           "port_automatizacao"),
                   {{QStringLiteral("id_linha_producao"), linha},
                    {QStringLiteral("descricao"), QStringLiteral("'LINHA DA ESTACAO ' || :s")}},
                   s);
        CopiaLinha(QStringLiteral("korva_pcp.usuario_linha_producao"),
                   QStringLiteral("id_usuario_linha_producao"), 1, Colunas("usuario"),
                   {{QStringLiteral("id_usuario_linha_producao"), QStringLiteral("100 + :s")},
                    {QStringLiteral("id_linha_producao"), linha}},
                   s);
        CopiaLinha(QStringLiteral("korva_pcp.linha_producao_processo"),
                   QStringLiteral("id_linha_producao_processo"), 11,
                   Colunas("id_processo sequencia pesagem_entrada pesagem_saida agrupar "
                           "imprimir_etiqueta codigo_almoxarifado"),
                   {{QStringLiteral("id_linha_producao_processo"), QStringLiteral("110 + :s")},
                    {QStringLiteral("id_linha_producao"), linha}},
                   s);
        CopiaLinha(QStringLiteral("korva_pcp.tabela_pcp"), QStringLiteral("id_tabela_pcp"), 5001,
                   Colunas("codigo_empresa descricao operacao origem prioridade situacao "
                           "data_programacao id_ordem_venda id_turno lote_abate_etiqueta "
                           "id_familia qtde_maxima_kg_lote peso_liquido"),
                   {{QStringLiteral("id_tabela_pcp"), QStringLiteral("5010 + :s")},
                    {QStringLiteral("id_linha_producao"), linha}},
                   s);
        CopiaLinha(QStringLiteral("korva_pcp.item_tabela_pcp"),
                   QStringLiteral("id_item_tabela_pcp"), 6001,
                   Colunas("sequencial_produto situacao prioridade_producao quantidade_produzida "
                           "tolerancia tipo_unidade_medida data_producao data_etiqueta "
                           "data_abate qtd_minima_pecas qtd_maxima_pecas dias_validade "
                           "dias_congelamento imprime_validade percentual_variacao_embalagem "
                           "limite_minimo_peso limite_maximo_peso id_parametro_lote "
                           "tara_ordem_producao tara_embalagem id_idioma sexo id_ordem_venda "
                           "id_processo id_layout_exp id_layout_exp_reprocesso "
                           "imprime_etiqueta_pallet id_layout_etiqueta_pallet "
                           "quantidade_produzida_pallet unidade_produzida_pallet "
                           "enderecar_automaticamente id_endereco_almoxarifado pallet_distinto "
                           "fator_rastreabilidade_desossa"),
                   {{QStringLiteral("id_item_tabela_pcp"), QStringLiteral("6100 + :s")},
                    {QStringLiteral("id_tabela_pcp"), QStringLiteral("5010 + :s")},
                    {QStringLiteral("quantidade_produzir"), QStringLiteral("10000000")}},
                   s);
        CopiaLinha(QStringLiteral("korva_pcp.historico_horas_tabela_pcp"),
                   QStringLiteral("id_historico_horas_tabela_pcp"), 1,
                   Colunas("situacao data_inicio data_fim usuario"),
                   {{QStringLiteral("id_historico_horas_tabela_pcp"), QStringLiteral("10 + :s")},
                    {QStringLiteral("id_tabela_pcp"), QStringLiteral("5010 + :s")}},
                   s);
        CopiaLinha(QStringLiteral("korva_pcp.parametro_balanca"),
                   QStringLiteral("id_parametro_balanca"), 1,
                   Colunas("codigo_empresa balanca resolucao_impressora_zebra plc_comunicacao "
                           "plc_tag_server plc_tag_identificador plc_tag_read_item1 "
                           "plc_tag_write_item1 armazena_buffer bits_dados bits_parada "
                           "bits_segundos caracter_estab caracter_zerada controle_fluxo "
                           "fim_string inicio_string numero_decimais paridade porta "
                           "posicoes_estab posicoes_peso quantidade_verificacao_peso sleep "
                           "tamanho_string utiliza_estabilizacao_balanca "
                           "utiliza_estabilizacao_balancao porta_leitor tipo_leitor "
                           "string_inicio_leitor string_fim_leitor bits_segundos_leitor "
                           "bits_dados_leitor bits_parada_leitor paridade_leitor "
                           "controle_fluxo_leitor usa_spool_impressao_etiqueta "
                           "terminal_sem_porta_serial"),
                   {{QStringLiteral("id_parametro_balanca"), QStringLiteral("100 + :s")},
                    {QStringLiteral("estacao"), QStringLiteral("'ESTACAO-' || :s")},
                    {QStringLiteral("porta_impressora_1"),
                     QStringLiteral("'%1'").arg(
                         pasta.filePath(QStringLiteral("etiquetas-%1.zpl").arg(s)))}},
                   s);
        db::Query itens;
        itens.SetSQL(QStringLiteral(
            "insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
            "id_parametro_balanca, id_balanca, descricao_balanca, padrao, comunicacao, porta, ip, "
            "ip_porta, detectar_porta_serial, tamanho_buffer) select 100 * :s + "
            "id_parametro_balanca_item, 100 + :s, id_balanca, descricao_balanca, padrao, "
            "comunicacao, porta, ip, ip_porta, detectar_porta_serial, tamanho_buffer from "
            "korva_pcp.parametro_balanca_item where id_parametro_balanca = 1"));
        itens.ParamByName(QStringLiteral("s")).SetAsInteger(s);
        itens.ExecSQL();
    }
    InserePreEtiquetas(base, 300000, kVoltas * kAquecimento + n, kSequencialProduto);
    for (int estacoes : kEstacoes)
        for (int s = 1; s <= estacoes; ++s)
            InserePreEtiquetas(base, PrimeiraPreEtiqueta(estacoes, s), kAquecimento + n,
                               kSequencialProduto, 10 + s);
}

// The key lists of korva.clausula_in are one table for every session: a station's list of
// candidate orders (key 9: deleted, then filled, then read by the order lookup) is deleted and
// refilled by any other station between those statements, and the reading is refused
// (ERROR_0006, ERROR_0012) or takes another line's order. For the runs of several stations the
// benchmark's own server keeps each connection's rows to itself (row security on the server
// process of the connection).
// korva.clausula_in without the schema's key lists per session: one list for every session.
void ListasComuns(db::Database& base) {
    db::RunServerScript(
        base, QStringLiteral("ALTER TABLE korva.clausula_in NO FORCE ROW LEVEL SECURITY;\n"
                             "ALTER TABLE korva.clausula_in DISABLE ROW LEVEL SECURITY;\n"));
}

// A worker: station `s` on line 10 + s of the server at `conninfo`, its `n` readings after the
// warm-up. It says "PRONTA" when set up, starts on a line of its standard input, and ends with
// "RESULTADO seconds p50 p99 max" of the turn's database work, the p50 of its four stages and
// the CPU seconds of the station's process and of the server's process of its connection.
int Estacao(const QString& conninfo, int estacoes, int s, int n) {
    try {
        db::Database base(QStringLiteral("Data_Base"));
        base.OpenPostgres(conninfo, QStringLiteral("korva"));
        AquisicaoDeTeste aquisicao(10 + s, QString(), QStringLiteral("ESTACAO-%1").arg(s));
        const int primeira = PrimeiraPreEtiqueta(estacoes, s);
        Aquece(aquisicao, primeira);
        std::printf("PRONTA\n");
        std::fflush(stdout);
        std::string inicio;
        std::getline(std::cin, inicio);
        const Medida m = Mede(aquisicao, primeira, n, ProcessoDoServidor(base));
        const Etapas& e = m.etapas;
        std::printf("RESULTADO %.6f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", m.segundos,
                    percentil(e.total, 0.5), percentil(e.total, 0.99),
                    *std::max_element(e.total.begin(), e.total.end()),
                    percentil(e.verificacao, 0.5), percentil(e.lote, 0.5),
                    percentil(e.registro, 0.5), percentil(e.log, 0.5), m.cpu, m.cpuServidor);
        return 0;
    } catch (const db::DatabaseError& e) {
        std::fprintf(stderr, "station %d: %s\n", s, qPrintable(e.message()));
        return 1;
    }
}

// One station's figures as its worker reported them.
struct Resultado {
    double segundos = 0, p50 = 0, p99 = 0, maximo = 0;
    double etapas50[4] = {}; // checks and order, lot, registration, production log
    double cpu = 0, cpuServidor = 0;
};

// `estacoes` workers at once; false when one failed.
bool Estacoes(const QString& conninfo, int estacoes, int n, std::vector<Resultado>& resultados) {
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int s = 1; s <= estacoes; ++s) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--station"), conninfo, QString::number(estacoes),
                  QString::number(s), QString::number(n)});
        workers.push_back(std::move(p));
    }
    bool ok = true;
    for (auto& p : workers) {
        while (ok && !p->canReadLine())
            ok = p->waitForReadyRead(300000);
        ok = ok && p->readLine().trimmed() == "PRONTA";
    }
    // All released together (QProcess sends what was written only in its event loop or a wait).
    for (auto& p : workers) {
        p->write("\n");
        p->waitForBytesWritten(10000);
    }
    for (size_t s = 0; s < workers.size(); ++s) {
        QProcess* p = workers[s].get();
        if (!p->waitForFinished(3600000) || p->exitStatus() != QProcess::NormalExit ||
            p->exitCode() != 0) {
            std::fprintf(stderr, "station %zu of %d failed (exit code %d)\n", s + 1, estacoes,
                         p->exitCode());
            ok = false;
            continue;
        }
        const QList<QByteArray> campos = p->readAll().trimmed().split(' ');
        if (campos.size() != 11 || campos[0] != "RESULTADO") {
            ok = false;
            continue;
        }
        Resultado r{campos[1].toDouble(), campos[2].toDouble(), campos[3].toDouble(),
                    campos[4].toDouble()};
        for (int i = 0; i < 4; ++i)
            r.etapas50[i] = campos[5 + i].toDouble();
        r.cpu = campos[9].toDouble();
        r.cpuServidor = campos[10].toDouble();
        resultados.push_back(r);
    }
    return ok;
}

void LinhaDeEtapa(const char* nome, const std::vector<double>& e, const std::vector<double>& s) {
    std::printf("  %-22s %8.2f %8.2f    %8.2f %8.2f    %6.2f %6.2f\n", nome, percentil(e, 0.5),
                percentil(e, 0.99), percentil(s, 0.5), percentil(s, 0.99),
                percentil(s, 0.5) / percentil(e, 0.5), percentil(s, 0.99) / percentil(e, 0.99));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 6 && QByteArray(argv[1]) == "--station")
        return Estacao(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                       std::atoi(argv[5]));
    // --shared-key-lists: the stations at once on korva.clausula_in as the schema makes it.
    // --server-profile: where the server's time went in the in-process run.
    const bool listasComuns = app.arguments().contains(QStringLiteral("--shared-key-lists"));
    const bool perfil = app.arguments().contains(QStringLiteral("--server-profile"));
    QStringList argumentos = app.arguments();
    argumentos.removeAll(QStringLiteral("--shared-key-lists"));
    argumentos.removeAll(QStringLiteral("--server-profile"));
    // At least one reading a round.
    const int n = argumentos.size() > 1 ? std::clamp(argumentos[1].toInt(), kVoltas, 90000) : 1000;

    // The embedded file and the server, measured in rounds that take turns (see kVoltas).
    PlantaDemo planta;
    planta.ParaMuitasCaixas();
    {
        db::Database base(QStringLiteral("Data_Base"));
        base.AdoptHandle(planta.Handle());
        EstacaoDeTeste(planta.Caminho(QStringLiteral("etiquetas.zpl")));
        InserePreEtiquetas(base, 300000, kVoltas * kAquecimento + n, kSequencialProduto);
    }

    // The server, over TCP on 127.0.0.1.
    TestPostgresServer servidor;
    if (perfil) {
        servidor.AddSetting(QStringLiteral("shared_preload_libraries=pg_stat_statements"));
        servidor.AddSetting(QStringLiteral("pg_stat_statements.track_planning=on"));
    }
    if (!servidor.ListenOnLoopback() || !servidor.Start()) {
        std::fprintf(stderr, "PostgreSQL server: %s\n", qPrintable(servidor.Error()));
        return 2;
    }
    if (!Administra(servidor.ConnInfo(), QStringLiteral("CREATE ROLE korva LOGIN")) ||
        !Administra(servidor.ConnInfo(), QStringLiteral("CREATE DATABASE plant OWNER korva")))
        return 2;
    if (perfil &&
        (!Administra(servidor.ConnInfo(),
                     QStringLiteral("ALTER DATABASE plant SET track_functions = 'all'")) ||
         !Administra(servidor.ConnInfo(QStringLiteral("plant")),
                     QStringLiteral("CREATE EXTENSION pg_stat_statements"))))
        return 2;
    const QString conninfo = servidor.TcpConnInfo(QStringLiteral("plant"));
    const QString administracao = servidor.ConnInfo(QStringLiteral("plant"));
    QTemporaryDir pasta;
    Medida embutido, noServidor;
    std::vector<double> razoes; // server / embedded readings per second, round by round
    QString versao, usuario;
    double transacoes = 0;
    Medida idaEVolta; // kIdasEVoltas round trips
    try {
        {
            db::Database base(QStringLiteral("Data_Base"));
            base.OpenPostgres(conninfo, QStringLiteral("korva"));
            QElapsedTimer relogio;
            relogio.start();
            db::engine::createPlantSchema(base);
            db::engine::loadDemoPlant(base);
            PreparaServidor(base, pasta, n);
            std::printf("(server plant set up in %.1f s)\n", double(relogio.elapsed()) / 1000);
            versao = VersaoDoServidor(servidor.ConnInfo());
            usuario = Valor(QStringLiteral("select user from dual")).toString();
        }
        if (perfil)
            ZeraPerfil(administracao);
        for (int volta = 0, feitas = 0; volta < kVoltas; ++volta) {
            const int leituras = (n - feitas) / (kVoltas - volta);
            const int primeira = 300000 + volta * kAquecimento + feitas;
            feitas += leituras;
            Medida e, s;
            {
                db::Database base(QStringLiteral("Data_Base"));
                base.AdoptHandle(planta.Handle());
                AquisicaoDeTeste aquisicao(1);
                Aquece(aquisicao, primeira);
                e = Mede(aquisicao, primeira, leituras);
            }
            {
                db::Database base(QStringLiteral("Data_Base"));
                base.OpenPostgres(conninfo, QStringLiteral("korva"));
                AquisicaoDeTeste aquisicao(1);
                Aquece(aquisicao, primeira);
                const double antes = Transacoes(base, administracao);
                s = Mede(aquisicao, primeira, leituras, ProcessoDoServidor(base));
                transacoes += Transacoes(base, administracao) - antes - 1;
            }
            razoes.push_back(s.PorSegundo() / e.PorSegundo());
            Acumula(embutido, e);
            Acumula(noServidor, s);
        }
        // The rounds' warm-ups ran on the server too: counted as readings.
        if (perfil)
            MostraPerfil(administracao, n + kVoltas * kAquecimento);
        {
            db::Database base(QStringLiteral("Data_Base"));
            base.OpenPostgres(conninfo, QStringLiteral("korva"));
            idaEVolta = MedeIdaEVolta(base);
        }
        if (listasComuns) {
            db::Database base(QStringLiteral("Data_Base"));
            base.OpenPostgres(conninfo, QStringLiteral("korva"));
            ListasComuns(base);
        }
    } catch (const db::DatabaseError& e) {
        std::fprintf(stderr, "on the server: %s\n", qPrintable(e.message()));
        return 1;
    }

    std::printf("the turn's database work (checks and order, lot, registration, production log; "
                "no label), line 1, product 1234, %d readings back to back in %d rounds taking "
                "turns, embedded file then server, each after %d not measured\n",
                n, kVoltas, kAquecimento);
    std::printf("PostgreSQL %s over TCP on 127.0.0.1, user %s\n", qPrintable(versao),
                qPrintable(usuario));
    std::printf("  ms                      embedded file       PostgreSQL server   "
                "server/embedded\n");
    std::printf("                            p50      p99         p50      p99      p50    p99\n");
    LinhaDeEtapa("checks and order", embutido.etapas.verificacao, noServidor.etapas.verificacao);
    LinhaDeEtapa("lot", embutido.etapas.lote, noServidor.etapas.lote);
    LinhaDeEtapa("registration", embutido.etapas.registro, noServidor.etapas.registro);
    LinhaDeEtapa("production log", embutido.etapas.log, noServidor.etapas.log);
    LinhaDeEtapa("turn's database work", embutido.etapas.total, noServidor.etapas.total);
    std::printf("  readings/s             %8.1f             %8.1f             %6.2f\n",
                embutido.PorSegundo(), noServidor.PorSegundo(),
                noServidor.PorSegundo() / embutido.PorSegundo());
    std::printf("  readings/s server/embedded round by round:");
    for (double r : razoes)
        std::printf(" %.2f", r);
    std::printf("\n");

    std::printf(
        "  per reading, ms: embedded: wall %.2f, CPU %.2f; server: wall %.2f, the "
        "station's CPU %.2f, the server's CPU %.2f, the rest (waiting on the round trips) "
        "%.2f; %.1f server transactions per reading (a statement outside a transaction "
        "counts one)\n",
        1000 * embutido.segundos / n, 1000 * embutido.cpu / n, 1000 * noServidor.segundos / n,
        1000 * noServidor.cpu / n, 1000 * noServidor.cpuServidor / n,
        1000 * (noServidor.segundos - noServidor.cpu - noServidor.cpuServidor) / n, transacoes / n);

    // The round trips alone, at what one costs here, against the reading's time on the file.
    const auto microssegundos = [](double segundos) { return 1e6 * segundos / kIdasEVoltas; };
    const double viagens = transacoes / n * microssegundos(idaEVolta.segundos) / 1000;
    std::printf("  one round trip (select 1 from dual through the data layer, %d times): wall "
                "%.1f us, the station's CPU %.1f us, the server's CPU %.1f us; the turn's %.1f "
                "round trips at that cost: %.2f ms a reading, %.2f times the embedded file's "
                "whole reading (%.2f ms)\n",
                kIdasEVoltas, microssegundos(idaEVolta.segundos), microssegundos(idaEVolta.cpu),
                microssegundos(idaEVolta.cpuServidor), transacoes / n, viagens,
                viagens / (1000 * embutido.segundos / n), 1000 * embutido.segundos / n);

    const double minimo = embutido.PorSegundo() / 2;
    std::printf("stations at once on the server, one process and connection each, station s "
                "on line 10 + s (a copy of line 1) at workstation ESTACAO-s, %d readings each back "
                "to back after %d not measured%s\n",
                n, kAquecimento,
                listasComuns ? "" : "; korva.clausula_in's key lists kept per connection");
    for (int estacoes : kEstacoes) {
        std::vector<Resultado> r;
        if (!Estacoes(conninfo, estacoes, n, r)) {
            std::fprintf(stderr, "a station of the run of %d failed\n", estacoes);
            return 1;
        }
        std::printf("  %d station%s (stage p50: checks and order / lot / registration / "
                    "production log):\n",
                    estacoes, estacoes > 1 ? "s" : "");
        double soma = 0, pior99 = 0, menorTaxa = 1e300, cpuEstacoes = 0, cpuServidor = 0;
        double maisLonga = 0;
        for (size_t s = 0; s < r.size(); ++s) {
            cpuEstacoes += r[s].cpu;
            cpuServidor += r[s].cpuServidor;
            maisLonga = std::max(maisLonga, r[s].segundos);
            const double taxa = n / r[s].segundos;
            std::printf("    station %zu: database work ms p50 %6.2f  p99 %6.2f  max %6.2f   "
                        "%6.1f readings/s   (stage p50 %.2f / %.2f / %.2f / %.2f)\n",
                        s + 1, r[s].p50, r[s].p99, r[s].maximo, taxa, r[s].etapas50[0],
                        r[s].etapas50[1], r[s].etapas50[2], r[s].etapas50[3]);
            soma += taxa;
            pior99 = std::max(pior99, r[s].p99);
            menorTaxa = std::min(menorTaxa, taxa);
        }
        std::printf("    all stations: %.1f readings/s; highest p99 %.2f ms; lowest station "
                    "%.1f readings/s\n",
                    soma, pior99, menorTaxa);
        std::printf("    CPU per reading: the station's %.2f ms, its connection's server process "
                    "%.2f ms; they kept the machine's 2 cores %.0f %% busy over the longest "
                    "station's run\n",
                    1000 * cpuEstacoes / (estacoes * n), 1000 * cpuServidor / (estacoes * n),
                    100 * (cpuEstacoes + cpuServidor) / (2 * maisLonga));
        if (estacoes == 4) {
            const bool p99ok = pior99 < 50, taxaOk = menorTaxa >= minimo;
            std::printf("target: the turn's database work under 50 ms at p99 with four stations: "
                        "highest p99 %.2f ms %s\n",
                        pior99, p99ok ? "(met)" : "(NOT met)");
            std::printf("target: readings/s per station not below the embedded file's / 2 "
                        "(%.1f): lowest %.1f %s\n",
                        minimo, menorTaxa, taxaOk ? "(met)" : "(NOT met)");
        }
    }
    return 0;
}
