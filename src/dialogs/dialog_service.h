#pragma once

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

// The one way the library puts a modal box in front of the operator. The default service shows
// real Qt dialogs on the main thread (a call from another thread waits for the main thread);
// tests install a service of their own that records the calls instead of blocking.
class DialogService {
public:
    virtual ~DialogService() = default;

    // A message box; returns the button the operator pressed.
    virtual QMessageBox::StandardButton
    messageBox(const QString& text, const QString& caption, QMessageBox::Icon icon,
               QMessageBox::StandardButtons buttons = QMessageBox::Ok) = 0;

    // The library's large standard message dialog, with its font size and optional error
    // sound.
    virtual void standardMessage(const QString& text, int fontSize, bool errorSound) = 0;

    // The service in use. install(nullptr) restores the default one.
    static DialogService& current();
    static void install(DialogService* service);
};

// Caption of the peripheral routines' warnings, in the active language.
inline QString captionAdvertencia() {
    return QCoreApplication::translate("Perifericos", ".:: Advertência ::.");
}
