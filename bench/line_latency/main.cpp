// Reading to answer on a "Torfresma" line end to end: erp-host runs the console on a fresh demo
// plant, started on line 1, printing its labels to a file port; this program is the supplier's
// equipment, a client on the loopback address that sends readings of real pre-labels back to
// back (the next one as soon as the answer came) and times each reading to its answer. Every
// reading is of product 1234 (order 6001, destination without separation lots, so the lot stage
// does not grow with the day's boxes) and is registered.
// Then, in the same run, the same readings' turn with the database work alone, in process on a
// second fresh demo plant set up the same way (checks and order lookup, lot, box registration,
// production log; bench_acquisition_turn's stages), and the turn with its label step. The ratio
// shows what the acquisition thread, the sockets, the label and the console (its grid refreshed
// after every reading, with the day's readings) add to the database work.
// Targets: p99 under 100 ms; at least 50 readings per second per console.
//
// Run: build/bench/line_latency/bench_line_latency [readings, default 2000]

#include "acquisition_stages.h"
#include "demo_plant.h"
#include "statistics.h"
#include "torfresma_supplier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kAquecimento = 20; // readings before the measure, in both runs
constexpr int kPrimeiraPreEtiqueta = 300000;
constexpr double kPeso = 20.34;

QString Leitura(int i) {
    return TextoDeLeitura(1234, kPrimeiraPreEtiqueta + i, kPeso);
}

// A fresh demo plant for many boxes of product 1234 on line 1, with the pre-labels of the run.
void PreparaPlanta(PlantaDemo& planta, int preEtiquetas) {
    planta.ParaMuitasCaixas();
    db::Database base(QStringLiteral("Data_Base"));
    base.AdoptHandle(planta.Handle());
    InserePreEtiquetas(base, kPrimeiraPreEtiqueta, preEtiquetas, 1001);
}

