// Resident memory of a running console over a long run of readings: erp-host on a fresh demo
// plant, started on the "Torfresma" line 1, labels to a file port; this program is the supplier
// (as bench_line_latency) and sends readings back to back, sampling erp-host's VmRSS from
// /proc/PID/status. The first tenth of the readings (at least 1,000) is the warm-up; the growth
// after it is compared with the target: under 5 MB.
//
// The readings, in a cycle of eight: four registered boxes of product 1234 (new pre-labels,
// destination without separation lots) and four refusals, each of which writes its row in the
// production log, prints an error label (line 1 prints them) and is answered "400: ":
//   ERROR_0004  a pre-label that does not exist,
//   ERROR_0008  an existing pre-label 6 kg below the product's weight (a pool of 1,000),
//   ERROR_0005  a pre-label registered two readings before,
//   ERROR_0026  "ERRO3", the supplier's scale failing.
//
// The console's grid holds the day's readings of the line and reloads them after every
// reading, by design: over 100,000 readings in one day its rows alone would grow the process
// and every turn. So that the figure is the process's own growth, this program dates the log's
// rows back one day every 1,000 readings (its own connection to the plant file), as if the run
// spanned many days; the grid then holds at most 1,000 rows. --whole-day leaves them in the day.
//
// Run: build/bench/memory_soak/bench_memory_soak [--readings N] [--whole-day]
//      (N at least 2,000, default 100,000). SIGTERM to this program (or Ctrl-C) ends the run
//      early with the figures of the readings answered so far.

#include "acquisition/error_codes.h"
#include "acquisition_fixture.h"
#include "demo_plant.h"
#include "torfresma_supplier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPrimeiraPreEtiqueta = 300000; // registered boxes
constexpr int kPoolPesoBaixo = 250000;       // 1,000 pre-labels read 6 kg light
constexpr int kInexistente = 9000000;        // pre-labels that do not exist
constexpr double kPeso = 20.34;
constexpr int kDiaACada = 1000;

struct Leitura {
    QString texto, resposta;
};

// The reading `i` of the cycle; `registradas` counts the registered boxes sent so far.
Leitura Proxima(int i, int& registradas) {
    const QString recusa = QStringLiteral("400: ");
    switch (i % 8) {
    case 1:
        return {TextoDeLeitura(1234, kInexistente + i, kPeso), recusa + MensagemErro(ERROR_0004)};
    case 3:
        return {TextoDeLeitura(1234, kPoolPesoBaixo + (i / 8) % 1000, kPeso - 6),
                recusa + MensagemErro(ERROR_0008)};
    case 5:
        return {TextoDeLeitura(1234, kPrimeiraPreEtiqueta + registradas - 2, kPeso),
                recusa + MensagemErro(ERROR_0005)};
    case 7:
        return {QStringLiteral("ERRO3"), recusa + MensagemErro(ERROR_0026)};
    default:
        return {TextoDeLeitura(1234, kPrimeiraPreEtiqueta + registradas++, kPeso),
                QStringLiteral("200: Transação OK")};
    }
}

double Mb(qint64 kb) {
    return double(kb) / 1024;
}

volatile std::sig_atomic_t parar = 0;

