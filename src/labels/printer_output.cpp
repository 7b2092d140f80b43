// The output channels of a label text: files and devices, the spooler, the current printer's
// text channel, network label printers and the preview folder.

#include "printer_output.h"

#include "common/app_error.h"
#include "zpl_preview.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QUrl>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winspool.h>
#else
#include <cups/cups.h>
#endif

namespace {

// A single mutex guards both the selected printer name and the installed text channel. All three
// accessors are function-local statics, so each object is built on first use.
std::mutex& estadoMutex() {
    static std::mutex m;
    return m;
}
// The printer ImprimeSpoolRaw selected last (empty: none selected yet).
QString& impressoraSelecionada() {
    static QString nome;
    return nome;
}
// This is read and replaced only under estadoMutex. EnviaCanalTexto copies it out so that the
// channel runs without the lock held.
CanalTextoImpressora& canalTexto() {
    static CanalTextoImpressora canal;
    return canal;
}

// This is the plain port error that EnviaImpressora shows for every channel. It names no step,
// unlike FalhaCanal.
[[noreturn]] void FalhaPorta(const QString& porta) {
    throw AppError(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                   QStringLiteral(" da impressora !"));
}

// This carries the failed step to callers of EnviaBytesPorta. EnviaImpressora turns it back into
// the plain port message.
[[noreturn]] void FalhaCanal(FalhaCanalImpressora::Etapa etapa, const QString& porta) {
    throw FalhaCanalImpressora(etapa, porta);
}

// Truncate makes a plain file hold only this label. The write count is compared and the data
// flushed, so a short or buffered write fails as Escrita. Close errors are read through error()
// afterwards because close() returns nothing.
void EnviaArquivo(const QByteArray& dados, const QString& porta) {
    QFile arquivo(porta);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FalhaCanal(FalhaCanalImpressora::Abertura, porta);
    if (arquivo.write(dados) != dados.size() || !arquivo.flush())
        FalhaCanal(FalhaCanalImpressora::Escrita, porta);
    arquivo.close();
    if (arquivo.error() != QFileDevice::NoError)
        FalhaCanal(FalhaCanalImpressora::Fechamento, porta);
}

// "tcp://HOST:PORT": a raw connection to a network label printer.
void EnviaRede(const QByteArray& dados, const QString& porta) {
    const QUrl url(porta.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        FalhaCanal(FalhaCanalImpressora::Abertura, porta);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(9100)));
    if (!socket.waitForConnected(int(TempoConexaoImpressoraRede.count())))
        FalhaCanal(FalhaCanalImpressora::Abertura, porta);
    if (socket.write(dados) != dados.size())
        FalhaCanal(FalhaCanalImpressora::Escrita, porta);
    // write() only buffers the bytes. This loop waits until everything has gone out, each wait
    // bounded by the write time-out, so a stalled printer fails as Escrita instead of losing data
    // at disconnect.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(TempoEscritaImpressoraRede.count())))
            FalhaCanal(FalhaCanalImpressora::Escrita, porta);
    }
    // Pending data is sent before the disconnect completes. The wait happens only when the socket
    // is not already unconnected, and its outcome is not checked.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(int(TempoEscritaImpressoraRede.count()));
}

// The channel is copied under the lock and called after it is released. An empty std::function
// means nothing was installed, and the port error is raised.
void EnviaCanalTexto(const QString& texto, const QString& porta) {
    CanalTextoImpressora canal;
    {
        std::lock_guard lock(estadoMutex());
        canal = canalTexto();
    }
    if (!canal)
        FalhaPorta(porta);
    // The text is split on LF and a trailing CR is dropped from each piece, so "A\r\nB" becomes
    // the lines "A" and "B". A text ending in a line break yields a final empty line.
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& linha : linhas) {
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    }
    // Whatever the installed channel throws becomes the same port error.
    try {
        canal(ImpressoraAtual(), linhas);
    } catch (...) {
        FalhaPorta(porta);
    }
}

void DefineImpressoraAtual(const QString& nome) {
    std::lock_guard lock(estadoMutex());
    impressoraSelecionada() = nome;
}

#ifdef Q_OS_WIN

QStringList ImpressorasInstaladas() {
    QStringList nomes;
    DWORD necessario = 0, quantidade = 0;
    const DWORD tipos = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // The first call passes no buffer and only learns the byte size the level-4 records need. A
    // size of 0 means there is nothing to list, and the list is returned empty.
    EnumPrintersW(tipos, nullptr, 4, nullptr, 0, &necessario, &quantidade);
    if (necessario == 0)
        return nomes;
    QByteArray memoria(int(necessario), '\0');
    if (!EnumPrintersW(tipos, nullptr, 4, reinterpret_cast<LPBYTE>(memoria.data()), necessario,
                       &necessario, &quantidade))
        return nomes;
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(memoria.constData());
    for (DWORD i = 0; i < quantidade; ++i)
        nomes << QString::fromWCharArray(info[i].pPrinterName);
    return nomes;
}

