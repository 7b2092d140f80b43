#pragma once

#include "engine/session.h"

#include <mutex>
#include <vector>

struct sqlite3;

namespace db {

class Transaction;

// A native connection with the lock that serialises its use by several threads. The lock is
// recursive so that a Transaction's thread can run its statements while holding it.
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
    std::recursive_mutex& mutex() { return mutex_; }

    // The Transaction guards open on this connection, outermost first, and whether Close() let
    // the connection go (both read and written under the lock).
    std::vector<Transaction*> guards;
    bool closed = false;

private:
    sqlite3* handle_;
    bool owned_;
    engine::Session& session_;
    std::recursive_mutex mutex_;
};

} // namespace db
