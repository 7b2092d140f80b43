/*
 * Stores a QSerialPort's settings in an INI file and applies them back to a port. The port's
 * objectName names the section, which holds the keys Port, BaudRate, CustomBaudRate, StopBits,
 * DataBits, Parity and FlowControl. ArquivoIni keeps the file as lines and edits single keys in
 * place. Other sections, comments and the file's line-break style therefore survive a save.
 * Loading applies each key separately, and a missing or unrecognised value leaves the port's
 * current setting.
 */
#include "port_registry.h"

#include "port_routines.h"
#include "serial_device.h"

#include <QFile>
#include <QSaveFile>
#include <QSerialPort>
#include <QStringList>

#include <exception>
#include <utility>
#include <vector>

namespace {

// Rates written and read by their number. Any other rate is saved as "Custom" with the number
// under CustomBaudRate.
const int TaxasPadrao[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                           19200, 38400, 56000, 57600, 115200, 128000, 256000};

// A blank folder means PastaTemporaria(). A separator is appended unless the path already ends in
// '/' or '\', so "/etc/app" becomes "/etc/app/".
QString PastaDoArquivo(const QString& pasta) {
    QString p = pasta.trimmed().isEmpty() ? PastaTemporaria() : pasta;
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += QLatin1Char('/');
    return p;
}

// 9600 gives "9600"; 250000 is not in the table and gives "Custom".
QString TextoTaxa(int taxa) {
    for (int t : TaxasPadrao) {
        if (t == taxa)
            return QString::number(taxa);
    }
    return QStringLiteral("Custom");
}

// OneStop and any value not listed are written as "1".
QString TextoParada(QSerialPort::StopBits b) {
    switch (b) {
    case QSerialPort::OneAndHalfStop:
        return QStringLiteral("1.5");
    case QSerialPort::TwoStop:
        return QStringLiteral("2");
    default:
        return QStringLiteral("1");
    }
}

QString TextoParidade(QSerialPort::Parity p) {
    switch (p) {
    case QSerialPort::OddParity:
        return QStringLiteral("Odd");
    case QSerialPort::EvenParity:
        return QStringLiteral("Even");
    case QSerialPort::MarkParity:
        return QStringLiteral("Mark");
    case QSerialPort::SpaceParity:
        return QStringLiteral("Space");
    default:
        return QStringLiteral("None");
    }
}

QString TextoFluxo(QSerialPort::FlowControl f) {
    switch (f) {
    case QSerialPort::HardwareControl:
        return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl:
        return QStringLiteral("Software");
    default:
        return QStringLiteral("None");
    }
}

// The lines of an INI file, edited in place so that everything else in it stays.
struct ArquivoIni {
    QStringList linhas;
#ifdef Q_OS_WIN
    QString quebra = QStringLiteral("\r\n");
#else
    QString quebra = QStringLiteral("\n");
#endif

    // A header is a line whose trimmed text is bracketed; the name inside is trimmed too, so "  [
    // COM1 ] " names section "COM1". The name is stored only when `secao` is given.
    static bool Cabecalho(const QString& linha, QString* secao) {
        const QString t = linha.trimmed();
        if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
            return false;
        if (secao)
            *secao = t.mid(1, t.size() - 2).trimmed();
        return true;
    }

    // Index range [inicio, fim) of the section's key lines, or inicio = -1.
    std::pair<int, int> Secao(const QString& nome) const {
        // The first header matching case-insensitively wins, and its range runs to the next header
        // or the end of the file.
        for (int i = 0; i < linhas.size(); ++i) {
            QString s;
            if (Cabecalho(linhas.at(i), &s) && s.compare(nome, Qt::CaseInsensitive) == 0) {
                int fim = i + 1;
                while (fim < linhas.size() && !Cabecalho(linhas.at(fim), nullptr))
                    ++fim;
                return {i + 1, fim};
            }
        }
        return {-1, -1};
    }

