/*
 * Puts pictures of units into the texture library, either on demand through a registered maker
 * (IconFor) or at once for a whole list (Register). Both use IconName as the key, so units with
 * the same name share one picture.
 */
#include "interface/UnitIcons.h"

#include "engine/render/IconPainter.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "units/CreepDB.h"
#include "units/TowerDB.h"
#include "units/Unit.h"

namespace td {

std::string UnitIcons::IconName(const Unit& unit) {
    return unit.icon.empty() ? unit.unitName : unit.icon;
}

std::string UnitIcons::IconFor(const Unit& unit, int size) {
    std::string name = IconName(unit);
    // Without a name or an object there is nothing to paint, and a name the library already knows
    // keeps its picture.
    if (name.empty() || !unit.gameObject() || engine::TextureLibrary::Contains(name)) return name;
    // Painted when first drawn, so loading a level (and every headless run) paints nothing.
    engine::TextureLibrary::RegisterMaker(
        name,
        [root = engine::Ref<engine::GameObject>(unit.gameObject()), size] {
            // The maker may run long after this call, so it holds a Ref; if the template is gone
            // by then, it supplies a plain texture of the same size.
            return root ? engine::IconPainter::Template(*root, size) : engine::TextureData(size, size);
        },
        engine::TextureLibrary::kSpriteSampling);
    return name;
}

int UnitIcons::Register(const std::vector<const Unit*>& templates, int size) {
    int made = 0;
    for (const Unit* unit : templates) {
        if (!unit || !unit->gameObject()) continue;
        const std::string name = IconName(*unit);
        if (name.empty()) continue;
        engine::TextureLibrary::Register(name, engine::IconPainter::Template(*unit->gameObject(), size),
                                         engine::TextureLibrary::kSpriteSampling);
        // Counts paintings, so two templates that share a name count twice.
        ++made;
    }
    return made;
}

int UnitIcons::RegisterCreeps(int size) {
    std::vector<const Unit*> templates;
    for (const auto& creep : CreepDB::GetList()) templates.push_back(creep.get());
    return Register(templates, size);
}

int UnitIcons::RegisterTowers(int size) {
    std::vector<const Unit*> templates;
    for (const auto& tower : TowerDB::GetList()) templates.push_back(tower.get());
    return Register(templates, size);
}

}  // namespace td
