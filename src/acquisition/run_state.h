#pragma once

#include "db/lock_order.h"
#include "db/query.h"
#include "peripherals/reception_buffers.h"

#include <QString>
#include <atomic>
#include <mutex>

// The lock of the console data sets that the acquisition thread uses directly; first in the
// library's lock order (db/lock_order.h).
using SecaoDadosMutex = OrderedMutex<std::recursive_mutex, LockRank::SecaoDados>;

// What a console shares with the acquisition threads of its runs. The console creates it and
// each thread holds it too (std::shared_ptr), so nothing a thread still uses goes away with the
// console's window. The console's members of the same names refer to these.
//
// Safe to use from any thread: the flags are atomic, the reception buffers have their own lock,
// the workstation text a small lock of its own, and the four data sets are used only while
// holding SecaoDados (whoever reads, reopens or moves them).
class EstadoExecucao {
public:
    EstadoExecucao() = default;
    EstadoExecucao(const EstadoExecucao&) = delete;
    EstadoExecucao& operator=(const EstadoExecucao&) = delete;

    // The current run ended or must end because of an error (set by the thread).
    std::atomic<bool> vErroThread{false};
    // Restart after an error was requested (the console's restart check box when the run
    // started, or when it failed).
    std::atomic<bool> vReiniciaThread{false};
    // The restart check box as it is now (kept by the console).
    std::atomic<bool> cbReiniciaThreadMarcado{false};
    // The texts the console's receive handlers store, and vControleValor.
    BuffersRecepcao Buffers;
    // The plant's inspection number (0 when none).
    std::atomic<qint32> codigoSIF{0};

    SecaoDadosMutex SecaoDados;
    db::Query Q_Empresa;            // the selectable lines; its current row is the selected line
    db::Query Q_Parametros;         // the plant's parameters
    db::Query Q_ParametrosProducao; // the station's production parameters
    db::Query Q_Processo;           // the processes of the selected line

    // The workstation's name as the console shows it.
    QString TextoEstacao() const {
        std::lock_guard lock(estacaoMutex_);
        return estacao_;
    }
    void DefineTextoEstacao(const QString& texto) {
        std::lock_guard lock(estacaoMutex_);
        estacao_ = texto;
    }

private:
    mutable std::mutex estacaoMutex_;
    QString estacao_;
};
