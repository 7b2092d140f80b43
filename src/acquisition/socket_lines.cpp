/*
 * Helpers shared by the socket lines: the warning box shown when a line's socket cannot be opened,
 * the lookup of the host and port to use, and the wait for the reception buffers to change.
 */
#include "socket_lines.h"

#include "acquisition_thread.h"
#include "common/dialog_service.h"

#include <QCoreApplication>

void LinhaDeSocket::AvisaFalhaAbertura(const QString& erro) {
    DialogService::current().messageBox(
        QCoreApplication::translate("Perifericos",
                                    "Não foi possível abrir a porta de comunicação") +
            QStringLiteral(" \"") + erro,
        captionAdvertencia(), DialogService::Warning, DialogService::Ok);
}

void LinhaDeSocket::EnderecoDaLinha(TThreadLeitura& t, const QString& fornecedor, QString& host,
                                    int& porta) {
    QString descricao;
    {
        std::lock_guard lock(t.Estado()->SecaoDados);
        descricao = t.Estado()->Q_Empresa.FieldByName(QStringLiteral("descricao")).AsString();
    }
    // The company whose description is "TODAS" takes the supplier's first line from the console.
    // Any other company reads host and port from the current row of Q_LinhaProducao, which must
    // already be open.
    if (descricao == QLatin1String("TODAS")) {
        t.Console.PrimeiraLinhaDoFornecedor(fornecedor, host, porta);
        return;
    }
    db::Query& linha = *t.Q_LinhaProducao;
    host = linha.FieldByName(QStringLiteral("host_automatizacao")).AsString();
    porta = linha.FieldByName(QStringLiteral("port_automatizacao")).AsInteger();
}

quint64 LinhaDeSocket::AguardaBuffers(TThreadLeitura& t, quint64 versao) {
    // A long deadline: a stored text or a terminate request wakes the wait at once.
    return t.Estado()->Buffers.AguardaAlteracao(versao, BuffersRecepcao::Relogio::now() +
                                                            std::chrono::hours(1));
}
