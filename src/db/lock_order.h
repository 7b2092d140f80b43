#pragma once

#include <mutex>

// The library's lock order. Locks that more than one thread takes and that may be held across a
// database statement or a print are ranked; a thread takes them only in increasing rank:
//
//   SecaoDados (1)  →  print lock (2)  →  connection (3)
//
// SecaoDados guards the console data sets that the acquisition thread shares with the console;
// the print lock is held by a label request for its whole duration; the connection lock
// serialises every statement on one database connection. Short leaf locks (reception buffers,
// the workstation text) are never held while one of these is taken.
//
// Every ranked lock counts, per thread, how often it is held. Debug builds stop with a fatal
// message when a thread takes a lower-ranked lock while holding a higher one, or waits for the
// main thread while holding any ranked lock.
enum class LockRank : int { SecaoDados = 1, PrintLock = 2, Connection = 3 };

namespace lockorder {

// Records that the calling thread took (or gave back) a lock of this rank; in debug builds a
// blocking take first checks the order (a try that does not block cannot deadlock).
void taken(LockRank rank, bool blocking = true);
void released(LockRank rank);
// True when the calling thread holds any ranked lock.
bool holdsAny();
// Debug builds: a fatal message naming `what` when the calling thread holds a ranked lock.
void assertNoneHeld(const char* what);
// Debug builds: a fatal message when the calling thread holds a ranked lock that the main thread
// may wait for (SecaoDados, a connection). The print lock is not one of them: the main thread
// never takes it (label requests run on threads of their own), so a label request holding it may
// wait for the main thread (its synchronised console calls and operator messages).
void assertMayWaitForMainThread();
// The ranked lock's name, for messages.
const char* name(LockRank rank);

} // namespace lockorder

// A mutex (std::mutex, std::recursive_mutex, QMutex ...) that takes part in the lock order.
// Usable with std::lock_guard, std::unique_lock and std::condition_variable_any.
template <class Mutex, LockRank Rank> class OrderedMutex {
public:
    void lock() {
        lockorder::taken(Rank);
        mutex_.lock();
    }
    bool try_lock() {
        if (!mutex_.try_lock())
            return false;
        lockorder::taken(Rank, false);
        return true;
    }
    void unlock() {
        mutex_.unlock();
        lockorder::released(Rank);
    }

private:
    Mutex mutex_;
};
