#pragma once

#include <memory>

namespace db {

class Database;
class Connection;
namespace engine {
class Savepoint;
}

// Makes a group of statements atomic. The connection is held by this thread for the whole
// scope (other threads' statements wait); nested guards become savepoints. Without Commit()
// everything done in the scope is rolled back when the guard goes out of scope.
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
    std::shared_ptr<Connection> connection_;
    std::unique_ptr<engine::Savepoint> savepoint_; // until committed or rolled back
};

} // namespace db