std::vector<double> Fatia(const std::vector<double>& v, size_t de, size_t ate) {
    return std::vector<double>(v.begin() + std::ptrdiff_t(de), v.begin() + std::ptrdiff_t(ate));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int leituras = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const QString ok = QStringLiteral("200: Transação OK");
    std::printf("\"Torfresma\" line 1 of the demo plant, labels to a file port, %d readings of "
                "product 1234 back to back (after %d not measured)\n",
                leituras, kAquecimento);
    int resultado = 0;

    // End to end.
    std::vector<double> latencias;
    double porSegundo = 0;
    {
        PlantaDemo planta;
        PreparaPlanta(planta, kAquecimento + leituras);
        planta.PortaImpressora(planta.Caminho(QStringLiteral("etiquetas.zpl")));
        const quint16 porta = PortaLivre();
        HostTorfresma host(QStringLiteral(ERP_HOST), planta, porta);
        FornecedorTorfresma fornecedor;
        if (!host.Rodando() || !fornecedor.Conecta(porta, 60000)) {
            std::fprintf(stderr, "the console did not listen on port %u\n", unsigned(porta));
            return 1;
        }
        int erradas = 0;
        const auto envia = [&](int i) {
            const QString resposta = fornecedor.Envia(Leitura(i), ok);
            if (resposta != ok && ++erradas <= 5)
                std::fprintf(stderr, "reading %s answered \"%s\"\n", qPrintable(Leitura(i)),
                             qPrintable(resposta));
        };
        for (int i = 0; i < kAquecimento; ++i)
            envia(i);
        latencias.reserve(size_t(leituras));
        QElapsedTimer total, relogio;
        total.start();
        for (int i = kAquecimento; i < kAquecimento + leituras; ++i) {
            relogio.start();
            envia(i);
            latencias.push_back(double(relogio.nsecsElapsed()) / 1e6);
        }
        porSegundo = leituras / (double(total.nsecsElapsed()) / 1e9);
        const bool limpo = host.Encerra();
        planta.Reabre();
        const int caixas = planta
                               .Valor(QStringLiteral("select count(*) from korva_pcp.lote_entrada "
                                                     "where id_lote_entrada <> 900"))
                               .toInt();
        const QFile etiquetas(planta.Caminho(QStringLiteral("etiquetas.zpl")));
        std::printf("end to end (erp-host, reading -> answer on the supplier's socket):\n");
        std::printf("  latency ms: p50 %.2f  p99 %.2f  max %.2f  mean %.2f\n",
                    percentil(latencias, 0.5), percentil(latencias, 0.99),
                    *std::max_element(latencias.begin(), latencias.end()), media(latencias));
        const size_t decimo = latencias.size() / 10;
        std::printf("  p50 of the first tenth %.2f ms, of the last tenth %.2f ms (the console's "
                    "grid holds the day's readings: %d at the end)\n",
                    percentil(Fatia(latencias, 0, decimo), 0.5),
                    percentil(Fatia(latencias, latencias.size() - decimo, latencias.size()), 0.5),
                    kAquecimento + leituras);
        std::printf("  sustained: %.1f readings/s\n", porSegundo);
        std::printf("  boxes registered %d of %d, wrong or missing answers %d, label file %s, "
                    "clean end %s\n",
                    caixas, kAquecimento + leituras, erradas,
                    etiquetas.size() > 0 ? "written" : "EMPTY", limpo ? "yes" : "NO");
        if (erradas || caixas != kAquecimento + leituras || !limpo || etiquetas.size() == 0)
            resultado = 1;
    }

    // The same readings' turn in process: database work alone, then with its label step.
    Etapas etapas;
    {
        PlantaDemo planta;
        PreparaPlanta(planta, kAquecimento + leituras);
        db::Database base(QStringLiteral("Data_Base"));
        base.AdoptHandle(planta.Handle());
        EstacaoDeTeste(planta.Caminho(QStringLiteral("etiquetas.zpl")));
        QStringList aquecimento, medidas;
        for (int i = 0; i < kAquecimento; ++i)
            aquecimento << Leitura(i);
        for (int i = kAquecimento; i < kAquecimento + leituras; ++i)
            medidas << Leitura(i);
        AquisicaoDeTeste aquisicao(1);
        Etapas descartadas;
        NumaThreadDeTrabalho([&] {
            MedeEtapas(aquisicao, aquecimento, descartadas);
            MedeEtapas(aquisicao, medidas, etapas);
        });
    }
    std::vector<double> comEtiqueta(etapas.total);
    for (size_t i = 0; i < comEtiqueta.size(); ++i)
        comEtiqueta[i] += etapas.etiqueta[i];
    const double banco50 = percentil(etapas.total, 0.5), banco99 = percentil(etapas.total, 0.99);
    const double bancoPorSegundo = 1000 / media(etapas.total);
    std::printf("the same readings in process:\n");
    std::printf("  database work alone  ms: p50 %.2f  p99 %.2f  mean %.2f  (%.1f turns/s)\n",
                banco50, banco99, media(etapas.total), bancoPorSegundo);
    std::printf("  with its label step  ms: p50 %.2f  p99 %.2f  mean %.2f  (%.1f turns/s)\n",
                percentil(comEtiqueta, 0.5), percentil(comEtiqueta, 0.99), media(comEtiqueta),
                1000 / media(comEtiqueta));

    const double p50 = percentil(latencias, 0.5), p99 = percentil(latencias, 0.99);
    std::printf("ratio end to end / database work alone: p50 %.2f  p99 %.2f  throughput %.2f\n",
                p50 / banco50, p99 / banco99, bancoPorSegundo / porSegundo);
    std::printf("target p99 under 100 ms: %.2f ms %s\n", p99, p99 < 100 ? "(met)" : "(NOT met)");
    std::printf("target at least 50 readings/s per console: %.1f %s\n", porSegundo,
                porSegundo >= 50 ? "(met)" : "(NOT met)");
    return resultado;
}
