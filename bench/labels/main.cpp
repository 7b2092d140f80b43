// Labels per second through the ZPL template engine on the demo plant's box layout (layout 1,
// 203 dpi): the layout's query run with a box's parameters, the template filled and the label
// sent to a file port, then to a network label printer (a `tcp://` listener on the loopback
// address that reads every job). The acquisition turn with and without its label step is
// measured by bench_acquisition_turn.
//
// Run: build/bench/labels/bench_labels [labels per port, default 2000]

#include "db/datetime.h"
#include "demo_plant.h"
#include "label_printer_listener.h"
#include "labels/label_thread.h"
#include "labels/zpl_engine.h"
#include "statistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString sqlDoLayout(double idLayout) {
    db::Query q;
    q.SetSQL(QStringLiteral("select sql from korva_ven.layout_exp where id_layout_exp = :id"));
    q.ParamByName(QStringLiteral("id")).SetAsFloat(idLayout);
    q.Open();
    return q.Fields(0).AsString();
}

// A box of product 1234 of the demo plant, as the acquisition asks for its label.
TEtiqueta caixaDemo(int numero) {
    TEtiqueta e;
    e.sequencialProduto = 1001;
    e.codigoProduto = QStringLiteral("1234");
    e.qtdPC = 12;
    e.pesoLiquido = 20.34L;
    e.pesoBruto = 21.14L;
    e.taraCaixa = 0.8L;
    e.tara = 0.8L;
    e.dataProducao = db::toDateTimeNumber(QDate::currentDate());
    e.dataValidade = e.dataProducao + 365;
    e.dataImpressa = e.dataProducao;
    e.numeroCaixa = QString::number(numero).rightJustified(8, QLatin1Char('0'));
    e.idLinhaProducao = 1;
    e.idIdioma = 1;
    e.idLayoutImpressao = 1;
    return e;
}

struct Medida {
    double porSegundo = 0, media = 0, p99 = 0;
};

template <class Envio> Medida mede(int etiquetas, const QString& sql, Envio envia) {
    std::vector<double> tempos;
    tempos.reserve(size_t(etiquetas));
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < etiquetas; ++i) {
        TParametrosEtiquetaList parametros;
        TGeraEtiquetaTesteira::MontaParametros(caixaDemo(i + 1), sql, 0, parametros);
        QElapsedTimer relogio;
        relogio.start();
        envia(parametros);
        tempos.push_back(double(relogio.nsecsElapsed()) / 1e6);
    }
    const double segundos = double(total.nsecsElapsed()) / 1e9;
    Medida m;
    m.porSegundo = etiquetas / segundos;
    m.media = media(tempos);
    m.p99 = percentil(tempos, 0.99);
    return m;
}

void mostra(const char* porta, const Medida& m) {
    std::printf("  %-34s %8.1f labels/s   mean %6.2f ms   p99 %6.2f ms\n", porta, m.porSegundo,
                m.media, m.p99);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int etiquetas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    PlantaDemo planta;
    int resultado = 0;
    {
        db::Database base(QStringLiteral("Data_Base"));
        base.AdoptHandle(planta.Handle());
        const QString sql = sqlDoLayout(1);
        std::printf("labels through the ZPL template engine, demo layout 1 at 203 dpi, %d labels "
                    "per port\n",
                    etiquetas);

        const QString arquivo = planta.Caminho(QStringLiteral("etiquetas.zpl"));
        mostra("file port", mede(etiquetas, sql, [&](const TParametrosEtiquetaList& p) {
                   ImprimeEtiquetaZPL(p, arquivo, QString(), 1, QStringLiteral("1"));
               }));
        QFile gravado(arquivo);
        if (!gravado.open(QIODevice::ReadOnly) || gravado.size() == 0)
            resultado = 1;

        LabelPrinterListener impressora;
        mostra("tcp:// label printer (loopback)",
               mede(etiquetas, sql, [&](const TParametrosEtiquetaList& p) {
                   ImprimeEtiquetaZPL(p, impressora.url(), QString(), 1, QStringLiteral("1"));
               }));
        const QList<QByteArray> trabalhos = impressora.WaitForJobs(etiquetas);
        std::printf("  (jobs received by the label printer: %lld of %d)\n",
                    static_cast<long long>(trabalhos.size()), etiquetas);
        if (trabalhos.size() != etiquetas)
            resultado = 1;
    }
    return resultado;
}
