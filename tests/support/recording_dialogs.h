#pragma once

#include "common/dialog_service.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// A dialog service that records the boxes instead of showing them, answering Ok. Safe to call
// from any thread: the peripheral routines warn from their reading threads.
class RecordingDialogs : public DialogService {
public:
    struct Box {
        QString text;
        QString caption;
        DialogService::Icon icon;
        bool standard; // the large standard message rather than a message box
    };

    Button messageBox(const QString& text, const QString& caption, Icon icon, Buttons) override {
        QMutexLocker lock(&mutex);
        boxes.push_back({text, caption, icon, false});
        return Ok;
    }
    void standardMessage(const QString& text, int, bool) override {
        QMutexLocker lock(&mutex);
        boxes.push_back({text, QString(), NoIcon, true});
    }

    // The texts shown, in order.
    QStringList texts() {
        QMutexLocker lock(&mutex);
        QStringList t;
        for (const Box& b : boxes)
            t << b.text;
        return t;
    }
    // What the operator read, in order: caption then text of a message box, the text alone of a
    // standard message (it has no caption).
    QStringList captionsAndTexts() {
        QMutexLocker lock(&mutex);
        QStringList t;
        for (const Box& b : boxes) {
            if (!b.standard)
                t << b.caption;
            t << b.text;
        }
        return t;
    }
    void clear() {
        QMutexLocker lock(&mutex);
        boxes.clear();
    }

    QMutex mutex;
    QList<Box> boxes;
};
