#pragma once

#include <memory>

namespace db {

class Database;
class Connection;
class BackendSavepoint;

// Makes a group of statements atomic. The connection is held by this thread for the whole
// scope (other threads' statements wait). The outermost guard takes the database file's write
// lock when it begins, waiting for another process's writer as long as a single statement
// would; nested guards become savepoints. Without Commit() everything done in the scope is
// rolled back when the guard goes out of scope.
//
// Guards end innermost first. A guard that ends while guards opened inside it are still open
// takes their work with it: its Rollback() (or going out of scope) undoes theirs too, and its
// Commit() throws a DatabaseError after undoing all of it. The inner guards are then over: their
// Rollback() does nothing and their Commit() throws.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    void Rollback();

private:
    void Finish(bool commit);
    void LeaveConnection();
    std::shared_ptr<Connection> connection_;
    std::unique_ptr<BackendSavepoint> savepoint_; // until committed or rolled back
    bool holdsConnection_ = false;                // one lock count of the connection's mutex
    bool undoneByOuter_ = false;
};

} // namespace db