// The first call reports the length including the terminator, and the second fills the buffer.
// fromWCharArray on c_str() stops at the first null, so the terminator is left out.
QString ImpressoraPadrao() {
    DWORD tamanho = 0;
    GetDefaultPrinterW(nullptr, &tamanho);
    if (tamanho == 0)
        return QString();
    std::wstring nome(tamanho, L'\0');
    if (!GetDefaultPrinterW(nome.data(), &tamanho))
        return QString();
    return QString::fromWCharArray(nome.c_str());
}

// The job is typed RAW, so the spooler passes the bytes to the printer unchanged. Each failing
// step ends whatever was opened so far and returns silently.
void TrabalhoBruto(const QString& impressora, const QByteArray& dados) {
    std::wstring nome = impressora.toStdWString();
    HANDLE h = nullptr;
    if (!OpenPrinterW(nome.data(), &h, nullptr))
        return;
    wchar_t documento[] = L"Spooler Document Name";
    wchar_t tipo[] = L"RAW";
    DOC_INFO_1W info{documento, nullptr, tipo};
    if (StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        ClosePrinter(h);
        return;
    }
    if (!StartPagePrinter(h)) {
        EndDocPrinter(h);
        ClosePrinter(h);
        return;
    }
    DWORD escritos = 0;
    WritePrinter(h, const_cast<char*>(dados.constData()), DWORD(dados.size()), &escritos);
    if (!EndPagePrinter(h)) {
        EndDocPrinter(h);
        ClosePrinter(h);
        return;
    }
    EndDocPrinter(h);
    ClosePrinter(h);
}

// A job file from the spooler, the file copied into it and the job scheduled.
ResultadoSpoolArquivo TrabalhoDoArquivo(const QString& impressora, const QString& arquivo) {
    using R = ResultadoSpoolArquivo;
    std::wstring nome = impressora.toStdWString();
    HANDLE h = nullptr;
    if (!OpenPrinterW(nome.data(), &h, nullptr))
        return {R::ImpressoraNaoLocalizada, int(GetLastError())};
    // This default-constructed result (Agendado, 0) is what remains when every step succeeds.
    R resultado;
    // This is a fixed 520-byte buffer aligned for the job record and its path string. If the
    // spooler needs more, AddJobW fails and the result is FalhaAdicionar with the system code.
    alignas(ADDJOB_INFO_1W) BYTE memoria[520];
    DWORD necessario = 0;
    if (!AddJobW(h, 1, memoria, sizeof memoria, &necessario)) {
        resultado = {R::FalhaAdicionar, int(GetLastError())};
    } else {
        const auto* job = reinterpret_cast<const ADDJOB_INFO_1W*>(memoria);
        const std::wstring origem = QDir::toNativeSeparators(arquivo).toStdWString();
        // The file is copied into the spool path that AddJobW returned; TRUE makes the copy fail
        // if that file already exists. The job is scheduled only after the copy succeeds.
        if (!CopyFileW(origem.c_str(), job->Path, TRUE))
            resultado = {R::FalhaTransferir, int(GetLastError())};
        else if (!ScheduleJob(h, job->JobId))
            resultado = {R::FalhaEscalonar, int(GetLastError())};
    }
    // Once the printer is open, it is closed on every path.
    ClosePrinter(h);
    return resultado;
}

#else

// CUPS's destinations in its list order (by name), and its default one.
QStringList ImpressorasInstaladas() {
    // Instance entries are skipped, so each printer appears once under its base name.
    cups_dest_t* destinos = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    QStringList nomes;
    for (int i = 0; i < n; ++i) {
        if (!destinos[i].instance)
            nomes << QString::fromUtf8(destinos[i].name);
    }
    cupsFreeDests(n, destinos);
    return nomes;
}

QString ImpressoraPadrao() {
    cups_dest_t* destinos = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    QString nome;
    // With a null name, cupsGetDest returns the default destination, or null when there is none.
    // In that case the name stays empty.
    if (const cups_dest_t* padrao = cupsGetDest(nullptr, nullptr, n, destinos))
        nome = QString::fromUtf8(padrao->name);
    cupsFreeDests(n, destinos);
    return nome;
}

// These are the CUPS steps: create the job, start a raw document marked as the last one, write the
// bytes, then finish. A failure after creation cancels the job so no empty job remains. No failure
// is reported.
void TrabalhoBruto(const QString& impressora, const QByteArray& dados) {
    const QByteArray nome = impressora.toUtf8();
    const char* documento = "Spooler Document Name";
    const int trabalho = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), documento, 0, nullptr);
    if (trabalho <= 0)
        return;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), trabalho, documento, CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nome.constData(), trabalho, 0);
        return;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), std::size_t(dados.size())) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nome.constData(), trabalho, 0);
        return;
    }
    cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData());
}

