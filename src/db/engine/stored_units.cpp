#include "stored_units.h"

namespace db::engine {

void UnitRegistry::add(StoredUnit unit) {
    units_.append(std::move(unit));
}

void UnitRegistry::addVariable(PackageVariable variable) {
    variables_.append(std::move(variable));
}

const StoredUnit* UnitRegistry::findUnit(const QString& name) const {
    for (const StoredUnit& unit : units_) {
        if (unit.name.compare(name, Qt::CaseInsensitive) == 0)
            return &unit;
    }
    return nullptr;
}

const PackageVariable* UnitRegistry::findVariable(const QString& name) const {
    for (const PackageVariable& variable : variables_) {
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
            return &variable;
    }
    return nullptr;
}

const UnitRegistry& plantUnits() {
    static const UnitRegistry registry = [] {
        UnitRegistry r;
        registerPlantUnits(r);
        return r;
    }();
    return registry;
}

} // namespace db::engine
