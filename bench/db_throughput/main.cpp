// Statements per second through the data access layer against the same statements on the
// bare engine, in one run: a parameterised insert and a parameterised select, alternating.
// Target: the layer keeps at least half of the bare engine's throughput. The layer's figures
// include the plant server's checks: every insert meets VARCHAR2(40) and NUMBER(12,3) (length
// checked, weight rounded) and the select converts its bound key as a number comparison does.
// Also the cost of drawing sequence values ("SELECT seq.NEXTVAL FROM DUAL"), each draw committed
// at once outside a transaction, and inside one.

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/query.h"
#include "db/transaction.h"
#include "schema/plant_schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

// 20,000 insert/select pairs give 40,000 statements per run.
constexpr int kPairs = 20000;
constexpr int kDraws = 5000;

// Without oneTransaction no transaction is opened, so each statement commits on its own; with it,
// one Transaction spans the whole loop.
double runLayer(sqlite3* handle, bool oneTransaction) {
    db::Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(handle);
    std::unique_ptr<db::Transaction> transaction;
    if (oneTransaction)
        transaction = std::make_unique<db::Transaction>(database);
    db::Query insert;
    insert.SetSQL(QStringLiteral(
        "INSERT INTO korva_pcp.bench_caixa (id, descricao, peso) VALUES (:id, :descricao, :peso)"));
    db::Query select;
    select.SetSQL(
        QStringLiteral("SELECT descricao, peso FROM korva_pcp.bench_caixa WHERE id = :id"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPairs; ++i) {
        insert.ParamByName(QStringLiteral("id")).SetAsInteger(i);
        insert.ParamByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("caixa"));
        insert.ParamByName(QStringLiteral("peso")).SetAsFloat(i * 0.5);
        insert.ExecSQL();
        select.ParamByName(QStringLiteral("id")).SetAsInteger(i);
        // The row with id i was inserted just before, so exactly one row must come back; a
        // mismatch aborts rather than report a rate.
        select.Open();
        if (select.RecordCount() != 1)
            std::abort();
    }
    // Statements per second, e.g. 40,000 statements in 2 s give 20,000/s; it is taken before
    // Commit, so commit time stays outside the figure.
    const double rate = 2.0 * kPairs / (double(timer.nsecsElapsed()) / 1e9);
    if (transaction)
        transaction->Commit();
    return rate;
}

// The same work on the engine directly: positional parameters, the table named
// KORVA_PCP__BENCH_CAIXA, and none of the layer's checks.
double runBare(sqlite3* handle, bool oneTransaction) {
    if (oneTransaction)
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(
        handle, "INSERT INTO KORVA_PCP__BENCH_CAIXA (ID, DESCRICAO, PESO) VALUES (?1, ?2, ?3)", -1,
        &insert, nullptr);
    sqlite3_prepare_v2(handle, "SELECT DESCRICAO, PESO FROM KORVA_PCP__BENCH_CAIXA WHERE ID = ?1",
                       -1, &select, nullptr);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPairs; ++i) {
        sqlite3_bind_int64(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text at bind time.
        sqlite3_bind_text(insert, 2, "caixa", -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, i * 0.5);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::abort();
        // Reset readies the statement to run again; its bindings stay in place until the next
        // iteration overwrites them.
        sqlite3_reset(insert);
        sqlite3_bind_int64(select, 1, i);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++rows;
            // Read the row as the layer does.
            volatile const unsigned char* text = sqlite3_column_text(select, 0);
            volatile double weight = sqlite3_column_double(select, 1);
            (void)text;
            (void)weight;
        }
        sqlite3_reset(select);
        if (rows != 1)
            std::abort();
    }
    // Taken before finalize and COMMIT, matching runLayer.
    const double rate = 2.0 * kPairs / (double(timer.nsecsElapsed()) / 1e9);
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    if (oneTransaction)
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    return rate;
}

// Each Open draws one sequence value; the rate is draws per second over 5,000 draws.
double runNextval(sqlite3* handle, bool oneTransaction) {
    db::Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(handle);
    std::unique_ptr<db::Transaction> transaction;
    if (oneTransaction)
        transaction = std::make_unique<db::Transaction>(database);
    db::Query draw;
    draw.SetSQL(QStringLiteral("SELECT korva_pcp.sq_bench.NEXTVAL V FROM DUAL"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kDraws; ++i) {
        draw.Open();
        if (draw.RecordCount() != 1)
            std::abort();
    }
    const double rate = kDraws / (double(timer.nsecsElapsed()) / 1e9);
    if (transaction)
        transaction->Commit();
    return rate;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Each run gets a new file in the temporary directory with the plant schema, the bench table
    // and the sequence, so runs share no rows or sequence state.
    auto fresh = [&dir](const char* name) {
        sqlite3* handle = db::engine::openPlantFile(dir.filePath(QString::fromLatin1(name)),
                                                    QStringLiteral("KORVA"), true);
        db::engine::createPlantSchema(*db::engine::Session::of(handle));
        db::engine::Session::of(handle)->exec(
            QStringLiteral("CREATE TABLE korva_pcp.bench_caixa (id NUMBER PRIMARY KEY, descricao "
                           "VARCHAR2(40), peso NUMBER(12,3))"));
        db::engine::Session::of(handle)->exec(QStringLiteral("CREATE SEQUENCE korva_pcp.sq_bench"));
        return handle;
    };
    std::printf("statements per run: %d (parameterised insert + select, alternating)\n",
                2 * kPairs);
    std::printf("the layer checks VARCHAR2(40) and rounds NUMBER(12,3) on every insert\n");
    // For each mode, the bare engine and the layer each run on their own fresh file, and each file
    // is closed before the next is opened.
    for (const bool oneTransaction : {false, true}) {
        sqlite3* bareHandle = fresh(oneTransaction ? "bare-tx.db" : "bare.db");
        const double bare = runBare(bareHandle, oneTransaction);
        db::engine::closePlantFile(bareHandle);
        sqlite3* layerHandle = fresh(oneTransaction ? "layer-tx.db" : "layer.db");
        const double layer = runLayer(layerHandle, oneTransaction);
        db::engine::closePlantFile(layerHandle);
        std::printf("%s\n", oneTransaction ? "all in one transaction:"
                                           : "each statement committing (as the system runs):");
        std::printf("  bare engine:        %10.0f statements/s\n", bare);
        std::printf("  data access layer:  %10.0f statements/s\n", layer);
        std::printf("  ratio layer/bare:   %10.2f (target >= 0.50)\n", layer / bare);
    }
    for (const bool oneTransaction : {false, true}) {
        sqlite3* handle = fresh(oneTransaction ? "nextval-tx.db" : "nextval.db");
        const double rate = runNextval(handle, oneTransaction);
        db::engine::closePlantFile(handle);
        std::printf("NEXTVAL %s: %10.0f draws/s\n",
                    oneTransaction ? "inside a transaction (drawn on the connection)"
                                   : "outside a transaction (each draw committed at once)",
                    rate);
    }
    return 0;
}
