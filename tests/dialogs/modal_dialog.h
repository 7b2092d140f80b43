#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Runs `inspect` on the next modal dialog as soon as it is shown, while the returned watch
// lives; closes the dialog afterwards when a check inside `inspect` failed.
[[nodiscard]] inline std::unique_ptr<QTimer> OnModal(std::function<void(QWidget*)> inspect) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, inspect] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            t->stop();
            QPointer<QWidget> dialog(w);
            inspect(w);
            // A failed check must not leave the test waiting on an open dialog.
            if (QTest::currentTestFailed() && dialog && dialog->isVisible())
                dialog->close();
        }
    });
    timer->start();
    return timer;
}
