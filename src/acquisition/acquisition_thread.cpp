#include "acquisition_thread.h"

#include "common/exception_guard.h"

TThreadLeitura::TThreadLeitura(std::shared_ptr<EstadoExecucao> estado, ConsoleDaLinha& console)
    : Console(console), estado_(std::move(estado)) {
    setObjectName(QStringLiteral("ThreadLeitura"));
}

TThreadLeitura::~TThreadLeitura() {
    // Released only after its end; a thread still running here would outlive its object.
    Terminate();
    wait();
}

void TThreadLeitura::Terminate() {
    terminado_ = true;
    requestInterruption();
    estado_->Buffers.Acorda();
}

void TThreadLeitura::run() {
    guarded([this] { Execute(); });
}
