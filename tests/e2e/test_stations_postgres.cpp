// Several workstations on one PostgreSQL plant database, end to end: a server of the test's own
// holds a database owned by the role korva, made by plantdb (init, seed); erp-host runs the
// Torfresma line 1 as DEMO-ESTACAO and the Aplipack line 2 as DEMO-ESTACAO-REDE, each fed by
// line-sim with the line's pre-labels read from the server. Checked: every reading logged, no
// pre-label registered twice, box numbers unique, every box with its log row, separation lots
// weighing what their pre-labels weigh, both workstations printing; a workstation killed in the
// middle of its work leaves nothing the others trip over; a restart of the server is survived by
// consoles whose "restart automatically" box is ticked.
//
// PA_STATIONS_READINGS sets the number of pre-labels added to line 1 in twoStations (default
// 40: the whole test takes about a minute); a longer run:
//   PA_STATIONS_READINGS=2000 build/tests/e2e/test_stations_postgres twoStations

#include "line_plant.h"
#include "postgres_server.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QtTest>
#include <csignal>
#include <libpq-fe.h>

namespace {

int PreEtiquetasExtras() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("PA_STATIONS_READINGS", &ok);
    return ok && n > 0 ? n : 40;
}

// The line's twelve pre-labels of the demo plant plus `extras` of product 1234 (300001...),
// each read once, then the demo's twelve again.
int LeiturasLinha1(int extras) {
    return 12 + extras + 12;
}

// Separation lots whose produced weight is not the sum of their weighed pre-labels'.
QStringList LotesComOutroPeso(Planta& planta) {
    return planta.Linhas(
        QStringLiteral("SELECT s.id_lote_separacao, s.peso_produzido, (SELECT "
                       "NVL(SUM(e.peso_liquido), 0) FROM korva_pcp.pre_etiqueta e WHERE "
                       "e.id_lote_separacao = s.id_lote_separacao) FROM "
                       "korva_pcp.lote_separacao s WHERE ABS(s.peso_produzido - (SELECT "
                       "NVL(SUM(e.peso_liquido), 0) FROM korva_pcp.pre_etiqueta e WHERE "
                       "e.id_lote_separacao = s.id_lote_separacao)) > 0.0005"));
}

// The boxes of a line without the log row that registered them.
QStringList CaixasSemLog(Planta& planta, int linha) {
    return planta.Linhas(QStringLiteral("SELECT l.id_lote_entrada, l.numero_caixa FROM "
                                        "korva_pcp.lote_entrada l WHERE l.id_linha_producao = %1 "
                                        "AND l.id_lote_entrada <> 900 AND NOT EXISTS (SELECT 1 "
                                        "FROM korva_pcp.producao_automatica p WHERE "
                                        "p.id_lote_entrada = l.id_lote_entrada)")
                             .arg(linha));
}

QStringList PreEtiquetasAplipack() {
    QStringList l;
    for (int p = 100011; p <= 100020; ++p)
        l << QString::number(p);
    return l;
}

} // namespace

class TestStationsPostgres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void twoStations();
    void stationKilledMidTurn();
    void serverRestart();

private:
    // A command of the server's superuser on its maintenance database.
    bool Comando(const QString& sql);
    // The URI of the database `nome` for the role korva, through the server's socket.
    QString Uri(const QString& nome) const;
    // A new plant database, a copy of the demo plant made by plantdb, owned by korva.
    std::unique_ptr<Planta> NovaPlanta();
    // `n` pre-labels of product 1234 added to line 1 (300001...) and its order; their numbers.
    static QStringList AcrescentaPreEtiquetas(Planta& planta, int n);
    // Both lines' consoles listen and connect on free loopback ports; line 2's simulator is up.
    struct Linhas2 {
        quint16 portaTorfresma = 0;
        std::unique_ptr<Programa> aplipack;
    };
    Linhas2 PreparaLinhas(Planta& planta, int leiturasAplipack);
    std::unique_ptr<Programa> Torfresma(Planta& planta, quint16 porta, int leituras);

    TestPostgresServer servidor;
    int bancos = 0;
};

bool TestStationsPostgres::Comando(const QString& sql) {
    PGconn* c = PQconnectdb(servidor.ConnInfo().toUtf8().constData());
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    return ok;
}

