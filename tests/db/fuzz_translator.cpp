// The translator of the plant dialect must answer any text with a translation or a
// DatabaseError, never a crash or a hang; and what it translates must be SQL the engine
// takes. Every statement of a translation is prepared on an in-memory database with the
// plant schema: a statement the engine refuses for a reason the plant's server gives too (a
// missing table or column, a wrong number of values...) is fine, and so is the engine's
// refusal of a statement nested too deeply for its parser; any other refusal (a syntax error,
// an unknown function, an error without the server's form) is a finding.

#include "db/engine/plant.h"
#include "db/engine/server_errors.h"
#include "db/engine/stored_units.h"
#include "db/engine/tokenizer.h"
#include "db/engine/translator.h"
#include "schema/plant_schema.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

using namespace db::engine;

sqlite3* plantInMemory() {
    static sqlite3* handle = [] {
        sqlite3* h = openPlantFile(QStringLiteral(":memory:"), QStringLiteral("KORVA"), true);
        createPlantSchema(*Session::of(h));
        return h;
    }();
    return handle;
}

// Messages of the engine that always mean the translation is wrong.
bool malformed(const QString& message) {
    static const char* const signs[] = {"syntax error", "unrecognized token", "incomplete input",
                                        "no such function"};
    for (const char* sign : signs) {
        if (message.contains(QLatin1String(sign)))
            return true;
    }
    return false;
}

void prepare(sqlite3* handle, const QString& source, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    const char* next = utf8.constData();
    const char* end = next + utf8.size();
    while (next < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(handle, next, int(end - next), &stmt, &tail);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            const QString engine = QString::fromUtf8(sqlite3_errmsg(handle));
            const QString server = serverMessage(handle, engine);
            // The server's refusals, and the engine's own of statements nested too deeply.
            const bool refused = server.startsWith(QLatin1String("ORA-")) ||
                                 server.startsWith(QLatin1String("Statement nested too deeply"));
            if (malformed(engine) || !refused) {
                std::fprintf(stderr, "statement: %s\ntranslated: %s\nengine: %s\n",
                             source.toUtf8().constData(), utf8.constData(),
                             engine.toUtf8().constData());
                std::abort();
            }
            return; // the statement cannot run further: its later parts need not be checked
        }
        if (!tail || tail == next)
            break;
        next = tail;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sqlite3* handle = plantInMemory();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Translation tr =
            Translator(Session::of(handle)->units(), Session::of(handle)->schema()).translate(text);
        prepare(handle, text, tr.sql);
        for (const QVector<Translation::Step>* steps : {&tr.steps, &tr.handlerSteps}) {
            for (const Translation::Step& step : *steps)
                prepare(handle, text, step.sql);
        }
    } catch (const db::DatabaseError&) {
    }
    try {
        splitScript(text);
    } catch (const db::DatabaseError&) {
    }
    return 0;
}