    // Needs an '=' after at least one character, and skips lines that start with ';' once trimmed.
    // The value is everything after the first '=', trimmed, so "Port = COM3" gives "Port" and
    // "COM3", while "=COM3" is rejected.
    static bool Chave(const QString& linha, QString* chave, QString* valor) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0 || linha.trimmed().startsWith(QLatin1Char(';')))
            return false;
        *chave = linha.left(igual).trimmed();
        if (valor)
            *valor = linha.mid(igual + 1).trimmed();
        return true;
    }

    bool Le(const QString& secao, const QString& chave, QString* valor) const {
        const auto [inicio, fim] = Secao(secao);
        // Testing inicio in the loop condition makes a missing section return false without
        // iterating.
        for (int i = inicio; inicio >= 0 && i < fim; ++i) {
            QString k;
            QString v;
            if (Chave(linhas.at(i), &k, &v) && k.compare(chave, Qt::CaseInsensitive) == 0) {
                *valor = v;
                return true;
            }
        }
        return false;
    }

    void Escreve(const QString& secao, const QString& chave, const QString& valor) {
        auto [inicio, fim] = Secao(secao);
        // A missing section is appended at the end. Trailing blank lines are dropped, and one
        // blank separator is added unless the file is empty. The empty range at the end then makes
        // the key land right under the new header.
        if (inicio < 0) {
            while (!linhas.isEmpty() && linhas.constLast().trimmed().isEmpty())
                linhas.removeLast();
            if (!linhas.isEmpty())
                linhas << QString();
            linhas << QLatin1Char('[') + secao + QLatin1Char(']');
            inicio = fim = int(linhas.size());
        }
        for (int i = inicio; i < fim; ++i) {
            QString k;
            if (Chave(linhas.at(i), &k, nullptr) && k.compare(chave, Qt::CaseInsensitive) == 0) {
                // Only the first matching key is replaced. The line is rewritten as key=value with
                // the caller's casing, and the spaces around '=' are dropped.
                linhas[i] = chave + QLatin1Char('=') + valor;
                return;
            }
        }
        // After the section's last key, before any blank lines that close it.
        int posicao = fim;
        // With section lines "Port=COM3", "", "", posicao moves back past both blanks, so the new
        // key follows "Port=COM3".
        while (posicao > inicio && linhas.at(posicao - 1).trimmed().isEmpty())
            --posicao;
        linhas.insert(posicao, chave + QLatin1Char('=') + valor);
    }

    // A missing file counts as loaded with no lines, so saving creates it; only a file that exists
    // but cannot be opened gives false.
    bool Carrega(const QString& caminho) {
        QFile f(caminho);
        if (!f.exists())
            return true;
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QString texto = QString::fromUtf8(f.readAll());
        // CRLF wins if it appears anywhere, then LF; a file with neither keeps the platform
        // default.
        if (texto.contains(QLatin1String("\r\n")))
            quebra = QStringLiteral("\r\n");
        else if (texto.contains(QLatin1Char('\n')))
            quebra = QStringLiteral("\n");
        QString normalizado = texto;
        normalizado.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        linhas = normalizado.split(QLatin1Char('\n'));
        // The final line break leaves an empty last element; Salva adds the break back.
        if (!linhas.isEmpty() && linhas.constLast().isEmpty())
            linhas.removeLast();
        return true;
    }

    bool Salva(const QString& caminho) const {
        // QSaveFile replaces the target only on commit, so a failed write leaves the previous
        // file.
        QSaveFile f(caminho);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write((linhas.join(quebra) + quebra).toUtf8());
        return f.commit();
    }
};

} // namespace

