#pragma once

// erp-host and line-sim on a demo plant, for tests that run them: the programs with what they
// print, and the plant in a folder of its own. The test defines ERP_HOST (the erp-host program).

#include "db/connection.h"
#include "db/database.h"
#include "plant_fixture.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <mutex>

// A program running, with everything it printed so far.
class Programa {
public:
    Programa(const QString& caminho, const QStringList& argumentos,
             const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
        processo.setProcessEnvironment(ambiente);
        processo.start(caminho, argumentos);
    }
    ~Programa() {
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished(10000);
        }
    }
    QString Saida() {
        saida += QString::fromUtf8(processo.readAllStandardOutput());
        return saida;
    }
    QString Erros() {
        erros += QString::fromUtf8(processo.readAllStandardError());
        return erros;
    }
    // The lines of the output that start with `inicio`.
    QStringList Linhas(const QString& inicio) {
        QStringList l;
        for (const QString& linha : Saida().split(QLatin1Char('\n')))
            if (linha.startsWith(inicio))
                l << linha.mid(inicio.size());
        return l;
    }
    // Waits for the end; true when the exit was normal with status 0.
    bool Termina(int ms = 120000) {
        if (processo.state() != QProcess::NotRunning && !processo.waitForFinished(ms))
            return false;
        Saida();
        Erros();
        return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
    }
    // SIGTERM, then the end.
    bool Encerra() {
        processo.terminate();
        return Termina(60000);
    }
    QProcess processo;
    QString saida, erros;
};

