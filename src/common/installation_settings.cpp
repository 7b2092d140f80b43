#include "installation_settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString installationSettingsPath() {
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
    return c;
}
