#pragma once

#include "db/lock_order.h"

#include <mutex>

// The library-wide print lock: label requests that print without the spooler hold it for their
// whole duration (second in the library's lock order). It exists from the library's load until
// it is unloaded.
using PrintLockMutex = OrderedMutex<std::mutex, LockRank::PrintLock>;
PrintLockMutex& PrintLock();
