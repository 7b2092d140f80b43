#include "plant_schema.h"

#include "db/engine/plant.h"

namespace db::engine {

void createPlantSchema(Session& session) {
    createSchema(session, QStringLiteral(":/schema/ddl"));
}

void loadDemoPlant(Session& session) {
    runScriptFolder(session, QStringLiteral(":/schema/seed"));
}

} // namespace db::engine
