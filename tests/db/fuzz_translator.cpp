// The translator of the plant dialect must answer any text with a translation or a
// DatabaseError, never a crash or a hang.

#include "db/engine/stored_units.h"
#include "db/engine/tokenizer.h"
#include "db/engine/translator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace db::engine;
    static const Translator translator = [] {
        SchemaInfo schema;
        schema.tables = {QStringLiteral("KORVA__KORVA_SESSION"), QStringLiteral("KORVA_PCP__LOTE_ENTRADA")};
        schema.dateColumns = {QStringLiteral("DATA_PRODUCAO")};
        return Translator(plantUnits(), schema);
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        translator.translate(text);
    } catch (const db::DatabaseError&) {
    }
    try {
        splitScript(text);
    } catch (const db::DatabaseError&) {
    }
    return 0;
}
