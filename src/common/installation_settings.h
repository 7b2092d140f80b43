#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

// The installation's settings: one INI file per machine, kept by the installer, read by the
// library. Its path is the environment variable PRODUCAO_AUTOMATIZADA_CONFIG when set, else
// "producao-automatizada/instalacao.ini" in the user's configuration folder. The library never
// writes secrets to it, never logs or shows them.
QString installationSettingsPath();
std::unique_ptr<QSettings> installationSettings();
QVariant installationSetting(const QString& key, const QVariant& defaultValue = QVariant());

// The connection settings of the library's own connection to the plant database (used only
// when the host does not hand over its session).
struct ConnectionSettings {
    QString serverName;   // "conexao/servidor": the plant database (a file of the embedded engine)
    QString userName;     // "conexao/usuario"
    QString password;     // "conexao/senha"
    QString rolePassword; // "conexao/senhaPapel": password of the application role
};
// Warns once (without the passwords) when the file holds a password and group or others can
// read it.
ConnectionSettings connectionSettings();
