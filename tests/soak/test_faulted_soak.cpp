// A faulted soak of a Torfresma line: erp-host runs the line of a demo plant with the console's
// "restart automatically" box ticked, line-sim plays the supplier with garbage, dropped
// connections and failed readings among the boxes, the embedded engine fails a share of the
// statements on the production tables with a server error (ORA-03113), and the label printer
// refuses its connections now and then. Afterwards the host must end cleanly on SIGTERM and the
// database must keep what traceability depends on (see checks below).
//
// PA_SOAK_READINGS sets the number of readings (default 100: about two minutes). A long
// soak (about a second a reading; CTest's limit of 900 s does not apply when it is run
// directly):
//   PA_SOAK_READINGS=5000 build/tests/soak/test_faulted_soak
// PA_SOAK_SEED changes the seed of the engine's faults and of the simulator's random bytes.

#include "line_plant.h"
#include "refusing_label_printer.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

int NumeroDoAmbiente(const char* nome, int padrao) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(nome, &ok);
    return ok && n > 0 ? n : padrao;
}

int Leituras() {
    return NumeroDoAmbiente("PA_SOAK_READINGS", 100);
}

} // namespace

class TestFaultedSoak : public QObject {
    Q_OBJECT

private slots:
    void torfresmaLine();
};

void TestFaultedSoak::torfresmaLine() {
    const int leituras = Leituras();
    const int semente = NumeroDoAmbiente("PA_SOAK_SEED", 11);

    Planta planta;
    const quint16 porta = planta.PortaTorfresma();
    // Fifteen jobs, then refused for a moment.
    RefusingLabelPrinter impressora(15, std::chrono::milliseconds(400));
    planta.PortaImpressora(impressora.url());

    // Pre-labels of the line, four of five of product 1234 and one of product 4001 (its
    // order's destination groups boxes into separation lots); every 40th reading repeats the
    // pre-label read seven readings before.
    QByteArray texto;
    for (int i = 0; i < leituras; ++i) {
        const int preEtiqueta = 200000 + ((i % 40 == 39) ? i - 7 : i);
        const bool lote = i % 5 == 4;
        if (i % 40 != 39)
            planta.Exec(QStringLiteral("INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, "
                                       "id_linha_producao, sequencial_produto, data_criacao, "
                                       "amostra, amostra_automatica, ultima_etiqueta_lote) VALUES "
                                       "(%1, 1, %2, SYSDATE, 'N', 0, 0)")
                            .arg(preEtiqueta)
                            .arg(lote ? 1004 : 1001));
        texto += QStringLiteral("%1 %2 10 %3\n")
                     .arg(preEtiqueta)
                     .arg(lote ? 4001 : 1234)
                     .arg(18000 + (i * 37) % 4000)
                     .toLatin1();
    }
    const QString arquivoLeituras = planta.Leituras(texto);

    // The engine's faults: after the start-up, one statement of fifty on the production tables
    // and sequences fails as a lost connection. The line's own row, which a restart reads to set
    // the run up again, is spared: when that read fails the restart is abandoned and the console
    // stays stopped, although the restart box is ticked — the statements cannot recover from
    // that by themselves.
    const QString logFalhas = planta.Pasta() + QStringLiteral("/falhas.log");
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("PA_DB_FAULTS"),
                    QStringLiteral("after=150;probability=0.02;seed=%1;log=%2;match=^(?![\\s\\S]*"
                                   "fornecedor_esteira_automat)[\\s\\S]*korva_pcp\\.")
                        .arg(semente)
                        .arg(logFalhas));
    auto host =
        planta.Host(1, QStringLiteral("DEMO-ESTACAO"), {QStringLiteral("--restart")}, ambiente);
    QVERIFY2(host->processo.waitForStarted(10000), qPrintable(host->processo.errorString()));
    Programa sim(QStringLiteral(LINE_SIM),
                 {"torfresma", "--port", QString::number(porta), "--readings", arquivoLeituras,
                  "--interval", "5", "--answer-timeout", "5000", "--connect-timeout", "30000",
                  "--fault-every", "6", "--faults",
                  "malformed,no-read,dead-scale,disconnect,random-bytes", "--seed",
                  QString::number(semente)});
    // What the programs printed last, for a failure (the failure's own message is short).
    const auto relato = [&] {
        for (const QString& texto : {sim.Erros() + sim.Saida().right(2000),
                                     QStringLiteral("erp-host:\n") + host->Erros().right(4000)})
            for (const QString& linha : texto.split(QLatin1Char('\n')))
                qInfo().noquote() << linha;
    };
    // Bounded: every reading is answered or given up after the answer time-out. The simulator
    // ends with an error when the console stays away longer than its connection time-out: the
    // console recovers from every failure of its run (the restart box).
    if (!sim.Termina(60000 + leituras * 6000)) {
        relato();
        QFAIL("line-sim did not end well");
    }
    // The host never ends by itself (a crash, an exit).
    if (host->processo.waitForFinished(0)) {
        relato();
        QFAIL(qPrintable(QStringLiteral("erp-host ended: status %1, exit code %2")
                             .arg(host->processo.exitStatus())
                             .arg(host->processo.exitCode())));
    }
    // The last reading may still be under way: the log goes quiet first.
    const QString contaLog =
        QStringLiteral("SELECT COUNT(*) FROM korva_pcp.producao_automatica WHERE "
                       "id_linha_producao = 1 AND id_producao_automatica <> 900");
    for (int antes = -1, agora = 0; antes != agora;) {
        antes = agora;
        QTest::qWait(1500);
        agora = planta.Valor(contaLog).toInt();
    }
    if (!host->Encerra()) {
        relato();
        QFAIL("erp-host did not end cleanly on SIGTERM");
    }

    const QStringList saida = sim.Saida().split(QLatin1Char('\n'));
    QFile arquivoFalhas(logFalhas);
    const QStringList falhas = arquivoFalhas.open(QIODevice::ReadOnly)
                                   ? QString::fromUtf8(arquivoFalhas.readAll())
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   : QStringList();
    // The faults injected into statements that match `expressao`.
    const auto falhasEm = [&falhas](const QString& expressao) {
        return falhas
            .filter(QRegularExpression(expressao, QRegularExpression::CaseInsensitiveOption))
            .size();
    };
    qInfo().noquote() << saida.filter(QStringLiteral("readings sent: ")).value(0)
                      << "| engine faults:" << falhas.size() << "| console stops:"
                      << saida.count(QStringLiteral("the console closed the connection"))
                      << "| printer refusals:" << impressora.Refusals()
                      << "| label jobs:" << impressora.Jobs().size()
                      << "| log rows:" << planta.Valor(contaLog).toInt();
    for (const QString& f : falhas)
        qInfo().noquote() << "fault" << f.left(150);
    QVERIFY2(!falhas.isEmpty(), "the engine failed no statement");

    // Each check: what it found, and how much of it the statements cannot avoid under the
    // faults injected (0: none).
    struct Verificacao {
        QString oque;
        QStringList achados;
        qsizetype inevitaveis = 0;
    };
    QVector<Verificacao> verificacoes;

    // Every reading answered has its row: a box's success row for "200", the error's row for
    // "400" (readings sent whole or cut; garbage is shown by the simulator in another form).
    {
        const QRegularExpression resposta(QStringLiteral("^answer: (\\d\\d\\d): (.*)\\t(.*)$"));
        Verificacao v{QStringLiteral("answered readings without their log row"), {}, 0};
        for (const QString& linha : saida) {
            const auto m = resposta.match(linha);
            if (!m.hasMatch() || !m.captured(3).startsWith(QLatin1String("00000")))
                continue;
            const bool ok = m.captured(1) == QLatin1String("200");
            const QString mensagem = ok ? QStringLiteral("Gerado Lote Entrada") : m.captured(2);
            const QVariant n = planta.Valor(
                QStringLiteral("SELECT COUNT(*) FROM korva_pcp.producao_automatica WHERE "
                               "id_linha_producao = 1 AND string_plc = '%1' AND mensagem_erro = "
                               "'%2'")
                    .arg(m.captured(3),
                         QString(mensagem).replace(QLatin1Char('\''), QStringLiteral("''"))));
            if (n.toInt() < 1)
                v.achados << linha;
        }
        verificacoes << v;
    }

    // Every box has its success row or a failure row naming it. A box whose success row failed
    // and whose failure row failed too keeps none: the log's own statements cannot keep this
    // when they are the ones that fail.
    verificacoes << Verificacao{
        QStringLiteral("boxes without a log row"),
        planta.Linhas(QStringLiteral("SELECT l.id_lote_entrada, l.numero_caixa FROM "
                                     "korva_pcp.lote_entrada l WHERE l.id_linha_producao = 1 AND "
                                     "l.id_lote_entrada <> 900 AND NOT EXISTS (SELECT 1 FROM "
                                     "korva_pcp.producao_automatica p WHERE p.id_lote_entrada = "
                                     "l.id_lote_entrada)")),
        falhasEm(QStringLiteral("producao_automatica"))};

    // No pre-label is registered twice: one success row at most, and no two boxes that stay.
    verificacoes << Verificacao{
        QStringLiteral("pre-labels with two success rows"),
        planta.Linhas(QStringLiteral("SELECT id_pre_etiqueta, COUNT(*) FROM "
                                     "korva_pcp.producao_automatica WHERE mensagem_erro = "
                                     "'Gerado Lote Entrada' AND id_producao_automatica <> 900 "
                                     "GROUP BY id_pre_etiqueta HAVING COUNT(*) > 1")),
        0};
    verificacoes << Verificacao{
        QStringLiteral("pre-labels with two boxes"),
        planta.Linhas(QStringLiteral("SELECT p.id_pre_etiqueta, COUNT(DISTINCT "
                                     "p.id_lote_entrada) FROM korva_pcp.producao_automatica p, "
                                     "korva_pcp.lote_entrada l WHERE p.id_lote_entrada = "
                                     "l.id_lote_entrada AND p.id_linha_producao = 1 GROUP BY "
                                     "p.id_pre_etiqueta HAVING COUNT(DISTINCT p.id_lote_entrada) "
                                     "> 1")),
        0};

    // Every box has a number of its own, and every box label printed carries the number of one
    // box (kept, or undone when its label was refused).
    // A failure while the box's number is drawn (the numbering parameters, the company of the
    // line, the number's sequence) is taken for "no number": the box is registered without one
    // and its label thread draws another number for the label. Counted against those faults.
    const qsizetype falhasDoNumero =
        falhasEm(QStringLiteral("parametro_numero_etiqueta|sq_numero_caixa|codigo_empresa from "
                                "korva_pcp\\.linha_producao"));
    verificacoes << Verificacao{
        QStringLiteral("boxes without a number"),
        planta.Linhas(QStringLiteral("SELECT id_lote_entrada FROM korva_pcp.lote_entrada WHERE "
                                     "id_linha_producao = 1 AND numero_caixa IS NULL")),
        falhasDoNumero};
    verificacoes << Verificacao{
        QStringLiteral("box numbers of two boxes"),
        planta.Linhas(QStringLiteral("SELECT numero_caixa, COUNT(*) FROM korva_pcp.lote_entrada "
                                     "WHERE numero_caixa IS NOT NULL GROUP BY numero_caixa "
                                     "HAVING COUNT(*) > 1")),
        0};
    {
        const QRegularExpression numeroNaEtiqueta(QStringLiteral("\\^FDCAIXA: ([^\\^]*)\\^FS"));
        Verificacao v{
            QStringLiteral("box labels with the number of no box, or of two"), {}, falhasDoNumero};
        for (const QByteArray& job : impressora.Jobs()) {
            const auto m = numeroNaEtiqueta.match(QString::fromUtf8(job));
            if (!m.hasMatch())
                continue; // an error label
            const int caixas =
                planta
                    .Valor(QStringLiteral(
                               "SELECT (SELECT COUNT(*) FROM korva_pcp.lote_entrada WHERE "
                               "numero_caixa = '%1') + (SELECT COUNT(DISTINCT id_lote_entrada) "
                               "FROM korva_pcp.lote_entrada_excluida WHERE numero_caixa = '%1') "
                               "FROM dual")
                               .arg(m.captured(1)))
                    .toInt();
            if (caixas != 1)
                v.achados << m.captured(1) + QStringLiteral(" (boxes: %1)").arg(caixas);
        }
        verificacoes << v;
    }

    // A separation lot weighs what its weighed pre-labels weigh. The lot's weight is written by
    // itself, then the lot is read again (a new lot) or the weighed pre-label read and written:
    // a failure there leaves the box's weight in the lot and in none of its pre-labels. Counted
    // against those faults.
    const qsizetype falhasDoLote =
        falhasEm(QStringLiteral("update korva_pcp\\.pre_etiqueta set peso_liquido|"
                                "select pe\\.id_pre_etiqueta, pe\\.id_linha_producao|"
                                "sum\\(t\\.peso_liquido\\) over"));
    verificacoes << Verificacao{
        QStringLiteral("separation lots whose weight is not their pre-labels'"),
        planta.Linhas(QStringLiteral("SELECT s.id_lote_separacao, s.peso_produzido, (SELECT "
                                     "NVL(SUM(e.peso_liquido), 0) FROM korva_pcp.pre_etiqueta e "
                                     "WHERE e.id_lote_separacao = s.id_lote_separacao) FROM "
                                     "korva_pcp.lote_separacao s WHERE ABS(s.peso_produzido - "
                                     "(SELECT NVL(SUM(e.peso_liquido), 0) FROM "
                                     "korva_pcp.pre_etiqueta e WHERE e.id_lote_separacao = "
                                     "s.id_lote_separacao)) > 0.0005")),
        falhasDoLote};

    QStringList violadas;
    for (const Verificacao& v : verificacoes) {
        if (!v.achados.isEmpty())
            qInfo().noquote() << v.oque
                              << QStringLiteral("(%1, at most %2 from the faults):")
                                     .arg(v.achados.size())
                                     .arg(v.inevitaveis)
                              << v.achados.mid(0, 10).join(QStringLiteral("; "));
        if (v.achados.size() > v.inevitaveis)
            violadas << v.oque + QStringLiteral(": ") +
                            v.achados.mid(0, 10).join(QStringLiteral("; "));
    }
    QVERIFY2(violadas.isEmpty(), qPrintable(violadas.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv) {
    // Qt Test gives a test function five minutes by default; a long soak gets the bound of its
    // readings (each answered or given up after the simulator's answer time-out).
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(240000 + qint64(Leituras()) * 6000));
    QCoreApplication app(argc, argv);
    TestFaultedSoak teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "test_faulted_soak.moc"
