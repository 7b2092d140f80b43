#pragma once

#include "engine/session.h"
#include "lock_order.h"

#include <mutex>
#include <vector>

struct sqlite3;

namespace db {

// The lock that serialises the use of one connection by several threads. It is recursive so
// that a Transaction's thread can run its statements while holding it, and it is the last in
// the library's lock order.
using ConnectionMutex = OrderedMutex<std::recursive_mutex, LockRank::Connection>;

class Transaction;

// A native connection with the lock that serialises its use by several threads.
class Connection {
public:
    Connection(sqlite3* handle, bool owned, engine::Session& session)
        : handle_(handle), owned_(owned), session_(session) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return handle_; }
    bool owned() const { return owned_; }
    engine::Session& session() { return session_; }
    ConnectionMutex& mutex() { return mutex_; }

    // The Transaction guards open on this connection, outermost first, and whether Close() let
    // the connection go (both read and written under the lock).
    std::vector<Transaction*> guards;
    bool closed = false;

private:
    sqlite3* handle_;
    bool owned_;
    engine::Session& session_;
    ConnectionMutex mutex_;
};

} // namespace db