// A CUPS job of the printer with the file's bytes as its document, raw.
ResultadoSpoolArquivo TrabalhoDoArquivo(const QString& impressora, const QString& arquivo) {
    using R = ResultadoSpoolArquivo;
    const QByteArray nome = impressora.toUtf8();
    // An empty name goes straight to ImpressoraNaoLocalizada. The looked-up destination only
    // proves the printer exists and is freed at once.
    cups_dest_t* destino = impressora.isEmpty()
                               ? nullptr
                               : cupsGetNamedDest(CUPS_HTTP_DEFAULT, nome.constData(), nullptr);
    if (!destino) {
        // If CUPS still reports OK, NOT_FOUND is used instead, so a failed result never carries
        // code 0. The same fallback appears at each later failure.
        const int codigo = int(cupsLastError());
        return {R::ImpressoraNaoLocalizada,
                codigo != IPP_STATUS_OK ? codigo : int(IPP_STATUS_ERROR_NOT_FOUND)};
    }
    cupsFreeDests(1, destino);
    QFile origem(arquivo);
    // The whole file is read into memory before the job is created. An unreadable file therefore
    // never leaves a job behind.
    if (!origem.open(QIODevice::ReadOnly))
        return {R::FalhaTransferir, int(IPP_STATUS_ERROR_DOCUMENT_ACCESS)};
    const QByteArray dados = origem.readAll();
    const char* documento = "Spooler Document Name";
    const int trabalho = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), documento, 0, nullptr);
    if (trabalho <= 0)
        return {R::FalhaAdicionar, int(cupsLastError())};
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), trabalho, documento, CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), std::size_t(dados.size())) !=
            HTTP_STATUS_CONTINUE) {
        const int codigo = int(cupsLastError());
        cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nome.constData(), trabalho, 0);
        return {R::FalhaTransferir,
                codigo != IPP_STATUS_OK ? codigo : int(IPP_STATUS_ERROR_INTERNAL)};
    }
    // A refused finish means the job was not queued, and it is reported as FalhaEscalonar.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData()) != IPP_STATUS_OK) {
        const int codigo = int(cupsLastError());
        return {R::FalhaEscalonar,
                codigo != IPP_STATUS_OK ? codigo : int(IPP_STATUS_ERROR_INTERNAL)};
    }
    return {};
}

#endif

} // namespace

// The lock is released before the spooler is asked for its default printer.
QString ImpressoraAtual() {
    {
        std::lock_guard lock(estadoMutex());
        if (!impressoraSelecionada().isEmpty())
            return impressoraSelecionada();
    }
    return ImpressoraPadrao();
}

// This replaces any earlier channel. Installing an empty function makes "TSPRN" fail again.
void InstalaCanalTextoImpressora(CanalTextoImpressora canal) {
    std::lock_guard lock(estadoMutex());
    canalTexto() = std::move(canal);
}

void ImprimeSpoolRaw(const QString& parteNome, const QString& texto) {
    ImprimeSpoolRaw(parteNome, texto.toUtf8());
}

// Names are compared upper-cased, so "Generic" matches "Office Generic Text". An empty parteNome
// is contained in every name and selects the first installed printer. The match becomes current
// even if the job later fails. With no match, the earlier selection or the default stays.
void ImprimeSpoolRaw(const QString& parteNome, const QByteArray& dados) {
    try {
        const QString parte = parteNome.toUpper();
        for (const QString& nome : ImpressorasInstaladas()) {
            if (nome.toUpper().contains(parte)) {
                DefineImpressoraAtual(nome);
                break;
            }
        }
        const QString impressora = ImpressoraAtual();
        if (!impressora.isEmpty())
            TrabalhoBruto(impressora, dados);
    } catch (...) {
        // The spooler never fails visibly.
    }
}

// An empty name resolves to the current printer, and that may itself be empty when no default
// exists.
ResultadoSpoolArquivo EnviaArquivoSpooler(const QString& impressora, const QString& arquivo) {
    const QString nome = impressora.isEmpty() ? ImpressoraAtual() : impressora;
    return TrabalhoDoArquivo(nome, arquivo);
}

void EnviaBytesPorta(const QByteArray& dados, const QString& porta) {
    // CR LF is added for every byte channel. "png:" is stripped by mid(4) before the folder is
    // used, and any preview failure is reported as Escrita.
    const QByteArray comFim = dados + QByteArrayLiteral("\r\n");
    if (porta.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        EnviaRede(comFim, porta);
    } else if (porta.startsWith(QLatin1String("png:"), Qt::CaseInsensitive)) {
        try {
            GravaPreviaNaPasta(porta.mid(4), comFim);
        } catch (...) {
            FalhaCanal(FalhaCanalImpressora::Escrita, porta);
        }
    } else {
        EnviaArquivo(comFim, porta);
    }
}

// The GENERIC and TSPRN checks come before any byte channel. GENERIC is matched in any case, but
// TSPRN only exactly. Other ports lose their failed step here and throw the plain port error.
void EnviaImpressora(const QString& texto, const QString& porta, bool /*unicode*/) {
    if (texto.trimmed().isEmpty())
        return;
    if (porta.toUpper() == QLatin1String("GENERIC")) {
        ImprimeSpoolRaw(QStringLiteral("Generic"), texto);
        return;
    }
    if (porta == QLatin1String("TSPRN")) {
        EnviaCanalTexto(texto, porta);
        return;
    }
    try {
        EnviaBytesPorta(texto.toUtf8(), porta);
    } catch (const FalhaCanalImpressora&) {
        FalhaPorta(porta);
    }
}
