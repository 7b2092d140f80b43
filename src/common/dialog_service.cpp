/*
 * Holds the process-wide dialog service: current() prefers the installed service, then the default
 * one, then a service that only logs. Both pointers are atomics, so any thread may read or replace
 * them.
 */
#include "dialog_service.h"

#include <QtGlobal>
#include <atomic>

namespace {

// Without a window system: the box goes to the log and nobody answers it.
class LogDialogService : public DialogService {
public:
    // Logs the caption and text as a warning and returns NoButton, so a caller waiting for Yes or
    // Ok sees no answer.
    Button messageBox(const QString& text, const QString& caption, Icon, Buttons) override {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        return NoButton;
    }
    void standardMessage(const QString& text, int, bool) override {
        qWarning("%s", qUtf8Printable(text));
    }
};

LogDialogService logService;
std::atomic<DialogService*> installed{nullptr};
std::atomic<DialogService*> defaultService{nullptr};

} // namespace

DialogService& DialogService::current() {
    if (DialogService* service = installed.load())
        return *service;
    if (DialogService* service = defaultService.load())
        return *service;
    return logService;
}

void DialogService::install(DialogService* service) {
    installed.store(service);
}

void DialogService::setDefault(DialogService* service) {
    defaultService.store(service);
}
