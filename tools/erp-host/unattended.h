#pragma once

namespace db {
class Database;
}

#include <QObject>
#include <functional>

// Plays the operator of an unattended run: every dialog the library shows (message boxes, the
// standard message, the error dialog) is written to standard error — its caption and its text —
// and answered with its default button, so that the run never waits for a click. It watches the
// windows being shown (an event filter on the application), without polling.
class OperadorAusente : public QObject {
public:
    explicit OperadorAusente(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Responde(QWidget* janela);
};

// Selects the line whose id_linha_producao is `linha` in the console's line list (its
// description looked up in the plant database) and starts automation as the operator does:
// the line chosen in the list, then the start button. False with a message on standard error
// when the console or the line is not there.
bool IniciaLinha(db::Database& database, int linha);

// Ticks the console's "restart automatically" box (cbReiniciaThread), as the operator does, so
// that a run that ends on an unexpected failure starts again. False with a message on standard
// error when the console or the box is not there.
bool MarcaReinicio();

// SIGTERM and SIGINT run `encerra` on the main thread (the signal handler only writes to a
// pipe that the event loop watches).
void EncerraComSinais(std::function<void()> encerra);