void Parar(int) {
    parar = 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int leituras = 100000;
    const int at = int(args.indexOf(QStringLiteral("--readings")));
    if (at > 0 && at + 1 < args.size())
        leituras = std::max(2000, args.at(at + 1).toInt());
    const bool diaInteiro = args.contains(QStringLiteral("--whole-day"));
    const int aquecimento = std::max(1000, leituras / 10);
    const int amostraACada = std::max(100, leituras / 100);

    PlantaDemo planta;
    planta.ParaMuitasCaixas();
    {
        db::Database base(QStringLiteral("Data_Base"));
        base.AdoptHandle(planta.Handle());
        InserePreEtiquetas(base, kPrimeiraPreEtiqueta, leituras / 2 + 8, 1001);
        InserePreEtiquetas(base, kPoolPesoBaixo, 1000, 1001);
    }
    planta.PortaImpressora(planta.Caminho(QStringLiteral("etiquetas.zpl")));
    const quint16 porta = PortaLivre();
    HostTorfresma host(QStringLiteral(ERP_HOST), planta, porta);
    FornecedorTorfresma fornecedor;
    if (!host.Rodando() || !fornecedor.Conecta(porta, 60000)) {
        std::fprintf(stderr, "the console did not listen on port %u\n", unsigned(porta));
        return 1;
    }
    // Our own connection, to date the log's rows back.
    planta.Reabre();

    std::printf("erp-host on the \"Torfresma\" line 1 of the demo plant, labels to a file port: "
                "%d readings back to back, half registered, half refused (ERROR_0004, 0008, "
                "0005, 0026); warm-up %d readings; %s\n",
                leituras, aquecimento,
                diaInteiro ? "the day's readings stay in the console's grid"
                           : "the log dated back a day every 1,000 readings");
    std::printf("%10s %10s %10s %12s\n", "readings", "VmRSS MB", "seconds", "readings/s");
    std::fflush(stdout);

    int registradas = 0, erradas = 0;
    qint64 base = -1, maxima = 0, ultima = 0;
    std::vector<qint64> depoisDoAquecimento;
    QElapsedTimer relogio, trecho;
    relogio.start();
    trecho.start();
    std::signal(SIGINT, Parar);
    std::signal(SIGTERM, Parar);
    int feitas = 0;
    for (int i = 0; i < leituras && !parar; ++i) {
        const Leitura l = Proxima(i, registradas);
        const QString resposta = fornecedor.Envia(l.texto, l.resposta);
        if (resposta != l.resposta && ++erradas <= 5)
            std::fprintf(stderr, "reading %d \"%s\" answered \"%s\", expected \"%s\"\n", i,
                         qPrintable(l.texto), qPrintable(resposta), qPrintable(l.resposta));
        if (!fornecedor.Conectado() || !host.Rodando()) {
            if (parar) // Ctrl-C reached erp-host too
                break;
            std::fprintf(stderr, "the console went away after %d readings\n", i + 1);
            return 1;
        }
        feitas = i + 1;
        if (!diaInteiro && feitas % kDiaACada == 0)
            planta.Exec(QStringLiteral("update korva_pcp.producao_automatica set data_criacao = "
                                       "data_criacao - 1 where data_criacao >= trunc(sysdate)"));
        if (feitas % amostraACada == 0) {
            ultima = MemoriaResidenteKb(host.Pid());
            if (feitas == aquecimento)
                base = ultima;
            if (feitas > aquecimento) {
                depoisDoAquecimento.push_back(ultima);
                maxima = std::max(maxima, ultima);
            }
            if (feitas % (amostraACada * 5) == 0 || feitas == aquecimento) {
                std::printf("%10d %10.1f %10.0f %12.1f%s\n", feitas, Mb(ultima),
                            double(relogio.elapsed()) / 1000,
                            amostraACada * 5 * 1000.0 /
                                double(std::max<qint64>(1, trecho.elapsed())),
                            feitas == aquecimento ? "  (end of warm-up)" : "");
                std::fflush(stdout);
                trecho.restart();
            }
        }
    }
    const double segundos = double(relogio.elapsed()) / 1000;
    const bool limpo = host.Encerra();
    const int caixas = planta
                           .Valor(QStringLiteral("select count(*) from korva_pcp.lote_entrada "
                                                 "where id_lote_entrada <> 900"))
                           .toInt();

    // The trend after the warm-up: least squares over the samples, per 10,000 readings.
    double inclinacao = 0;
    if (depoisDoAquecimento.size() > 1) {
        const double n = double(depoisDoAquecimento.size());
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t k = 0; k < depoisDoAquecimento.size(); ++k) {
            const double x = double(k), y = double(depoisDoAquecimento[k]);
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        inclinacao = (n * sxy - sx * sy) / (n * sxx - sx * sx) * (10000.0 / amostraACada);
    }
    if (base < 0) {
        std::printf("stopped during the warm-up, after %d readings\n", feitas);
        return 1;
    }
    const double crescimento = Mb(ultima - base), pico = Mb(maxima - base);
    if (feitas < leituras)
        std::printf("stopped after %d of %d readings\n", feitas, leituras);
    std::printf("%d readings in %.0f s (%.1f readings/s); boxes registered %d of %d; wrong or "
                "missing answers %d; clean end %s\n",
                feitas, segundos, feitas / segundos, caixas, registradas, erradas,
                limpo ? "yes" : "NO");
    std::printf("VmRSS after the warm-up %.1f MB, at the end %.1f MB, highest %.1f MB\n", Mb(base),
                Mb(ultima), Mb(maxima));
    std::printf("growth after the warm-up: %.2f MB at the end, %.2f MB at the highest; trend "
                "%.1f kB per 10,000 readings\n",
                crescimento, pico, inclinacao);
    const bool met = std::max(crescimento, pico) < 5;
    std::printf("target growth under 5 MB: %s\n", met ? "met" : "NOT met");
    return erradas || caixas != registradas || !limpo ? 1 : 0;
}
