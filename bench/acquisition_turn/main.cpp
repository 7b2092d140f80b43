// Registered boxes per second through the whole acquisition turn on the demo plant: a reading
// text in, the checks and order lookup, the lot step, the box row and its success row in the
// production log, and the box's label printed to a file port. Two runs:
// product 1234 for a destination without lots, and product 4001 for a destination with
// separation lots of 500 kg (no sampling, so every box is registered). Then the same readings
// step by step, timing each stage of the turn, and the label step (request, print to a file port,
// wait) that follows it. Targets: a turn's database work stays under 10 % of a one-second box
// interval (100 ms); the label step adds under 50 ms to a turn.
//
// Run: build/bench/acquisition_turn/bench_acquisition_turn [boxes per run, default 1000]

#include "acquisition_stages.h"
#include "demo_plant.h"
#include "statistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int contagem(const QString& sql) {
    db::Query q;
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0).AsInteger();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int caixas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    PlantaDemo planta;
    planta.ParaMuitasCaixas();
    int resultado = 0;
    {
        db::Database base(QStringLiteral("Data_Base"));
        base.AdoptHandle(planta.Handle());
        // The test workstation prints its labels to a file.
        EstacaoDeTeste(planta.Caminho(QStringLiteral("etiquetas.zpl")));
        InserePreEtiquetas(base, 300000, 2 * caixas, 1001);
        InserePreEtiquetas(base, 400000, 2 * caixas, 1004);

        std::printf("acquisition turn on the demo plant, line 1, %d boxes per run\n", caixas);
        struct Cenario {
            const char* nome;
            qint64 produto;
            int primeiraPreEtiqueta;
            double kg;
        } const cenarios[] = {
            {"product 1234, destination without lots", 1234, 300000, 20.34},
            {"product 4001, separation lots of 500 kg", 4001, 400000, 25.8},
        };
        for (const Cenario& c : cenarios) {
            const int antes =
                contagem(QStringLiteral("select count(*) from korva_pcp.lote_entrada"));
            AquisicaoDeTeste aquisicao(1);
            for (int i = 0; i < caixas; ++i)
                aquisicao.Le(TextoDeLeitura(c.produto, c.primeiraPreEtiqueta + i, c.kg));
            QElapsedTimer relogio;
            relogio.start();
            NumaThreadDeTrabalho([&] { aquisicao.Processa(); });
            const double segundos = double(relogio.nsecsElapsed()) / 1e9;
            const int registradas =
                contagem(QStringLiteral("select count(*) from korva_pcp.lote_entrada")) - antes;
            std::printf("%s\n", c.nome);
            std::printf(
                "  whole turn with labels: %6.1f registered boxes/s  (%d of %d registered)\n",
                registradas / segundos, registradas, caixas);
            if (registradas != caixas)
                resultado = 1;

            QStringList leituras;
            for (int i = 0; i < caixas; ++i)
                leituras << TextoDeLeitura(c.produto, c.primeiraPreEtiqueta + caixas + i, c.kg);
            Etapas etapas;
            NumaThreadDeTrabalho([&] { MedeEtapas(aquisicao, leituras, etapas); });
            std::printf("  per stage (ms):          mean     p99\n");
            std::printf("    checks and order  %9.2f %7.2f\n", media(etapas.verificacao),
                        percentil(etapas.verificacao, 0.99));
            std::printf("    lot               %9.2f %7.2f\n", media(etapas.lote),
                        percentil(etapas.lote, 0.99));
            std::printf("    registration      %9.2f %7.2f\n", media(etapas.registro),
                        percentil(etapas.registro, 0.99));
            std::printf("    production log    %9.2f %7.2f\n", media(etapas.log),
                        percentil(etapas.log, 0.99));
            const double p99 = percentil(etapas.total, 0.99);
            std::printf("    turn's database work %6.2f %7.2f  (target: under 100 ms, %.1f %% of "
                        "a one-second interval at p99)\n",
                        media(etapas.total), p99, p99 / 10);
            std::printf("    label step        %9.2f %7.2f  (request, print to a file port, wait; "
                        "target: under 50 ms)\n",
                        media(etapas.etiqueta), percentil(etapas.etiqueta, 0.99));
            std::vector<double> comEtiqueta(etapas.total);
            for (size_t i = 0; i < comEtiqueta.size(); ++i)
                comEtiqueta[i] += etapas.etiqueta[i];
            std::printf("    turn with its label  %6.2f %7.2f\n", media(comEtiqueta),
                        percentil(comEtiqueta, 0.99));
            // The lot step reads the day's pre-labels in lots of the order and product in full.
            std::printf("    (pre-labels of the product in today's lots at the end: %d)\n",
                        contagem(QStringLiteral("select count(*) from korva_pcp.pre_etiqueta "
                                                "where id_lote_separacao is not null and "
                                                "sequencial_produto = %1")
                                     .arg(c.produto == 1234 ? 1001 : 1004)));
        }
    }
    return resultado;
}
