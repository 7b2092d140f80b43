#pragma once

#include <QString>
#include <atomic>
#include <optional>

struct sqlite3;

namespace db::engine {

// A test facility: the engine fails chosen statements of the program as the plant's server
// fails them when it goes away or picks the statement's transaction as a deadlock victim — a
// DatabaseError with the server's code and text, raised before the statement does anything.
// Only the statements the program runs are chosen (not those a stored unit runs inside one).
// Off, it costs one relaxed atomic load per statement.
//
// Each copy of the engine in a process (the host's and the plug-in's) has its own plan and
// counts its own statements; both read the same environment variable.
struct FaultPlan {
    // Fail the nth chosen statement (from 1), once; 0: none.
    qint64 nth = 0;
    // The first `after` chosen statements never fail (a program's start-up, say).
    qint64 after = 0;
    // Fail each chosen statement with this probability (0 to 1), drawn from `seed`.
    double probability = 0;
    quint32 seed = 1;
    // Choose only statements whose text matches this regular expression (case-insensitive);
    // empty: every statement.
    QString match;
    // The error's text: "ORA-03113: end-of-file on communication channel" by default.
    QString error;
    // A file to which each injected fault appends a line: the count, the error's code and the
    // statement's text on one line.
    QString log;
};

// Parses "key=value;key=value...": nth, after, probability, seed, error (a code such as ORA-00060
// or ORA-03113, or a full "ORA-NNNNN: text"), log and match (last: the rest of the text is the
// expression, ';' included). False with *error set for an unknown key or a bad value.
bool parseFaultPlan(const QString& text, FaultPlan& plan, QString* error = nullptr);

// Arms the plan (replacing one armed before and restarting the count) or, with nullopt,
// disarms it.
void setFaultPlan(const std::optional<FaultPlan>& plan);
// The number of statements failed since the plan was armed.
qint64 faultsInjected();

// The environment variable read once, when the engine is first loaded into the process.
inline constexpr const char* kFaultPlanVariable = "PA_DB_FAULTS";

namespace detail {
extern std::atomic<bool> faultPlanArmed;
// Throws the plan's DatabaseError when `sql` is chosen and drawn, unless it runs inside a
// statement of `handle` (a stored unit's).
void injectFault(sqlite3* handle, const QString& sql);
} // namespace detail

// Called before each statement run on `handle`.
inline void maybeInjectFault(sqlite3* handle, const QString& sql) {
    if (detail::faultPlanArmed.load(std::memory_order_relaxed)) [[unlikely]]
        detail::injectFault(handle, sql);
}

} // namespace db::engine
