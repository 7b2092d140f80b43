/*
 * Loads the PLC client shared library from a folder and resolves its eleven functions into an
 * OpcClientApi table. Pasta and DefinePasta hold one process-wide folder, and Funcoes hands out
 * the table only after Carrega has finished a complete load.
 */
#include "biblioteca_opc.h"

#include "common/app_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString BibliotecaOPC::NomeArquivo() {
    return QStringLiteral(OPC_LIBRARY_FILE_NAME);
}

namespace {
// A function-local static shared by every BibliotecaOPC; empty means no folder was set.
QString& pastaDefinida() {
    static QString pasta;
    return pasta;
}
} // namespace

QString BibliotecaOPC::Pasta() {
    // With no folder set, the library is looked for beside the executable.
    return pastaDefinida().isEmpty() ? QCoreApplication::applicationDirPath() : pastaDefinida();
}

void BibliotecaOPC::DefinePasta(const QString& pasta) {
    pastaDefinida() = pasta;
}

void BibliotecaOPC::Carrega(const QString& pasta) {
    // Reset first: any throw below leaves the object unloaded, so Funcoes throws instead of
    // returning pointers from an earlier load.
    carregada_ = false;
    funcoes_ = OpcClientApi{};
    const QString caminho = QDir(pasta).filePath(NomeArquivo());
    if (!QFileInfo::exists(caminho))
        throw AppError(QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica") +
                       QLatin1Char(' ') + QLatin1Char('"') + NomeArquivo() + QLatin1Char('"') +
                       QLatin1Char('!'));
    biblioteca_.setFileName(caminho);
    if (!biblioteca_.load())
        throw AppError(biblioteca_.errorString());

    // Filled locally and copied to funcoes_ only once every symbol has resolved, so a half-filled
    // table is never kept.
    OpcClientApi funcoes{};
    // Casts the resolved address to the field's own function-pointer type, taken from the
    // reference; a missing symbol throws AppError naming the file and the function.
    auto resolve = [this](auto& ponteiro, const char* nome) {
        ponteiro = reinterpret_cast<std::remove_reference_t<decltype(ponteiro)>>(
            biblioteca_.resolve(nome));
        if (!ponteiro)
            throw AppError(QStringLiteral("A biblioteca dinâmica \"%1\" não tem a função \"%2\".")
                               .arg(NomeArquivo(), QLatin1String(nome)));
    };
    resolve(funcoes.ConnectOPC, OPC_SYMBOL_CONNECT);
    resolve(funcoes.AddOPCGroup, OPC_SYMBOL_ADD_GROUP);
    resolve(funcoes.NumberOfOPCItems, OPC_SYMBOL_NUMBER_OF_ITEMS);
    resolve(funcoes.GetOPCItemName, OPC_SYMBOL_GET_ITEM_NAME);
    resolve(funcoes.AddOPCItem, OPC_SYMBOL_ADD_ITEM);
    resolve(funcoes.ReadOPCItem, OPC_SYMBOL_READ_ITEM);
    resolve(funcoes.ConvertFileTimeToVBDate, OPC_SYMBOL_CONVERT_FILE_TIME);
    resolve(funcoes.WriteOPCItem, OPC_SYMBOL_WRITE_ITEM);
    resolve(funcoes.RemoveOPCItem, OPC_SYMBOL_REMOVE_ITEM);
    resolve(funcoes.RemoveOPCGroup, OPC_SYMBOL_REMOVE_GROUP);
    resolve(funcoes.DisconnectOPC, OPC_SYMBOL_DISCONNECT);
    funcoes_ = funcoes;
    carregada_ = true;
}

// Throws instead of returning a table of null pointers.
const OpcClientApi& BibliotecaOPC::Funcoes() const {
    if (!carregada_)
        throw AppError(
            QStringLiteral("A biblioteca dinâmica \"%1\" não está carregada.").arg(NomeArquivo()));
    return funcoes_;
}
