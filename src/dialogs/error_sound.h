#pragma once

#include <QString>

// The error sound of the standard message dialog. The sound file is an installation setting:
// the key "dialogs/errorSoundFile" of the installation's settings names a WAV
// file; without the key the sound shipped with the library is used.
QString ErrorSoundFile();

// Plays the error sound when its file exists, otherwise sounds the system beep. Returns true
// when the file was played. Playing errors are ignored. Main thread only.
bool TocaSomErro();
