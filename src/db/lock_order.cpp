/*
 * Keeps, per thread, a count of how often each ranked lock is held, indexed by its rank.
 * OrderedMutex reports takes and releases here, and debug builds check these counts on every
 * blocking take and in the assertions.
 */
#include "lock_order.h"

#include <QtGlobal>
#include <array>

namespace lockorder {

namespace {

// One slot per rank value, so a rank indexes its own count directly.
constexpr int Ranks = 4; // index 0 unused
thread_local std::array<int, Ranks> held{};

int index(LockRank rank) {
    return static_cast<int>(rank);
}

} // namespace

const char* name(LockRank rank) {
    switch (rank) {
    case LockRank::SecaoDados:
        return "SecaoDados";
    case LockRank::PrintLock:
        return "print lock";
    case LockRank::Connection:
        return "connection";
    }
    return "?";
}

void taken(LockRank rank, [[maybe_unused]] bool blocking) {
#ifndef NDEBUG
    // Taking a lock again that this thread already holds (recursive locks) keeps the order.
    if (blocking && held[index(rank)] == 0) {
        // Only higher ranks matter: taking the print lock (2) while holding a connection (3) is
        // fatal, but not while holding SecaoDados (1).
        for (int r = index(rank) + 1; r < Ranks; ++r) {
            if (held[r] > 0)
                qFatal("lock order: %s taken while holding %s", name(rank),
                       name(static_cast<LockRank>(r)));
        }
    }
#endif
    // Counted for tries and re-takes too, so each released call balances a take.
    ++held[index(rank)];
}

void released(LockRank rank) {
    --held[index(rank)];
}

// Unlike the assertions, this runs in release builds too.
bool holdsAny() {
    for (int r = 1; r < Ranks; ++r) {
        if (held[r] > 0)
            return true;
    }
    return false;
}

void assertNoneHeld([[maybe_unused]] const char* what) {
#ifndef NDEBUG
    for (int r = 1; r < Ranks; ++r) {
        if (held[r] > 0)
            qFatal("lock order: %s while holding %s", what, name(static_cast<LockRank>(r)));
    }
#endif
}

void assertMayWaitForMainThread() {
#ifndef NDEBUG
    for (LockRank rank : {LockRank::SecaoDados, LockRank::Connection}) {
        if (held[index(rank)] > 0)
            qFatal("lock order: waiting for the main thread while holding %s", name(rank));
    }
#endif
}

} // namespace lockorder
