#pragma once

#include "common/dialog_service.h"

// The dialog service of the library's windows: real Qt message boxes and the standard message
// dialog, shown on the main thread (a call from another thread waits for the main thread).
// Without a QApplication (no widgets) a box goes to the log and is answered with no button.
DialogService& widgetDialogs();

// Makes widgetDialogs() the service used when none is installed. The library does this when it
// loads; programs that show the library's windows without the library's entry points do it
// themselves.
inline void useWidgetDialogsByDefault() {
    DialogService::setDefault(&widgetDialogs());
}
