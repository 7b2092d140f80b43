#pragma once

// An anonymous block with the plant server's meaning, whatever server runs its statements.
// Outside a transaction of the program the block runs in a transaction of its own; inside one,
// in a savepoint. An error that no handler takes undoes the whole block's work (since its last
// COMMIT), as the server does for the block's call; an error the handler takes keeps the work of
// the statements before the failing one, and the handler's. COMMIT keeps the work so far and
// ROLLBACK undoes it, the block going on in a new unit of work; inside a program transaction
// both would end the program's transaction, so they are refused before anything runs.

#include "../database_error.h"
#include "translator.h"

#include <exception>
#include <memory>

namespace db::engine {

// A COMMIT or ROLLBACK step (its name says which).
inline bool endsTransaction(const Translation::Step& step) {
    return step.kind == Translation::Step::Sql && step.sql.isEmpty();
}

// `begin()` opens a unit of work (a std::unique_ptr to something with Release() and Rollback(),
// undone when it goes unreleased); `runStep(step)` runs one statement, call or assignment
// atomically (a failing one leaves nothing behind) and returns the rows it changed.
template <class Begin, class RunStep>
int runBlockSteps(const Translation& tr, bool inProgramTransaction, Begin begin, RunStep runStep) {
    if (inProgramTransaction) {
        for (const QVector<Translation::Step>* part : {&tr.steps, &tr.handlerSteps})
            for (const Translation::Step& step : *part)
                if (endsTransaction(step))
                    throw DatabaseError(QStringLiteral("%1 inside a block is not allowed while a "
                                                       "transaction of the program is open")
                                            .arg(step.name));
    }
    auto block = begin();
    auto runPart = [&](const QVector<Translation::Step>& steps) {
        int changes = 0;
        for (const Translation::Step& step : steps) {
            if (endsTransaction(step)) {
                if (step.name == QLatin1String("COMMIT"))
                    block->Release();
                else
                    block->Rollback();
                block = begin();
                continue;
            }
            changes += runStep(step);
        }
        return changes;
    };
    int changes = 0;
    try {
        changes = runPart(tr.steps);
    } catch (...) {
        if (!tr.hasHandler)
            throw; // the block's unit of work undoes its work
        const std::exception_ptr failure = std::current_exception();
        runPart(tr.handlerSteps);
        if (tr.handlerReraises)
            std::rethrow_exception(failure);
    }
    block->Release();
    return changes;
}

} // namespace db::engine
