/*
 * Looks up the error sound file through an installation setting, defaulting to the shipped
 * resource. The sound plays through one QSoundEffect owned by the application and created on first
 * use. When the file is missing or the setting is empty, the system beep sounds instead.
 */
#include "dialogs/error_sound.h"

#include "common/installation_settings.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

const QString settingKey = QStringLiteral("dialogs/errorSoundFile");
const QString shippedSound = QStringLiteral(":/dialogs/sounds/erro.wav");

} // namespace

QString ErrorSoundFile() {
    return installationSetting(settingKey, shippedSound).toString();
}

bool TocaSomErro() {
    const QString file = ErrorSoundFile();
    if (file.isEmpty() || !QFile::exists(file)) {
        QApplication::beep();
        return false;
    }
    // One player for the library, so that the sound outlives the dialog that started it.
    static QPointer<QSoundEffect> player;
    if (!player)
        player = new QSoundEffect(QCoreApplication::instance());
    // A resource path such as ":/dialogs/sounds/erro.wav" becomes "qrc:/dialogs/sounds/erro.wav";
    // any other path is taken as a local file.
    const QUrl url = file.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + file)
                                                       : QUrl::fromLocalFile(file);
    if (player->source() != url)
        player->setSource(url);
    player->play();
    return true;
}
