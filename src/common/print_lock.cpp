#include "print_lock.h"

QMutex& PrintLock() {
    // Deliberately leaked: it must outlive every label thread, whatever the unload order.
    static QMutex* lock = new QMutex;
    return *lock;
}
