#pragma once

#include "backend.h"
#include "lock_order.h"

#include <memory>
#include <mutex>
#include <vector>

namespace db {

// The lock that serialises the use of one connection by several threads. It is recursive so
// that a Transaction's thread can run its statements while holding it, and it is the last in
// the library's lock order.
using ConnectionMutex = OrderedMutex<std::recursive_mutex, LockRank::Connection>;

class Transaction;

// A connection of some back end with the lock that serialises its use by several threads.
class Connection {
public:
    explicit Connection(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Backend& backend() { return *backend_; }
    bool owned() const { return backend_->Owned(); }
    ConnectionMutex& mutex() { return mutex_; }

    // The Transaction guards open on this connection, outermost first, and whether Close() let
    // the connection go (both read and written under the lock).
    std::vector<Transaction*> guards;
    bool closed = false;

private:
    std::unique_ptr<Backend> backend_;
    ConnectionMutex mutex_;
};

} // namespace db
