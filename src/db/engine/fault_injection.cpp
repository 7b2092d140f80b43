/*
 * Arms a test plan that makes chosen statements fail with a server error and runs it per
 * statement. parseFaultPlan turns "key=value;..." text into a FaultPlan, and setFaultPlan copies
 * it into one shared ArmedPlan guarded by planMutex before raising the atomic flag. injectFault,
 * reached through maybeInjectFault while the flag is up, counts the matching statements, decides
 * by nth or a seeded draw, logs, and throws DatabaseError. Statements run while another statement
 * of the same connection is busy are never counted.
 */
#include "fault_injection.h"

#include "../database_error.h"

#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>

namespace db::engine {

namespace detail {
std::atomic<bool> faultPlanArmed{false};
} // namespace detail

namespace {

// The server's texts of the codes a plan may name by their code alone.
QString serverText(const QString& code) {
    static const struct {
        const char* code;
        const char* text;
    } known[] = {
        {"ORA-03113", "end-of-file on communication channel"},
        {"ORA-03114", "not connected to ORACLE"},
        {"ORA-00060", "deadlock detected while waiting for resource"},
    };
    for (const auto& k : known) {
        if (code.compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1: %2").arg(QLatin1String(k.code), QLatin1String(k.text));
    }
    // An unknown bare code gives an empty text, which parseFaultPlan then rejects because it does
    // not start with "ORA-".
    return QString();
}

// chosen counts matching statements since arming, including those skipped by after; injected
// counts thrown faults. random is seeded once per arming, so a given seed repeats the same
// sequence of draws.
struct ArmedPlan {
    FaultPlan plan;
    QRegularExpression match;
    QRandomGenerator random;
    qint64 chosen = 0;
    qint64 injected = 0;
};

QMutex planMutex;
// Read and written only with planMutex held.
std::optional<ArmedPlan>& armedPlan() {
    static std::optional<ArmedPlan> armed;
    return armed;
}

// The plan of the environment, armed as the engine is loaded.
[[maybe_unused]] const bool environmentRead = [] {
    const QString text = qEnvironmentVariable(kFaultPlanVariable);
    if (text.isEmpty())
        return true;
    FaultPlan plan;
    QString error;
    if (!parseFaultPlan(text, plan, &error)) {
        std::fprintf(stderr, "%s: %s\n", kFaultPlanVariable, qPrintable(error));
        return false;
    }
    setFaultPlan(plan);
    return true;
}();

} // namespace

// Keys are trimmed and lower-cased, a repeated key overwrites the earlier one, and plan is left
// untouched on failure. Example: "nth=3; match=INSERT;x" gives nth 3 and match "INSERT;x".
bool parseFaultPlan(const QString& text, FaultPlan& plan, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    FaultPlan p;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype equals = text.indexOf(QLatin1Char('='), from);
        if (equals < 0)
            return fail(QStringLiteral("'%1' is no key=value").arg(text.mid(from)));
        const QString key = text.mid(from, equals - from).trimmed().toLower();
        if (key == QLatin1String("match")) {
            // Taken untrimmed to the end of the text, so spaces after '=' and any ';' belong to
            // the expression.
            p.match = text.mid(equals + 1);
            if (!QRegularExpression(p.match).isValid())
                return fail(QStringLiteral("match: invalid regular expression"));
            break;
        }
        qsizetype end = text.indexOf(QLatin1Char(';'), equals);
        if (end < 0)
            end = text.size();
        const QString value = text.mid(equals + 1, end - equals - 1).trimmed();
        from = end + 1;
        bool ok = false;
        if (key == QLatin1String("nth")) {
            p.nth = value.toLongLong(&ok);
            if (!ok || p.nth < 0)
                return fail(QStringLiteral("nth: expected a whole number from 0"));
        } else if (key == QLatin1String("after")) {
            p.after = value.toLongLong(&ok);
            if (!ok || p.after < 0)
                return fail(QStringLiteral("after: expected a whole number from 0"));
        } else if (key == QLatin1String("probability")) {
            p.probability = value.toDouble(&ok);
            // The negated range test also rejects NaN.
            if (!ok || !(p.probability >= 0 && p.probability <= 1))
                return fail(QStringLiteral("probability: expected a number from 0 to 1"));
        } else if (key == QLatin1String("seed")) {
            p.seed = value.toUInt(&ok);
            if (!ok)
                return fail(QStringLiteral("seed: expected a whole number"));
        } else if (key == QLatin1String("error")) {
            // A value with ':' is taken as the full error text; a bare code is looked up.
            p.error = value.contains(QLatin1Char(':')) ? value : serverText(value);
            if (!p.error.startsWith(QLatin1String("ORA-")))
                return fail(QStringLiteral("error: expected ORA-03113, ORA-03114, ORA-00060 or "
                                           "\"ORA-NNNNN: text\""));
        } else if (key == QLatin1String("log")) {
            p.log = value;
        } else {
            return fail(QStringLiteral("unknown key '%1'").arg(key));
        }
    }
    plan = p;
    return true;
}

void setFaultPlan(const std::optional<FaultPlan>& plan) {
    QMutexLocker lock(&planMutex);
    // The flag is only a fast filter: injectFault rechecks armedPlan() under the lock, so relaxed
    // order is enough.
    detail::faultPlanArmed.store(false, std::memory_order_relaxed);
    armedPlan().reset();
    // A plan with nth 0 and probability 0 can never fail, so it leaves the engine disarmed.
    if (!plan || (plan->nth == 0 && plan->probability == 0))
        return;
    ArmedPlan& armed = armedPlan().emplace();
    armed.plan = *plan;
    if (armed.plan.error.isEmpty())
        armed.plan.error = serverText(QStringLiteral("ORA-03113"));
    if (!plan->match.isEmpty())
        armed.match = QRegularExpression(plan->match, QRegularExpression::CaseInsensitiveOption);
    armed.random.seed(plan->seed);
    detail::faultPlanArmed.store(true, std::memory_order_relaxed);
}

qint64 faultsInjected() {
    QMutexLocker lock(&planMutex);
    return armedPlan() ? armedPlan()->injected : 0;
}

// A statement of the connection is under way: the one being run now is a stored unit's, inside
// it (whichever copy of the engine runs the unit).
static bool insideAStatement(sqlite3* handle) {
    // Any busy statement on the connection means the current one is nested inside it, as a stored
    // unit's are.
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s;
         s = sqlite3_next_stmt(handle, s)) {
        if (sqlite3_stmt_busy(s))
            return true;
    }
    return false;
}

