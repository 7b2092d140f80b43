#pragma once

#include <QCoreApplication>
#include <QFlags>
#include <QString>

// The one way the library puts a modal box in front of the operator. Modules below the windows
// (peripherals, acquisition, labels) use it without depending on Qt Widgets. The library's
// windows module provides the service that shows real dialogs on the main thread (a call from
// another thread waits for the main thread) and the library installs it as the default when it
// loads; tools and tests install services of their own (printing, recording). Without any, a
// box is written to the log and answered with no button.
class DialogService {
public:
    // The icon of a message box.
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
    // The buttons of a message box (the values of Qt's standard buttons).
    enum Button : unsigned {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Yes = 0x00004000,
        No = 0x00010000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Close = 0x00200000,
        Cancel = 0x00400000,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~DialogService() = default;

    // A message box; returns the button the operator pressed.
    virtual Button messageBox(const QString& text, const QString& caption, Icon icon,
                              Buttons buttons = Ok) = 0;

    // The library's large standard message dialog, with its font size and optional error
    // sound.
    virtual void standardMessage(const QString& text, int fontSize, bool errorSound) = 0;

    // The service in use: the installed one, else the default one.
    static DialogService& current();
    // install(nullptr) goes back to the default service.
    static void install(DialogService* service);
    // The service used when none is installed (nullptr: the log).
    static void setDefault(DialogService* service);
};
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogService::Buttons)

// Caption of the peripheral routines' warnings, in the active language.
inline QString captionAdvertencia() {
    return QCoreApplication::translate("Perifericos", ".:: Advertência ::.");
}
