#pragma once

#include "opc_client_api.h"

#include <QLibrary>
#include <QString>

// The PLC client library ("WTClient", acquisition/opc_client_api.h), loaded at run time from a
// folder: the host program's folder (QCoreApplication::applicationDirPath()). The acquisition
// calls the library's functions through Funcoes().
//
// Loading is done once per object; the library stays loaded for the life of the process (it is
// never unloaded, so function pointers handed out stay valid).
class BibliotecaOPC {
public:
    // The library's file name on this platform.
    static QString NomeArquivo();
    // The folder the acquisition loads it from: the host program's folder. Tests point it at
    // the folder their library was built in (an empty text goes back to the program's folder).
    static QString Pasta();
    static void DefinePasta(const QString& pasta);

    // Loads the library from `pasta` and resolves its eleven functions. Throws AppError:
    // - no file there: "Ocorreu uma falha na carga da biblioteca dinâmica "<name>"!";
    // - the file does not load: the system's error text;
    // - a function is missing: a message naming it.
    void Carrega(const QString& pasta);

    bool Carregada() const { return carregada_; }

    // The library's functions; throws AppError when the library is not loaded.
    const OpcClientApi& Funcoes() const;

private:
    QLibrary biblioteca_;
    OpcClientApi funcoes_{};
    bool carregada_ = false;
};
