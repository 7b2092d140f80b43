/*
 * Maps the plant's Windows-style port names, such as COM3, to the device paths a serial port
 * object opens, and remembers the plant name on that object. The device prefix comes from the
 * first source that is set: an override stored under a mutex, then the environment variable, then
 * the installation setting, then /dev/ttyS. DefinePortaSerial stores the plant name as a dynamic
 * property, so NomePortaSerial can return it although the object itself holds the device path.
 */
#include "serial_device.h"

#include "common/installation_settings.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSerialPort>
#include <QVariant>

namespace {

// Dynamic property that holds the plant's name for the port, next to the device path in portName.
const char* const PropriedadeNome = "pa_nomePorta";

// Guards prefixoDefinido, because DefinePrefixoDispositivoSerial may run on a different thread
// from the readers.
QMutex prefixoMutex;
QString prefixoDefinido;

} // namespace

QString PrefixoDispositivoSerial() {
    {
        // The lock covers only the override; the environment and the settings are read after it is
        // released.
        QMutexLocker lock(&prefixoMutex);
        if (!prefixoDefinido.isEmpty())
            return prefixoDefinido;
    }
    const QString ambiente = qEnvironmentVariable("PA_SERIAL_DEVICE_PREFIX");
    if (!ambiente.isEmpty())
        return ambiente;
    const QString instalacao =
        installationSetting(QStringLiteral("perifericos/prefixoPortaSerial")).toString();
    return instalacao.isEmpty() ? QStringLiteral("/dev/ttyS") : instalacao;
}

void DefinePrefixoDispositivoSerial(const QString& prefixo) {
    QMutexLocker lock(&prefixoMutex);
    prefixoDefinido = prefixo;
}

QString DispositivoPortaSerial(const QString& nome) {
#ifdef Q_OS_WIN
    if (nome.startsWith(QLatin1String("\\\\.\\")))
        return nome;
    return QStringLiteral("\\\\.\\") + nome;
#else
    // Only COM followed by one to four digits, in any case and after trimming, is mapped: "com10"
    // gives the prefix plus 9 (/dev/ttyS9 by default). COM0 and every other name fall through
    // unchanged.
    static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,4})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome.trimmed());
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n >= 1)
            return PrefixoDispositivoSerial() + QString::number(n - 1);
    }
    return nome;
#endif
}

void DefinePortaSerial(QSerialPort& porta, const QString& nome) {
    porta.setProperty(PropriedadeNome, nome);
    porta.setPortName(DispositivoPortaSerial(nome));
}

QString NomePortaSerial(const QSerialPort& porta) {
    // The property is missing only when DefinePortaSerial never ran on this object.
    const QVariant nome = porta.property(PropriedadeNome);
    return nome.isValid() ? nome.toString() : porta.portName();
}
