#pragma once

#include <QMutex>

// The library-wide print lock: label requests that print without the spooler hold it for their
// whole duration. Created when the library is loaded and never freed.
QMutex& PrintLock();