QString TestStationsPostgres::Uri(const QString& nome) const {
    return QStringLiteral("postgresql://korva@%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(servidor.SocketDir())), nome);
}

void TestStationsPostgres::initTestCase() {
    if (TestPostgresServer::BinDir().isEmpty())
        QSKIP("PostgreSQL's server programs are not installed");
    QVERIFY2(servidor.Start(), qPrintable(servidor.Error()));
    QVERIFY(Comando(QStringLiteral("CREATE ROLE korva LOGIN")));
    QVERIFY(Comando(QStringLiteral("CREATE DATABASE estacoes_modelo OWNER korva")));
    for (const char* passo : {"init", "seed"}) {
        Programa plantdb(QStringLiteral(PLANTDB),
                         {QStringLiteral("--db"), Uri(QStringLiteral("estacoes_modelo")),
                          QString::fromLatin1(passo)});
        QVERIFY2(plantdb.Termina(), qPrintable(plantdb.Saida() + plantdb.Erros()));
    }
}

std::unique_ptr<Planta> TestStationsPostgres::NovaPlanta() {
    const QString nome = QStringLiteral("estacoes_%1").arg(++bancos);
    if (!Comando(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE estacoes_modelo OWNER korva").arg(nome)))
        return nullptr;
    return std::make_unique<Planta>(Uri(nome));
}

QStringList TestStationsPostgres::AcrescentaPreEtiquetas(Planta& planta, int n) {
    // Line 1's order for the product is for 5000 kg: enough for the added boxes too.
    planta.Exec(QStringLiteral("UPDATE korva_pcp.item_tabela_pcp SET quantidade_produzir = %1 "
                               "WHERE id_item_tabela_pcp = 6001")
                    .arg(5000 + 25 * n));
    QStringList numeros;
    for (int i = 1; i <= n; ++i) {
        numeros << QString::number(300000 + i);
        planta.Exec(QStringLiteral("INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, "
                                   "id_linha_producao, sequencial_produto, data_criacao, amostra, "
                                   "amostra_automatica, ultima_etiqueta_lote) VALUES (%1, 1, "
                                   "1001, SYSDATE, 'N', 0, 0)")
                        .arg(numeros.constLast()));
    }
    return numeros;
}

TestStationsPostgres::Linhas2 TestStationsPostgres::PreparaLinhas(Planta& planta,
                                                                  int leiturasAplipack) {
    Linhas2 l;
    l.portaTorfresma = planta.PortaTorfresma();
    const quint16 portaAplipack = planta.PortaAplipack();
    planta.ImpressorasDasDuasEstacoes();
    l.aplipack = std::make_unique<Programa>(
        QStringLiteral(LINE_SIM),
        QStringList{"aplipack", "--db", planta.Arquivo(), "--line", "2", "--port",
                    QString::number(portaAplipack), "--interval", "300", "--count",
                    QString::number(leiturasAplipack)});
    return l;
}

std::unique_ptr<Programa> TestStationsPostgres::Torfresma(Planta& planta, quint16 porta,
                                                          int leituras) {
    return std::make_unique<Programa>(
        QStringLiteral(LINE_SIM),
        QStringList{"torfresma", "--db", planta.Arquivo(), "--line", "1", "--port",
                    QString::number(porta), "--count", QString::number(leituras), "--interval",
                    "50", "--answer-timeout", "15000", "--connect-timeout", "60000"});
}

// Two workstations, each on its line, on one database of the server: every reading logged
// once, every pre-label registered once, box numbers unique, lots consistent, both printed.
void TestStationsPostgres::twoStations() {
    auto planta = NovaPlanta();
    QVERIFY(planta);
    const QStringList extras = AcrescentaPreEtiquetas(*planta, PreEtiquetasExtras());
    const int leituras1 = LeiturasLinha1(int(extras.size()));
    // Line 2's ten pre-labels twice over.
    Linhas2 linhas = PreparaLinhas(*planta, 20);
    QTRY_VERIFY_WITH_TIMEOUT(linhas.aplipack->Saida().contains(QLatin1String("listening")), 10000);
    QElapsedTimer relogio;
    relogio.start();
    auto linha1 = planta->Host(1);
    auto linha2 = planta->Host(2, QStringLiteral("DEMO-ESTACAO-REDE"));
    auto torfresma = Torfresma(*planta, linhas.portaTorfresma, leituras1);
    QVERIFY2(torfresma->Termina(600000),
             qPrintable(torfresma->Saida() + torfresma->Erros() + linha1->Erros()));
    QVERIFY2(linhas.aplipack->Termina(),
             qPrintable(linhas.aplipack->Saida() + linhas.aplipack->Erros()));
    QTRY_COMPARE_WITH_TIMEOUT(planta->Log(2).size(), 20, 30000);
    QVERIFY2(linha1->Encerra(), qPrintable(linha1->Erros()));
    QVERIFY2(linha2->Encerra(), qPrintable(linha2->Erros()));
    qInfo("%d readings on line 1, 20 on line 2 in %lld ms", leituras1, relogio.elapsed());

    const QStringList respostas = torfresma->Linhas(QStringLiteral("answer: "));
    QCOMPARE(respostas.size(), leituras1);
    const QString falta = RespostasNoLog(respostas, planta->Log(1), 0);
    QVERIFY2(falta.isEmpty(), qPrintable(falta));
    QCOMPARE(planta->Duplicidades(), QStringList());
    QVERIFY2(planta->PreEtiquetasRegistradas(2) == PreEtiquetasAplipack(),
             qPrintable(planta->Log(2).join(QLatin1Char('\n'))));
    const QString caixas = ConfereLinha1(*planta, extras);
    QVERIFY2(caixas.isEmpty(), qPrintable(caixas));
    QCOMPARE(LotesComOutroPeso(*planta), QStringList());
    QVERIFY(!planta->Arquivo(QStringLiteral("lp1")).isEmpty());
    QVERIFY(!planta->Arquivo(QStringLiteral("lp2")).isEmpty());
}

// The workstation of line 1 is killed (SIGKILL) while it registers a box: the server rolls its
// transaction back. Line 2's workstation goes on registering; a new workstation on line 1 reads
// the line's pre-labels again and registers each box the killed one did not, once.
void TestStationsPostgres::stationKilledMidTurn() {
    auto planta = NovaPlanta();
    QVERIFY(planta);
    const QStringList extras = AcrescentaPreEtiquetas(*planta, 20);
    Linhas2 linhas = PreparaLinhas(*planta, 40);
    QTRY_VERIFY_WITH_TIMEOUT(linhas.aplipack->Saida().contains(QLatin1String("listening")), 10000);
    QProcessEnvironment nome;
    nome.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("estacao_linha_1"));
    auto linha1 = planta->Host(1, QStringLiteral("DEMO-ESTACAO"), {}, nome);
    auto linha2 = planta->Host(2, QStringLiteral("DEMO-ESTACAO-REDE"));
    auto torfresma = Torfresma(*planta, linhas.portaTorfresma, 12 + int(extras.size()));
    QTRY_VERIFY_WITH_TIMEOUT(torfresma->Linhas(QStringLiteral("answer: ")).size() >= 8, 60000);
    // Killed while its session is inside a transaction, when the test sees it there (the
    // server's view of its sessions, as its superuser).
    PGconn* observador = PQconnectdb(servidor.ConnInfo().toUtf8().constData());
    QCOMPARE(PQstatus(observador), CONNECTION_OK);
    const auto emTransacao = [observador] {
        PGresult* r =
            PQexec(observador, "SELECT 1 FROM pg_stat_activity WHERE application_name "
                               "= 'estacao_linha_1' AND (state = 'idle in transaction' OR "
                               "xact_start < query_start)");
        const bool sim = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
        PQclear(r);
        return sim;
    };
    bool pego = false;
    QElapsedTimer espera;
    espera.start();
    while (!pego && espera.elapsed() < 20000)
        pego = emTransacao();
    PQfinish(observador);
    ::kill(pid_t(linha1->processo.processId()), SIGKILL);
    QVERIFY(linha1->processo.waitForFinished(10000));
    qInfo("killed %s", pego ? "inside a transaction" : "outside a transaction (not seen in one)");
    const int logAntes = int(planta->Log(2).size());
    torfresma.reset();

    // A box's statements are not one unit of work on the server: the box the killed station
    // was writing may stay without its log row (as a failure of the log's statement leaves it
    // in the faulted soak), one box at most.
    const QStringList semLog = CaixasSemLog(*planta, 1);
    if (!semLog.isEmpty())
        qInfo() << "box of the killed station without its log row:" << semLog;
    QVERIFY2(semLog.size() <= 1, qPrintable(semLog.join(QLatin1Char(' '))));
    // The survivor goes on.
    QVERIFY2(linhas.aplipack->Termina(),
             qPrintable(linhas.aplipack->Saida() + linhas.aplipack->Erros()));
    QTRY_COMPARE_WITH_TIMEOUT(planta->Log(2).size(), 40, 30000);
    QVERIFY(logAntes < 40);
    QCOMPARE(planta->PreEtiquetasRegistradas(2), PreEtiquetasAplipack());
    QVERIFY2(linha2->Encerra(), qPrintable(linha2->Erros()));

    // A new workstation on line 1 reads the line's pre-labels twice over.
    linha1 = planta->Host(1);
    torfresma = Torfresma(*planta, linhas.portaTorfresma, 2 * (12 + int(extras.size())));
    QVERIFY2(torfresma->Termina(300000), qPrintable(torfresma->Saida() + torfresma->Erros()));
    QVERIFY2(linha1->Encerra(), qPrintable(linha1->Erros()));
    QStringList duplicidades = planta->Duplicidades();
    duplicidades.removeAll(QStringLiteral("boxes without their log row: %1").arg(semLog.size()));
    QCOMPARE(duplicidades, QStringList());
    // Each pre-label registered once, unless its box is the one the killed station left.
    if (semLog.isEmpty()) {
        const QString caixas = ConfereLinha1(*planta, extras);
        QVERIFY2(caixas.isEmpty(), qPrintable(caixas));
    }
    // The weight of a separation lot is written apart from its pre-label's: the killed
    // station's box may be counted in its lot (and counted again when the pre-label is read
    // again), one lot at most.
    const QStringList lotes = LotesComOutroPeso(*planta);
    if (!lotes.isEmpty())
        qInfo() << "separation lot whose weight is not its pre-labels' (lot|weight|pre-labels):"
                << lotes;
    QVERIFY2(lotes.size() <= 1, qPrintable(lotes.join(QLatin1Char(' '))));
}

// The server stops (fast shutdown: every session ends) and starts again on the same data while
// both lines run and their simulators keep sending. The consoles, started with their "restart
// automatically" box ticked, register readings again once the server is back.
void TestStationsPostgres::serverRestart() {
    auto planta = NovaPlanta();
    QVERIFY(planta);
    const QStringList extras = AcrescentaPreEtiquetas(*planta, 40);
    Linhas2 linhas = PreparaLinhas(*planta, 60);
    QTRY_VERIFY_WITH_TIMEOUT(linhas.aplipack->Saida().contains(QLatin1String("listening")), 10000);
    const QStringList reinicia{QStringLiteral("--restart")};
    auto linha1 = planta->Host(1, QStringLiteral("DEMO-ESTACAO"), reinicia);
    auto linha2 = planta->Host(2, QStringLiteral("DEMO-ESTACAO-REDE"), reinicia);
    auto torfresma = Torfresma(*planta, linhas.portaTorfresma, 12 + int(extras.size()));
    QTRY_VERIFY_WITH_TIMEOUT(torfresma->Linhas(QStringLiteral("answer: ")).size() >= 8, 60000);

    const QString registradas =
        QStringLiteral("SELECT COUNT(*) FROM korva_pcp.producao_automatica WHERE "
                       "id_linha_producao = %1 AND mensagem_erro = 'Gerado Lote Entrada'");
    const int antes1 = planta->Valor(registradas.arg(1)).toInt();
    const int antes2 = planta->Valor(registradas.arg(2)).toInt();
    const qsizetype respostasAntes = torfresma->Linhas(QStringLiteral("answer: ")).size();
    // The lines keep feeding while the server is away for a few seconds: the readings that
    // arrive meanwhile fail their runs, and the consoles' restarts wait for the server.
    servidor.Stop();
    QTest::qWait(3000);
    QVERIFY2(servidor.Restart(), qPrintable(servidor.Error()));
    planta->Reconecta();
    // What the programs printed last, for a failure (the failure's own message is short).
    const auto relato = [&] {
        for (const QString& texto :
             {torfresma->Saida().right(1500),
              QStringLiteral("erp-host, line 1:\n") + linha1->Erros().right(4000),
              linhas.aplipack->Saida().right(1500),
              QStringLiteral("erp-host, line 2:\n") + linha2->Erros().right(4000)})
            for (const QString& linha : texto.split(QLatin1Char('\n')))
                qInfo().noquote() << linha;
    };
    // Boxes registered on both lines after the restart, the consoles still there.
    for (int linha : {1, 2}) {
        const int antes = linha == 1 ? antes1 : antes2;
        if (!QTest::qWaitFor([&] { return planta->Valor(registradas.arg(linha)).toInt() > antes; },
                             60000)) {
            relato();
            QFAIL(qPrintable(
                QStringLiteral("no box registered on line %1 after the restart").arg(linha)));
        }
    }
    if (linha1->processo.state() != QProcess::Running ||
        linha2->processo.state() != QProcess::Running) {
        relato();
        QFAIL("erp-host ended");
    }
    // The supplier of line 1 is answered again.
    if (!QTest::qWaitFor(
            [&] { return torfresma->Linhas(QStringLiteral("answer: ")).size() > respostasAntes; },
            60000)) {
        relato();
        QFAIL("line 1's readings are not answered after the restart");
    }
    torfresma->Encerra();
    linhas.aplipack->Encerra();
    QVERIFY2(linha1->Encerra(), qPrintable(linha1->Erros()));
    QVERIFY2(linha2->Encerra(), qPrintable(linha2->Erros()));
    // A reading whose run failed keeps a failure row naming its box besides the box's success
    // row: traceability is checked as the faulted soak does. A box's statements commit one by
    // one, so the turn each line was in when the server stopped may have left its box without
    // the log row, or its lot counting a weight its pre-label did not get: one turn per line.
    for (int linha : {1, 2}) {
        const QStringList semLog = CaixasSemLog(*planta, linha);
        if (!semLog.isEmpty())
            qInfo() << "line" << linha
                    << "box cut by the server's stop, without its log row:" << semLog;
        QVERIFY2(semLog.size() <= 1, qPrintable(semLog.join(QLatin1Char(' '))));
    }
    const struct {
        const char* oque;
        const char* sql;
    } verificacoes[] = {
        {"pre-labels with two success rows",
         "SELECT id_pre_etiqueta FROM korva_pcp.producao_automatica WHERE mensagem_erro = "
         "'Gerado Lote Entrada' GROUP BY id_pre_etiqueta HAVING COUNT(*) > 1"},
        {"pre-labels with two boxes",
         "SELECT id_pre_etiqueta FROM korva_pcp.producao_automatica WHERE id_lote_entrada IS NOT "
         "NULL GROUP BY id_pre_etiqueta HAVING COUNT(DISTINCT id_lote_entrada) > 1"},
        {"box numbers of two boxes",
         "SELECT numero_caixa FROM korva_pcp.lote_entrada WHERE numero_caixa IS NOT NULL GROUP "
         "BY numero_caixa HAVING COUNT(*) > 1"},
    };
    QStringList violadas;
    for (const auto& v : verificacoes) {
        const QStringList achados = planta->Linhas(QString::fromLatin1(v.sql));
        if (!achados.isEmpty())
            violadas << QString::fromLatin1(v.oque) + QStringLiteral(": ") +
                            achados.join(QLatin1Char(' '));
    }
    if (!violadas.isEmpty()) {
        relato();
        for (int linha : {1, 2})
            for (const QString& l : planta->Log(linha))
                qInfo().noquote() << linha << l;
        QFAIL(qPrintable(violadas.join(QLatin1Char('\n'))));
    }
    const QStringList lotes = LotesComOutroPeso(*planta);
    if (!lotes.isEmpty())
        qInfo() << "separation lots whose weight is not their pre-labels' (lot|weight|pre-labels):"
                << lotes;
    QVERIFY2(lotes.size() <= 2, qPrintable(lotes.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestStationsPostgres)
#include "test_stations_postgres.moc"
