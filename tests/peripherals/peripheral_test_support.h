#pragma once

// Shared fixtures of the peripheral tests: the recording dialog service, and pseudo-terminal
// pairs that play serial devices.

#include "pseudo_terminal.h"
#include "recording_dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