void detail::injectFault(sqlite3* handle, const QString& sql) {
    if (insideAStatement(handle))
        return;
    QString error;
    {
        QMutexLocker lock(&planMutex);
        if (!armedPlan())
            return;
        ArmedPlan& a = armedPlan().value();
        if (!a.plan.match.isEmpty() && !a.match.match(sql).hasMatch())
            return;
        // Example: with after=2 and nth=3, statements 1 and 2 pass and 3 fails. An nth of after or
        // less never fires, because it is only compared once chosen exceeds after.
        if (++a.chosen <= a.plan.after)
            return;
        const bool fails =
            a.chosen == a.plan.nth ||
            (a.plan.probability > 0 && a.random.generateDouble() < a.plan.probability);
        if (!fails)
            return;
        ++a.injected;
        error = a.plan.error;
        if (!a.plan.log.isEmpty()) {
            QFile file(a.plan.log);
            // A log file that cannot be opened is skipped; the fault is still thrown.
            if (file.open(QIODevice::Append | QIODevice::Text)) {
                QString statement = sql.simplified();
                QTextStream(&file) << a.injected << '\t' << error.section(QLatin1Char(':'), 0, 0)
                                   << '\t' << statement << '\n';
            }
        }
    }
    // Thrown once the lock's scope has ended, so planMutex is no longer held.
    throw DatabaseError(error);
}

} // namespace db::engine
