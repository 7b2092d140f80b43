/*
 * Implements the widget dialog service. Each call runs through runOnMainThread. When the running
 * application has no QApplication, the text goes to the log as a warning; otherwise it is shown in
 * a QMessageBox or in the standard message dialog. widgetDialogs() hands out one static instance.
 */
#include "dialogs/dialog_service.h"

#include "common/main_thread.h"
#include "dialogs/standard_message.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The service's icon and button values are cast straight to QMessageBox's types below, so these
// checks stop the build if the two enumerations disagree.
static_assert(int(DialogService::Warning) == int(QMessageBox::Warning) &&
              int(DialogService::Question) == int(QMessageBox::Question));
static_assert(unsigned(DialogService::Ok) == unsigned(QMessageBox::Ok) &&
              unsigned(DialogService::No) == unsigned(QMessageBox::No) &&
              unsigned(DialogService::Cancel) == unsigned(QMessageBox::Cancel));

bool widgetsAvailable() {
    // qobject_cast gives null under a QCoreApplication or QGuiApplication, or with no application
    // object, so widgets are used only under a QApplication.
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

class WidgetDialogService : public DialogService {
public:
    Button messageBox(const QString& text, const QString& caption, Icon icon,
                      Buttons buttons) override {
        return runOnMainThread([&] {
            if (!widgetsAvailable()) {
                qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
                return NoButton;
            }
            QMessageBox box(QMessageBox::Icon(icon), caption, text,
                            QMessageBox::StandardButtons(buttons.toInt()));
            box.setWindowModality(Qt::ApplicationModal);
            return Button(box.exec());
        });
    }

    void standardMessage(const QString& text, int fontSize, bool errorSound) override {
        runOnMainThread([&] {
            if (!widgetsAvailable()) {
                qWarning("%s", qUtf8Printable(text));
                return;
            }
            ExibeMensagemPadrao(text, fontSize, errorSound);
        });
    }
};

} // namespace

DialogService& widgetDialogs() {
    static WidgetDialogService service;
    return service;
}
