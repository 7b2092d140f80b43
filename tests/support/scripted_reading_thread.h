#pragma once

#include "acquisition/acquisition_thread.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// An acquisition thread whose body only waits on the console's reception buffers, the way a
// reading waits for the line, until it is asked to terminate; tests script how it ends. After the
// request it still "finishes its reading": it waits `terminoDaLeitura`, then uses the run state
// and the console, so a console or run state released too early shows under the sanitizers.
class LeituraRoteirizada : public TThreadLeitura {
public:
    LeituraRoteirizada(std::shared_ptr<EstadoExecucao> estado, ConsoleDaLinha& console)
        : TThreadLeitura(std::move(estado), console) {}

    // Ends the body as a failed run does: vErroThread set; with `terminaAoFalhar` the body asks
    // for its own termination at its end, as the reading cycle's end does.
    std::atomic<bool> falhar{false};
    bool terminaAoFalhar = true;
    std::chrono::milliseconds terminoDaLeitura{0};

    // Counts the stop's DesconectarThread calls; shared so that it can be read after the thread
    // object is gone.
    std::shared_ptr<std::atomic<int>> desconexoes = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> aguardando{false};

    void DesconectarThread() override { ++*desconexoes; }

protected:
    void Execute() override {
        BuffersRecepcao& buffers = Estado()->Buffers;
        quint64 versao = buffers.Versao();
        aguardando = true;
        while (!Terminated() && !falhar) {
            versao = buffers.AguardaAlteracao(versao, BuffersRecepcao::Relogio::now() +
                                                          std::chrono::seconds(30));
        }
        aguardando = false;
        if (falhar) {
            Estado()->vErroThread = true;
            Console.Monitoragem(QStringLiteral("falha da leitura"));
            if (terminaAoFalhar)
                Terminate();
            return;
        }
        std::this_thread::sleep_for(terminoDaLeitura);
        buffers.Limpa(BuffersRecepcao::vControleValor);
        Console.Monitoragem(QStringLiteral("leitura concluída"));
        Console.MostraSituacao("Parado");
    }
};
