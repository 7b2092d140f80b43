#pragma once

#include "console_interface.h"
#include "run_state.h"

#include <QThread>
#include <atomic>
#include <memory>

// The acquisition thread of one console run: built suspended on the main thread by the console's
// start action, started by the console, ended by a terminate request (stop, F10, the restart
// timer, closing the console) or by a failure of its body. It runs its body once; a new run is a
// new object.
//
// Its end: the console's end handler runs queued on the main thread (connected to `finished`),
// then the object is released (deleteLater). The console lets its window go only after the end
// of its thread, so the console interface stays valid while the body runs; the run state is
// shared, so it outlives both.
class TThreadLeitura : public QThread {
    Q_OBJECT

public:
    TThreadLeitura(std::shared_ptr<EstadoExecucao> estado, ConsoleDaLinha& console);
    ~TThreadLeitura() override;

    // Asks the thread to terminate: noted at once, and every wait of the thread on the reception
    // buffers is woken so that a waiting turn returns at once. A turn that is processing a
    // reading finishes it first. Any thread may ask.
    void Terminate();
    // True once termination was asked.
    bool Terminated() const { return terminado_.load(); }

    // Closes the line's connections; called on the main thread by the console's stop.
    virtual void DesconectarThread() {}

    const std::shared_ptr<EstadoExecucao>& Estado() const { return estado_; }

protected:
    // The thread's body. An exception that leaves it is handed to the library's exception
    // handler; the thread then ends as after a normal end.
    virtual void Execute() = 0;

    ConsoleDaLinha& Console;

private:
    void run() final;

    std::shared_ptr<EstadoExecucao> estado_;
    std::atomic<bool> terminado_{false};
};
