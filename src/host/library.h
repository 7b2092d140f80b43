#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct sqlite3;

// The library's life as the host sees it: load, DBSync, any number of console openings,
// LibExit, unload. Everything runs on the host's main thread.

// Creates the library's global objects (search dialogs, error dialog, data module) when an
// application object exists; otherwise DBSync creates them once it made one.
void LibraryLoad();
// The application object (the host's, or the library's own) and the global objects.
void EnsureLibraryObjects();

// Adopts the host's session, reads its session parameters, hooks the exception handler and
// sets the language.
// The host's handle is a PostgreSQL connection (PGconn*) when the installation's plant
// database is a server (conexao/servidor a postgresql:// URI), else an embedded engine's.
void LibraryDBSync(void* hostHandle);
// The session parameters: "name=value" lines of the "*BDE*" rows, which are then deleted.
QString LeParametrosSessao();
// Opens a new console, modally (after the clock check) or not.
void LibraryOpenConsole(bool modal);
// Frees the global objects in order; safe to call once the host is done.
void LibraryExit();

// The warning of the modal opening when the server clock and the local clock disagree, in the
// active language.
inline QString TextoRelogioDivergente() {
    return QCoreApplication::translate(
        "Biblioteca", "Data/hora do servidor é muito diferente do computador local.");
}
// True when the server time and the local time (date-time numbers) differ by more than 0.125
// day; a difference of exactly 0.125 day is accepted.
bool RelogioDivergente(double servidor, double local);
