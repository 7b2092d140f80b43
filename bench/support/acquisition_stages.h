#pragma once

// The acquisition turn's success path step by step, in process, timing each stage: the
// database work of a turn without the line, the console's window or the answer, and the label
// step that follows it.

#include "acquisition_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// Milliseconds per reading.
struct Etapas {
    std::vector<double> verificacao, lote, registro, log, total, etiqueta;
};

// Runs `trabalho` on a thread of its own, as the acquisition thread runs its turns, while the
// main thread serves the label thread's synchronised calls.
template <class Trabalho> void NumaThreadDeTrabalho(Trabalho trabalho) {
    QEventLoop laco;
    std::thread t([&] {
        trabalho();
        QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
    });
    laco.exec();
    t.join();
}

// The turn's success path as Turno runs it, for every reading (each must be registered: a
// refused one ends the program): checks and order lookup, lot, box registration and the
// production log's row (`total`, the turn's database work), then the box's label (`etiqueta`;
// left out, and `etiqueta` left empty, when `comEtiqueta` is false: the database work back to
// back). Call it through NumaThreadDeTrabalho.
inline void MedeEtapas(AquisicaoDeTeste& aquisicao, const QStringList& leituras, Etapas& etapas,
                       bool comEtiqueta = true) {
    TThreadLeitura& t = aquisicao.Thread();
    QElapsedTimer relogio;
    for (const QString& leitura : leituras) {
        aquisicao.Le(leitura);
        t.LimpaLeitura();
        t.FRetorno = t.LeituraEsteira();
        relogio.start();
        t.VerificaLeitura();
        const qint64 a = relogio.nsecsElapsed();
        if (t.vERRO.isEmpty())
            t.SeparaLote();
        const qint64 b = relogio.nsecsElapsed();
        if (!t.vERRO.isEmpty()) {
            std::fprintf(stderr, "leitura recusada: %s\n", qPrintable(t.vERRO));
            std::exit(1);
        }
        t.RegistraCaixa();
        const qint64 c = relogio.nsecsElapsed();
        t.GravaLinhaSucesso();
        const qint64 d = relogio.nsecsElapsed();
        etapas.verificacao.push_back(double(a) / 1e6);
        etapas.lote.push_back(double(b - a) / 1e6);
        etapas.registro.push_back(double(c - b) / 1e6);
        etapas.log.push_back(double(d - c) / 1e6);
        etapas.total.push_back(double(d) / 1e6);
        if (!comEtiqueta)
            continue;
        t.SolicitaEtiquetaDaCaixa();
        etapas.etiqueta.push_back(double(relogio.nsecsElapsed() - d) / 1e6);
    }
}

// The in-process acquisition's workstation: the demo's DEMO-ESTACAO renamed to the
// ESTACAO-TESTE AquisicaoDeTeste runs at, printing its labels to `porta`. On the plant reached
// as "Data_Base".
inline void EstacaoDeTeste(const QString& porta) {
    db::Query q;
    q.SetSQL(QStringLiteral("update korva_pcp.parametro_balanca set estacao = 'ESTACAO-TESTE', "
                            "porta_impressora_1 = :porta where id_parametro_balanca = 1"));
    q.ParamByName(QStringLiteral("porta")).SetAsString(porta);
    q.ExecSQL();
}
