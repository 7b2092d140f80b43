// The acquisition cycle: the thread's body, one turn per box that passes the reading station.

#include "acquisition_thread.h"
#include "common/exception_guard.h"
#include "line_kinds.h"
#include "peripherals/packet_splitter.h"
#include "peripherals/port_routines.h"

#include <QDateTime>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

// Execution order: the waiting status is queued, the previous reading is cleared, the sample
// generator is seeded, then turns repeat until termination is asked. Any exception from a turn
// ends the loop and goes to the failure path.
void TThreadLeitura::Execute() {
    NaThreadPrincipal(&TThreadLeitura::Aguardando);
    FStringAnterior.clear();
    // A given seed makes the sample draws repeatable; otherwise the clock's milliseconds, cut to
    // 32 bits, are used.
    gerador.seed(sementeAleatoria ? *sementeAleatoria
                                  : quint32(QDateTime::currentMSecsSinceEpoch()));

    // If the failure path throws, its exception is held rather than propagated, so FimDoCorpo
    // still closes the connections and releases the statements; it is rethrown only afterwards,
    // for run()'s guard.
    std::exception_ptr falhaAoRegistrarFalha;
    try {
        while (!Terminated())
            Turno();
    } catch (...) {
        const QString mensagem = exceptionMessage(std::current_exception());
        try {
            FalhaDoCiclo(mensagem);
        } catch (...) {
            // Not caught again: the body still ends as always, then the thread ends with it.
            falhaAoRegistrarFalha = std::current_exception();
        }
    }
    FimDoCorpo();
    if (falhaAoRegistrarFalha)
        std::rethrow_exception(falhaAoRegistrarFalha);
}

void TThreadLeitura::Turno() {
    // Cleared first so that fields of the previous reading never reach this one.
    LimpaLeitura();
    const QString texto = LeituraEsteira();
    FRetorno = texto;
    if (!FRetorno.isEmpty()) {
        Console.Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + texto);
        NaThreadPrincipal(&TThreadLeitura::Sincronizar);
        // Set before the checks, so a refused reading also becomes the previous string of these
        // two suppliers.
        if (vEsteira == QLatin1String("Asuan") || vEsteira == QLatin1String("Torfresma"))
            FStringAnterior = FRetorno;
        VerificaLeitura();
        if (vERRO.isEmpty())
            SeparaLote();
        // Registration runs only when the checks and the lot step set no error. The label request
        // may still set vERRO after the box was registered, so such a box also goes through
        // PassoErro below.
        if (vERRO.isEmpty()) {
            RegistraCaixa();
            GravaLinhaSucesso();
            SolicitaEtiquetaDaCaixa();
            if (vEsteira == QLatin1String("Torfresma"))
                RespondeLinha(QStringLiteral("200: Transação OK"));
            NaThreadPrincipal(&TThreadLeitura::Aguardando);
            NaThreadPrincipal(&TThreadLeitura::ExecutaBotaoAtualizar);
        }
    }
    // One error path for every step: reading, checks, lot, registration and label.
    if (!vERRO.isEmpty())
        PassoErro();
}

QString TThreadLeitura::LeituraEsteira() {
    // Cleared so an error left from an earlier reading cannot hide this one; empty without a line.
    vERRO.clear();
    Console.Monitoragem(QStringLiteral("Inicio GetValue"));
    return linha_ ? linha_->Le() : QString();
}

void TThreadLeitura::LimpaLeitura() {
    estado_->Buffers.Limpa(BuffersRecepcao::vRetornoComPortLeitor);
    estado_->Buffers.Limpa(BuffersRecepcao::vRetornoComPortBalanca);
    vERRO.clear();
    FCodigoProduto.clear();
    FNumeroCaixa.clear();
    FTemperatura.clear();
    FTipoLinha.clear();
    FPecas.clear();
    FPeso.clear();
    FPesoUN.clear();
    FSequencialProduto.clear();
    FRetorno.clear();
    // Only the per-reading fields are reset; values loaded by the checks stay for the next
    // reading.
    layout_padrao = true;
    data_producao = QVariant();
    data_Validade = QVariant();
    data_abate = QVariant();
    numero_op.clear();
    vIdLoteEntrada = 0;
    vPesoPadraoReal = 0;
    vIdProcesso = 0;
}

void TThreadLeitura::FalhaDoCiclo(const QString& mensagem) {
    Console.Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    estado_->vErroThread = true;
    // The restart request follows the console's restart checkbox, read atomically at this moment.
    estado_->vReiniciaThread = estado_->cbReiniciaThreadMarcado.load();
    GravaLinhaFalha();
    NaThreadPrincipal(&TThreadLeitura::ExecutaBotaoAtualizar);
}

void TThreadLeitura::FimDoCorpo() {
    pesagem.SetPesagemAtiva(false);
    // Closing is queued to the main thread, where the connections live.
    for (QObject* conexao :
         {static_cast<QObject*>(ComPortLeitor.data()), static_cast<QObject*>(ComPortBalanca.data()),
          static_cast<QObject*>(ssClientBalanca.data()),
          static_cast<QObject*>(ssClientAutomatizacao.data()),
          static_cast<QObject*>(ssServerAutomatizacao.data())})
        FechaPorta(conexao);
    Console.Monitoragem(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    LiberaQuerys();
    Console.Monitoragem(QStringLiteral("Finally do execute \"Terminate\""));
    // Makes Terminated() true for observers even when the body ended through a failure.
    if (!Terminated())
        Terminate();
}

void TThreadLeitura::LiberaQuerys() {
    // Dropping the statements here, inside the body, means they are released on the thread that
    // used them.
    for (std::unique_ptr<db::Query>* consulta : {&Q_DetalhesProduto,
                                                 &Q_OrdemProducao,
                                                 &Q_Prioridade_OP,
                                                 &Q_OrdemProducaoDefault,
                                                 &Q_InsereLoteEntrada,
                                                 &Q_Tara,
                                                 &Q_Aux,
                                                 &Q_InsereProducao_Automatica,
                                                 &Q_Layout_Ordem,
                                                 &Q_Layout,
                                                 &Q_Balanca,
                                                 &Q_ListaBalanca,
                                                 &Q_LinhaProducao,
                                                 &Q_ValidarEtiqueta,
                                                 &Q_DestinoOP,
                                                 &Q_LoteSeparacao,
                                                 &Q_PreEtiquetaQtdAmostra,
                                                 &Q_PreEtiqueta,
                                                 &Q_BuscaOPAtiva,
                                                 &Q_InsereLoteSeparacao,
                                                 &Q_AlteraPreEtiqueta})
        consulta->reset();
    // The connections are released on the main thread once their closing ran there.
    const auto libera = [](auto& conexao) {
        if (conexao)
            conexao->deleteLater();
        // Nulled so the destructor's pass finds nothing left to release twice.
        conexao = nullptr;
    };
    libera(ComPortLeitor);
    libera(DataPacketLeitor);
    libera(ComPortBalanca);
    libera(DataPacketBalanca);
    libera(ssClientBalanca);
    libera(ssClientAutomatizacao);
    libera(ssServerAutomatizacao);
    // The list itself is kept; only its entries are released and nulled.
    if (FListaDeBalanca) {
        for (QPointer<QObject>& conexao : *FListaDeBalanca)
            libera(conexao);
    }
}
