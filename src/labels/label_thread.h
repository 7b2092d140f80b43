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
// Around each label it checks the label when asked (validaTesteira: the order, product, lot,
// quantities, weights, traceable raw material, dates, yield and returns; label_checks.cpp),
// registers the box when asked (geraLoteEntrada: the box row and its follow-up rows;
// atualizaLoteAbate: the slaughter lots' pieces; atualizaPrateleira: a shelf position) and undoes
// the box when the label cannot be printed. Layouts are ZPL templates (zpl_engine.h) or record
// layouts (record_layout.cpp), which print through a work file.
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

    // Ends the request without a further message (the operator was told why).
    struct AbortoSilencioso {};

    // Record layouts (record_layout.cpp): the label from the layout row (ID_LAYOUT_EXP,
    // DESCRICAO, SQL, ATIVO); true when printed.
    bool ImprimeEtiquetaRegistros(db::Query& layout);
    // Appends the select-list expression of the current row of `campos` to `lista`.
    void MontaCampoLayout(db::Query& campos, db::Query& dados, QString& lista);
    // True when the work file was not printed.
    bool ImprimeArquivoPorta(const QString& arquivo, const QString& porta);
    // 0 when the work file became a spooler job, otherwise the system's error code.
    int ImprimeArquivoSpool(const QString& arquivo, const QString& impressora);
    void MarcaRegistroAbate();

    // Box registration and undo (box_registration.cpp).
    void InsereLoteEntrada();
    void GravaLoteAbate();
    bool AlocaPrateleira();
    void CancelaLoteEntrada(const QString& motivo);
    // A second copy: the box marked (segunda_via 1) and the copy recorded with its reason.
    void RegistraSegundaVia();
    void MarcaSegundaVia(int valor);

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
    bool Impressaodll = false; // direct mode of the current record-layout label
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    int quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    QString dataBaseNameThread;
    bool caixaCancelada = false; // the current label's box has been undone
    std::shared_ptr<PedidoEtiqueta> pedido_;
};
