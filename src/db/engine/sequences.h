#pragma once

#include <QHash>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace db::engine {

// Sequence values as the plant's server hands them out: a value once drawn never comes again,
// whatever the transaction that drew it does afterwards, in this process or in any other that
// shares the file.
//
// The counters are the rows of ORA_SEQUENCES in the plant file. While the connection does not
// hold the file's write lock, a value is drawn through a second connection to the same file,
// used only for sequences, that commits each draw at once. While the connection holds the write
// lock (inside a transaction, or during a statement that writes) nobody else can draw, and the
// second connection could not write either: the value is then drawn on the connection itself,
// and the last value drawn of each sequence is remembered so that restore() can put the counter
// back ahead of it after a rollback, before the transaction lets the lock go.
class SequenceStore {
public:
    explicit SequenceStore(sqlite3* connection);
    ~SequenceStore();
    SequenceStore(const SequenceStore&) = delete;
    SequenceStore& operator=(const SequenceStore&) = delete;

    // The next value of a sequence (stored name, upper case); ORA-02289 when there is none.
    qint64 next(const QString& name);

    // After a rollback inside the connection's transaction: no counter stays behind a value
    // drawn in that transaction.
    void restore();
    // The transaction ended (or a new one begins): what was drawn in it is settled.
    void forget() { drawnInTransaction_.clear(); }

private:
    bool openSequenceConnection();
    qint64 drawOnSequenceConnection(const QString& name);

    sqlite3* connection_;
    sqlite3* sequenceConnection_ = nullptr; // the second connection, opened on the first draw
    bool sequenceConnectionTried_ = false;
    QHash<QString, qint64> drawnInTransaction_;
    // Prepared on the connection: draw and restore; on the second connection: begin, draw,
    // commit.
    sqlite3_stmt* draw_ = nullptr;
    sqlite3_stmt* restore_ = nullptr;
    sqlite3_stmt* storeBegin_ = nullptr;
    sqlite3_stmt* storeDraw_ = nullptr;
    sqlite3_stmt* storeCommit_ = nullptr;
};

} // namespace db::engine
