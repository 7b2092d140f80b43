#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

// The texts the console's receive handlers store on the main thread for the acquisition thread:
// one lock for all of them, so that a reader always sees whole texts and can compare and clear
// them in one step, and a condition variable so that a waiting thread blocks until something is
// stored (or it is woken to stop) instead of polling.
class BuffersRecepcao {
public:
    enum Buffer {
        vRetornoComPortLeitor,         // last barcode reader packet (trimmed)
        vRetornoComPortBalanca,        // last serial scale packet (trimmed)
        vRetornossClientBalanca,       // network scale text received and not yet taken
        vRetornossClientAutomatizacao, // last text of the supplier's server
        vRetornossServerAutomatizacao, // last text of the supplier's client
        vControleValor,                // last supplier text already processed
        QuantidadeBuffers
    };

    // Texts kept for a buffer that accumulates (the network scale's): the newest part.
    static constexpr qsizetype TamanhoMaximoAcumulado = 4096;

    using Relogio = std::chrono::steady_clock;

    QString Texto(Buffer b) const;
    // Replaces the text.
    void Define(Buffer b, const QString& texto);
    void Limpa(Buffer b) { Define(b, QString()); }
    // Appends to the text, keeping at most its newest TamanhoMaximoAcumulado characters.
    void Acrescenta(Buffer b, const QString& texto);
    // The text, leaving the buffer empty.
    QString Retira(Buffer b);

    // A number that changes whenever a text is stored or Acorda is called.
    quint64 Versao() const;
    // Blocks until Versao() differs from `versao` or the deadline passes; returns Versao().
    quint64 AguardaAlteracao(quint64 versao, Relogio::time_point limite) const;
    // Wakes every waiting thread (a stop request).
    void Acorda();

    // Runs `f(textos)` under the lock, with the array of every buffer's text, for reads and
    // changes that must be made in one step; waiters are woken afterwards.
    template <class F> auto ComBloqueio(F f) {
        struct Notifica {
            BuffersRecepcao* b;
            ~Notifica() { b->alterado_.notify_all(); }
        } notifica{this};
        std::lock_guard lock(mutex_);
        ++versao_;
        return f(textos_);
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable alterado_;
    std::array<QString, QuantidadeBuffers> textos_;
    quint64 versao_ = 0;
};
