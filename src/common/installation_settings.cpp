/*
 * Locates and reads the installation's INI file; each call opens a new QSettings, and
 * connectionSettings checks the file's permissions only when the file holds a password.
 */
#include "installation_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>

namespace {

// A settings file holding connection passwords that group or others can read is worth one
// warning (never the passwords): only its owner should read it.
void warnWhenOthersCanRead(const QString& path) {
    // Shared by all calls, so there is at most one warning per process; exchange keeps it to one
    // even with concurrent callers.
    static std::atomic<bool> warned{false};
    const QFileInfo info(path);
    // The flag is set only after a readable file is found, so a file that fails this check does
    // not use up the warning.
    if (!info.exists() || !(info.permissions() & (QFile::ReadGroup | QFile::ReadOther)))
        return;
    if (warned.exchange(true))
        return;
    qWarning("O arquivo de configuração da instalação %s guarda senhas de conexão e pode ser lido "
             "por outros usuários; deixe-o legível só pelo dono (chmod 600).",
             qPrintable(QDir::toNativeSeparators(path)));
}

} // namespace

QString installationSettingsPath() {
    // A non-empty environment variable wins over the default path.
    const QString fromEnvironment = qEnvironmentVariable("PRODUCAO_AUTOMATIZADA_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("producao-automatizada/instalacao.ini"));
}

std::unique_ptr<QSettings> installationSettings() {
    return std::make_unique<QSettings>(installationSettingsPath(), QSettings::IniFormat);
}

QVariant installationSetting(const QString& key, const QVariant& defaultValue) {
    return installationSettings()->value(key, defaultValue);
}

ConnectionSettings connectionSettings() {
    const auto settings = installationSettings();
    ConnectionSettings c;
    c.serverName = settings->value(QStringLiteral("conexao/servidor")).toString();
    c.userName = settings->value(QStringLiteral("conexao/usuario")).toString();
    c.password = settings->value(QStringLiteral("conexao/senha")).toString();
    c.rolePassword = settings->value(QStringLiteral("conexao/senhaPapel")).toString();
    if (!c.password.isEmpty() || !c.rolePassword.isEmpty())
        warnWhenOthersCanRead(settings->fileName());
    return c;
}