// Acts only on a QSerialPort; any other connection, a socket included, writes nothing. An
// unreadable file stops before writing, and the result of Salva is not checked.
void GravaConfiguracaoPorta(QObject* conexao, const QString& pasta, const QString& arquivo) {
    try {
        auto* porta = qobject_cast<QSerialPort*>(conexao);
        if (!porta)
            return;
        const QString caminho = PastaDoArquivo(pasta) + arquivo;
        ArquivoIni ini;
        if (!ini.Carrega(caminho))
            return;
        const QString secao = porta->objectName();
        const QString taxa = TextoTaxa(porta->baudRate());
        ini.Escreve(secao, QStringLiteral("Port"), NomePortaSerial(*porta));
        ini.Escreve(secao, QStringLiteral("BaudRate"), taxa);
        // The loader reads CustomBaudRate only when BaudRate is Custom, so this key can be left in
        // place after a later save of a standard rate.
        if (taxa == QLatin1String("Custom"))
            ini.Escreve(secao, QStringLiteral("CustomBaudRate"),
                        QString::number(porta->baudRate()));
        ini.Escreve(secao, QStringLiteral("StopBits"), TextoParada(porta->stopBits()));
        ini.Escreve(secao, QStringLiteral("DataBits"), QString::number(int(porta->dataBits())));
        ini.Escreve(secao, QStringLiteral("Parity"), TextoParidade(porta->parity()));
        ini.Escreve(secao, QStringLiteral("FlowControl"), TextoFluxo(porta->flowControl()));
        ini.Salva(caminho);
    } catch (const std::exception&) {
        // The registry is a convenience; a port is closed whether or not it could be stored.
    }
}

// Returns false only when the file is missing or unreadable. A missing section or no usable key
// still gives true, with the port left as it was.
bool CarregaConfiguracaoPorta(QSerialPort& porta, const QString& pasta, const QString& arquivo) {
    const QString caminho = PastaDoArquivo(pasta) + arquivo;
    ArquivoIni ini;
    if (!QFile::exists(caminho) || !ini.Carrega(caminho))
        return false;
    const QString secao = porta.objectName();
    QString v;
    if (ini.Le(secao, QStringLiteral("Port"), &v))
        DefinePortaSerial(porta, v);
    if (ini.Le(secao, QStringLiteral("BaudRate"), &v)) {
        // Custom needs a CustomBaudRate that parses as a positive integer; otherwise the rate is
        // left unchanged.
        if (v.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
            QString custom;
            bool ok = false;
            const int taxa =
                ini.Le(secao, QStringLiteral("CustomBaudRate"), &custom) ? custom.toInt(&ok) : 0;
            if (ok && taxa > 0)
                porta.setBaudRate(taxa);
        } else {
            for (int t : TaxasPadrao) {
                if (v == QString::number(t))
                    porta.setBaudRate(t);
            }
        }
    }
    if (ini.Le(secao, QStringLiteral("StopBits"), &v)) {
        if (v == QLatin1String("1"))
            porta.setStopBits(QSerialPort::OneStop);
        else if (v == QLatin1String("1.5"))
            porta.setStopBits(QSerialPort::OneAndHalfStop);
        else if (v == QLatin1String("2"))
            porta.setStopBits(QSerialPort::TwoStop);
    }
    if (ini.Le(secao, QStringLiteral("DataBits"), &v)) {
        const int bits = v.toInt();
        // Values outside 5 to 8, such as "9" or non-numeric text, are ignored.
        if (bits >= 5 && bits <= 8)
            porta.setDataBits(QSerialPort::DataBits(bits));
    }
    if (ini.Le(secao, QStringLiteral("Parity"), &v)) {
        const std::vector<std::pair<const char*, QSerialPort::Parity>> paridades = {
            {"None", QSerialPort::NoParity},
            {"Odd", QSerialPort::OddParity},
            {"Even", QSerialPort::EvenParity},
            {"Mark", QSerialPort::MarkParity},
            {"Space", QSerialPort::SpaceParity}};
        for (const auto& [texto, paridade] : paridades) {
            if (v.compare(QLatin1String(texto), Qt::CaseInsensitive) == 0)
                porta.setParity(paridade);
        }
    }
    if (ini.Le(secao, QStringLiteral("FlowControl"), &v)) {
        if (v.compare(QLatin1String("Hardware"), Qt::CaseInsensitive) == 0)
            porta.setFlowControl(QSerialPort::HardwareControl);
        else if (v.compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
            porta.setFlowControl(QSerialPort::SoftwareControl);
        else if (v.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
            porta.setFlowControl(QSerialPort::NoFlowControl);
    }
    return true;
}
