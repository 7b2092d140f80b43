// Stand-in for the library's dialog service while the dialogs module is not built: tests
// install their own service, so the default only needs to exist.
#include "dialogs/dialog_service.h"

namespace {

class SilentService : public DialogService {
public:
    QMessageBox::StandardButton messageBox(const QString&, const QString&, QMessageBox::Icon,
                                           QMessageBox::StandardButtons) override {
        return QMessageBox::Ok;
    }
    void standardMessage(const QString&, int, bool) override {}
};

DialogService* installed = nullptr;

} // namespace

DialogService& DialogService::current() {
    static SilentService silent;
    return installed ? *installed : silent;
}

void DialogService::install(DialogService* service) {
    installed = service;
}
