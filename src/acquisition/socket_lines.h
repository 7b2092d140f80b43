#pragma once

#include "line_kinds.h"

#include <QString>
#include <QtGlobal>

class QAbstractSocket;

// What the two socket suppliers share.
namespace LinhaDeSocket {

// The warning when the supplier's socket cannot be opened: "Não foi possível abrir a porta de
// comunicação" + ' "' + the error's text.
void AvisaFalhaAbertura(const QString& erro);

// The host and port of the line (of the first line of the supplier for the pseudo-line of all
// lines) from the thread's line statement.
void EnderecoDaLinha(TThreadLeitura& t, const QString& fornecedor, QString& host, int& porta);

// Waits for the buffers to change (a receive handler stored a text, or a terminate request woke
// the thread) and returns their new version.
quint64 AguardaBuffers(TThreadLeitura& t, quint64 versao);

} // namespace LinhaDeSocket
