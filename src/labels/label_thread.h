#pragma once

#include "label_parameters.h"
#include "label_record.h"
#include "traced_origin.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// What the requester of a label request keeps: the terminate request it may make and the end of
// the request, which the label thread signals as its very last action. It belongs to the
// requester (shared with the thread), so it stays valid after the thread has gone.
class PedidoEtiqueta {
public:
    // Asks the thread to stop before its next label (the label in progress is finished).
    void Terminate() { terminar_.store(true); }
    bool TerminoPedido() const { return terminar_.load(); }

    // True once the request has ended, for any reason.
    bool processoTerminado() const {
        std::lock_guard lock(mutex_);
        return terminado_;
    }
    // Blocks until the request has ended.
    void AguardaTermino() {
        std::unique_lock lock(mutex_);
        fim_.wait(lock, [this] { return terminado_; });
    }
    // Blocks until the request has ended or `tempo` has passed; true when it has ended.
    bool AguardaTermino(std::chrono::milliseconds tempo) {
        std::unique_lock lock(mutex_);
        return fim_.wait_for(lock, tempo, [this] { return terminado_; });
    }

    // The label thread's side.
    void MarcaTerminado() {
        std::lock_guard lock(mutex_);
        terminado_ = true;
        fim_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable fim_;
    bool terminado_ = false;
    std::atomic<bool> terminar_{false};
};

// Waits for the end of a request. On the main thread the events go on being processed (every
// 10 ms), so that the request's synchronised calls can run; elsewhere it blocks.
void AguardaPedidoEtiqueta(PedidoEtiqueta& pedido);

// The label thread of one request: it numbers, prints and counts `qtdEtiquetas` labels one after
// another, refreshing the console's controls through synchronised calls on the main thread, and
// frees itself when done. Requests that print without the spooler hold the library-wide print
// lock for their whole duration, so they run one at a time.
//
// This build serves the requests of the acquisition and of the error labels, and checks labels
// against the order, product, lot and raw material (validaTesteira): box rows (geraLoteEntrada),
// slaughter lots (atualizaLoteAbate) and shelves (atualizaPrateleira) are not in it, and a
// request that asks for them ends without a label; record (old-kind) layouts are reported to
// the operator as not printable.
class TGeraEtiquetaTesteira {
public:
    // Starts a request on a new thread at once; the thread keeps its own copy of `etq`. The
    // returned request tells when it has ended. Throws only when the thread cannot be started.
    static std::shared_ptr<PedidoEtiqueta> CriarEtq(const TEtiqueta& etq, bool etqInterna = false);

    TGeraEtiquetaTesteira(const TGeraEtiquetaTesteira&) = delete;
    TGeraEtiquetaTesteira& operator=(const TGeraEtiquetaTesteira&) = delete;

    // Builds the label query's parameters of a ZPL layout for the record: every known parameter
    // that `sqlLayout` uses, in the order of the parameter table, then the additional
    // parameters of internal labels. `quantidadeEtiquetasInternas` is the internal-label count.
    static void MontaParametros(const TEtiqueta& etiqueta, const QString& sqlLayout,
                                int quantidadeEtiquetasInternas, TParametrosEtiquetaList& lista);

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna,
                          std::shared_ptr<PedidoEtiqueta> pedido);

    void Execute();
    void PreparaExecucao();
    QString GeraNumeroCaixa();
    // The label-time checks (label_checks.cpp): each failure clears validouEtq and tells the
    // operator why.
    void ValidaEtiqueta();
    TRastreioOrigem BuscaRastreioOrigem(double idRastreioOrigem);
    bool ImprimeEtiqueta(bool secundaria);
    bool ImprimeEtiquetaLayoutZpl(double idLayout, const QString& sqlLayout);

    // Synchronised calls: they run on the main thread while this thread waits.
    void MostraMensagemSincronizada();
    void IniciaStatusImpressao();
    void IniciaBarraProgressao();
    void AvancaBarraProgressao();
    void AtualizaStatusImpressao();
    void AtualizaConsultas();
    void MostraConfirmaPesagem();
    void OcultaConfirmaPesagem();
    // Sets the message, its font size and the error sound, and shows it.
    void Mensagem(const QString& texto, int tamanhoFonte = 20, bool somErro = true);

    bool validouEtq = false;
    bool etiquetaImpressa = false;
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    int quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    QString dataBaseNameThread;
    std::shared_ptr<PedidoEtiqueta> pedido_;
};