inline quint16 PortaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A demo plant in a folder of its own, with what erp-host and line-sim need around it: an
// embedded file, or a PostgreSQL server's database that holds the demo plant already, named by
// its URI (the installation settings of the folder name it for the plug-in).
class Planta {
public:
    Planta() : banco(std::make_unique<PlantFixture>(true)) {}
    explicit Planta(const QString& uri)
        : uri_(uri), servidor(std::make_unique<db::Database>(QStringLiteral("Planta"))) {
        servidor->OpenPostgres(uri);
        QSettings(pasta.filePath(QStringLiteral("instalacao.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("conexao/servidor"), uri);
    }

    // A new connection to the server's database (after the server restarted).
    void Reconecta() { servidor->OpenPostgres(uri_); }

    // What erp-host and line-sim take with --db.
    QString Arquivo() const { return banco ? banco->path() : uri_; }
    QString Pasta() const { return pasta.path(); }
    void Exec(const QString& sql) { Run(sql); }
    // The console of the "Torfresma" line 1 listens on a free loopback port; returns it.
    quint16 PortaTorfresma() { return PortaLivreDaLinha(1, false); }
    // The Aplipack line's server (line 2), on a free port of the loopback address.
    quint16 PortaAplipack() { return PortaLivreDaLinha(2, true); }
    // Line `linha`'s automation port set to a free loopback port (its host to 127.0.0.1 too when
    // `defineHost`: the console connects there); returns the port.
    quint16 PortaLivreDaLinha(int linha, bool defineHost) {
        const quint16 porta = PortaLivre();
        Exec(QStringLiteral("UPDATE korva_pcp.linha_producao SET port_automatizacao = %1%2 "
                            "WHERE id_linha_producao = %3")
                 .arg(porta)
                 .arg(defineHost ? QStringLiteral(", host_automatizacao = '127.0.0.1'") : QString())
                 .arg(linha));
        return porta;
    }
    // The labels of the two workstations (DEMO-ESTACAO, DEMO-ESTACAO-REDE) to files lp1 and lp2
    // in the plant's folder.
    void ImpressorasDasDuasEstacoes() {
        PortaImpressora(Pasta() + QStringLiteral("/lp1"));
        PortaImpressora(Pasta() + QStringLiteral("/lp2"), QStringLiteral("DEMO-ESTACAO-REDE"));
    }
    // A statement's rows as text, one a line, the columns separated by '|' (Null as '-').
    QStringList Linhas(const QString& sql) {
        QStringList l;
        for (const QVariantList& r : Select(sql).rows) {
            QStringList colunas;
            for (const QVariant& v : r)
                colunas << (v.isNull() ? QStringLiteral("-") : v.toString());
            l << colunas.join(QLatin1Char('|'));
        }
        return l;
    }
    QVariant Valor(const QString& sql) { return Run(sql).rows.value(0).value(0); }
    db::engine::Rows Select(const QString& sql) { return Run(sql); }
    // The log's messages of the line, oldest first, as "pre-label|message|string_plc".
    QStringList Log(int linha) {
        QStringList l;
        const auto rows = Run(
            QStringLiteral("SELECT NVL(TO_CHAR(id_pre_etiqueta), '-') || '|' || mensagem_erro || "
                           "'|' || string_plc R FROM korva_pcp.producao_automatica "
                           "WHERE id_linha_producao = :l AND id_producao_automatica <> 900 "
                           "ORDER BY id_producao_automatica"),
            {{QStringLiteral("l"), linha}});
        for (const auto& r : rows.rows)
            l << r.at(0).toString();
        return l;
    }
    // The workstation prints its labels to `porta`.
    void PortaImpressora(const QString& porta,
                         const QString& estacao = QStringLiteral("DEMO-ESTACAO")) {
        Run(QStringLiteral("UPDATE korva_pcp.parametro_balanca SET "
                           "porta_impressora_1 = :porta WHERE estacao = :estacao"),
            {{QStringLiteral("porta"), porta}, {QStringLiteral("estacao"), estacao}});
    }
    QByteArray Arquivo(const QString& nome) const {
        QFile f(pasta.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The box numbers of the line's registered boxes, in order.
    QStringList Caixas(int linha) {
        QStringList l;
        const auto rows =
            Run(QStringLiteral("SELECT numero_caixa FROM korva_pcp.lote_entrada WHERE "
                               "id_linha_producao = :l AND id_lote_entrada <> 900 ORDER BY "
                               "id_lote_entrada"),
                {{QStringLiteral("l"), linha}});
        for (const auto& r : rows.rows)
            l << r.at(0).toString();
        return l;
    }
    // The pre-labels of the line's registered boxes, in order.
    QStringList PreEtiquetasRegistradas(int linha) {
        QStringList l;
        const auto rows =
            Run(QStringLiteral("SELECT TO_CHAR(id_pre_etiqueta) FROM korva_pcp.producao_automatica "
                               "WHERE id_linha_producao = :l AND id_lote_entrada IS NOT NULL AND "
                               "id_producao_automatica <> 900 ORDER BY id_pre_etiqueta"),
                {{QStringLiteral("l"), linha}});
        for (const auto& r : rows.rows)
            l << r.at(0).toString();
        return l;
    }
    // What traceability forbids anywhere in the plant: a pre-label registered twice, two boxes
    // with one number, a box without the log row that registered it. Empty when none.
    QStringList Duplicidades() {
        const struct {
            const char* problema;
            const char* sql;
        } verificacoes[] = {
            {"pre-labels registered twice",
             "SELECT COUNT(*) FROM (SELECT id_pre_etiqueta FROM korva_pcp.producao_automatica "
             "WHERE id_lote_entrada IS NOT NULL GROUP BY id_pre_etiqueta HAVING COUNT(*) > 1)"},
            {"box numbers used twice",
             "SELECT COUNT(*) - COUNT(DISTINCT numero_caixa) FROM korva_pcp.lote_entrada"},
            {"boxes without their log row",
             "SELECT COUNT(*) FROM korva_pcp.lote_entrada le WHERE NOT EXISTS (SELECT 1 FROM "
             "korva_pcp.producao_automatica pa WHERE pa.id_lote_entrada = le.id_lote_entrada)"},
        };
        QStringList problemas;
        for (const auto& v : verificacoes) {
            const int n = Valor(QString::fromLatin1(v.sql)).toInt();
            if (n != 0)
                problemas << QStringLiteral("%1: %2").arg(QLatin1String(v.problema)).arg(n);
        }
        return problemas;
    }
    // The keys of the line's refused readings in the log, in order.
    QStringList ChavesDeErro(int linha) {
        QStringList l;
        const auto rows =
            Run(QStringLiteral("SELECT TO_CHAR(id_producao_automatica) FROM "
                               "korva_pcp.producao_automatica WHERE id_linha_producao = :l AND "
                               "id_producao_automatica <> 900 AND mensagem_erro <> 'Gerado Lote "
                               "Entrada' ORDER BY id_producao_automatica"),
                {{QStringLiteral("l"), linha}});
        for (const auto& r : rows.rows)
            l << r.at(0).toString();
        return l;
    }
    QString Leituras(const QByteArray& conteudo) {
        const QString caminho = pasta.filePath(QStringLiteral("leituras.txt"));
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
        return caminho;
    }
    QProcessEnvironment Ambiente(const QString& estacao = QStringLiteral("DEMO-ESTACAO")) const {
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        a.insert(QStringLiteral("ClientName"), estacao);
        a.insert(QStringLiteral("PRODUCAO_AUTOMATIZADA_CONFIG"),
                 pasta.filePath(QStringLiteral("instalacao.ini")));
        a.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        a.insert(QStringLiteral("PA_SERIAL_DEVICE_PREFIX"), pasta.filePath(QStringLiteral("ttyS")));
        // The sanitizer build's leak check of the host stays with test_erp_host and test_plugin:
        // here a host stopped by a signal right after an Asuan outage has been seen to report a
        // few hundred bytes from an already unloaded module, which this test cannot attribute.
        QString asan = a.value(QStringLiteral("ASAN_OPTIONS"));
        a.insert(QStringLiteral("ASAN_OPTIONS"),
                 (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                     QStringLiteral("detect_leaks=0"));
        return a;
    }
    // erp-host on this plant, started on the line, as the workstation `estacao`, with more
    // options and environment.
    std::unique_ptr<Programa> Host(int linha,
                                   const QString& estacao = QStringLiteral("DEMO-ESTACAO"),
                                   const QStringList& opcoes = {},
                                   const QProcessEnvironment& ambiente = {}) {
        QProcessEnvironment a = Ambiente(estacao);
        a.insert(ambiente);
        return std::make_unique<Programa>(
            QStringLiteral(ERP_HOST),
            QStringList{QStringLiteral("--db"), Arquivo(), QStringLiteral("--start"),
                        QString::number(linha), QStringLiteral("--unattended")} +
                opcoes,
            a);
    }

private:
    db::engine::Rows Run(const QString& sql, const db::engine::Bindings& bindings = {}) {
        if (banco)
            return banco->session().select(sql, bindings);
        const std::shared_ptr<db::Connection> conexao = servidor->GetConnection();
        std::lock_guard lock(conexao->mutex());
        return conexao->backend().Run(sql, [&bindings](const QString& nome, bool* achou) {
            for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it)
                if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
                    return it.value();
            *achou = false;
            return QVariant();
        });
    }

    std::unique_ptr<PlantFixture> banco;
    QString uri_;
    std::unique_ptr<db::Database> servidor;
    QTemporaryDir pasta;
};

// The console's answer to a reading it registered.
inline const QString RespostaOk = QStringLiteral("200: Transação OK");

// The Torfresma supplier's answers ("answer: ANSWER\tREADING") against the line's log
// ("pre-label|message|reading"): every answer has its row, in the same order. A row without an
// answer is a reading the console took as it stopped; the supplier saw no answer to it.
inline QString RespostasNoLog(const QStringList& respostas, const QStringList& log,
                              int semResposta) {
    int linha = 0, semAnswer = 0;
    for (const QString& r : respostas) {
        const QString resposta = r.section(QLatin1Char('\t'), 0, 0);
        const QString leitura = r.section(QLatin1Char('\t'), 1);
        const QString mensagem =
            resposta == RespostaOk ? QStringLiteral("Gerado Lote Entrada") : resposta.mid(5);
        while (linha < log.size() && (log[linha].section(QLatin1Char('|'), 1, -2) != mensagem ||
                                      log[linha].section(QLatin1Char('|'), -1) != leitura)) {
            ++linha;
            ++semAnswer;
        }
        if (linha == log.size())
            return QStringLiteral("no log row for the answer ") + r;
        ++linha;
    }
    semAnswer += int(log.size()) - linha;
    if (semAnswer > semResposta)
        return QStringLiteral("%1 log rows without an answer, %2 readings unanswered")
            .arg(semAnswer)
            .arg(semResposta);
    return {};
}

// The boxes of the demo plant's line 1 after its pre-labels were read twice over, in any order:
// 100001-100006 are registered; 100007-100010 (product 4001, separation lots) are registered
// unless drawn for the lot's sample (ERROR_0020); 100090 (a sample not collected) and 100092
// (used) never are; each of `outras` (pre-labels of product 1234 the test added to the line) is
// registered once. Empty when so.
inline QString ConfereLinha1(Planta& planta, const QStringList& outras = {}) {
    const QStringList registradas = planta.PreEtiquetasRegistradas(1);
    const QStringList log = planta.Log(1);
    qsizetype esperadas = outras.size();
    for (int pre = 100001; pre <= 100010; ++pre) {
        const QString p = QString::number(pre);
        const bool amostra = std::any_of(log.begin(), log.end(), [&p](const QString& l) {
            return l.startsWith(p + QStringLiteral("|ERROR_0020: "));
        });
        const int vezes = pre >= 100007 && amostra ? 0 : 1;
        esperadas += vezes;
        if (registradas.count(p) != vezes)
            return p + QStringLiteral(" registered %1 times\n").arg(registradas.count(p)) +
                   log.join(QLatin1Char('\n'));
    }
    for (const QString& p : outras) {
        if (registradas.count(p) != 1) {
            QStringList linhas; // its own log rows: the line's whole log may be long
            for (const QString& l : log)
                if (l.startsWith(p + QLatin1Char('|')))
                    linhas << l;
            return p + QStringLiteral(" registered %1 times\n").arg(registradas.count(p)) +
                   linhas.join(QLatin1Char('\n'));
        }
    }
    if (registradas.size() != esperadas)
        return QStringLiteral("unexpected boxes: ") + registradas.join(QLatin1Char(' '));
    return {};
}
