#include "print_lock.h"

PrintLockMutex& PrintLock() {
    // A static object, destroyed when the library is unloaded, after every label thread ended.
    static PrintLockMutex lock;
    return lock;
}
