/*
 * Keeps the level's tower registry and turns a template plus a build point into a registered
 * tower. Awake, or Init at level set-up, settles the grid size, which navigation and the platforms
 * must share. BuildTower, BuildTowerAt and PreBuildTower all end in AddTower, which enters the
 * tower in the active list, the range-query grid, the platform node and the type count;
 * RemoveTower undoes this except for the node. Two pairs of lists run in parallel by position,
 * templates with previews and type ids with counts, so a change to one must be made to its
 * partner.
 */
#include "economy/TowerManager.h"

#include <algorithm>
#include <string>

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "navigation/AStar.h"
#include "navigation/BuildPlatform.h"
#include "units/TowerDB.h"
#include "units/UnitTower.h"

namespace td {

// These six fields are the level data. Previews, registries and counters are run-time state,
// filled in from Awake onwards.
void TowerManager::Fields(engine::FieldList<TowerManager>& f) {
    f.Add("gridSize", &TowerManager::gridSize);
    f.Add("autoAdjustTextureToGrid", &TowerManager::autoAdjustTextureToGrid);
    f.Add("unavailablePrefabIDList", &TowerManager::unavailablePrefabIDList);
    f.Add("buildableList", &TowerManager::buildableList);
    f.Add("freeFormMode", &TowerManager::freeFormMode);
    f.Add("raycastForTerrain", &TowerManager::raycastForTerrain);
}

namespace {

// Zero and negative sizes become 1, and so does NaN, since it fails the comparison too. This must
// run before the size is handed on, because navigation and the platforms take it as it is.
void RepairGridSize(TowerManager& manager) {
    if (manager.gridSize > 0.0f) return;
    engine::Log::Warning("ECONOMY: gridSize is set as " + std::to_string(manager.gridSize) +
                         ". Adjust it to 1 instead");
    manager.gridSize = 1.0f;
}

// The list getters return references, so without a manager they need an empty list that outlives
// the call.
const std::vector<engine::Ref<UnitTower>>& NoTowers() {
    static const std::vector<engine::Ref<UnitTower>> none;
    return none;
}

// An inactive preview copy of a template.
UnitTower* MakePreview(UnitTower* prefab) {
    engine::GameObject* copy = engine::World::Instantiate(prefab->gameObject());
    UnitTower* preview = copy ? copy->GetComponent<UnitTower>() : nullptr;
    if (!preview) return nullptr;
    preview->isPreview = true;
    copy->SetActive(false);
    return preview;
}

}  // namespace

void TowerManager::Awake() {
    // A manager that does not get the singleton stops here and leaves the navigation grid and its
    // own lists untouched.
    if (!engine::ClaimSingleton(instance, *this, "ECONOMY")) return;
    RepairGridSize(*this);
    // Navigation sizes its cells, routes and clearances with the level's grid.
    AStar::SetGridSize(gridSize);
    BuildBuildableList();
}

void TowerManager::OnDestroy() {
    // Only the registered manager may reset the shared state; the end of a refused second one must
    // not change the running level's grid.
    if (instance.get() != this) return;
    instance.reset();
    AStar::SetGridSize(1.0f);
}

// Entries from the level data keep their places at the front and database templates follow, except
// those listed as unavailable or hidden. The previews are then rebuilt from nothing, one for each
// entry.
void TowerManager::BuildBuildableList() {
    std::erase_if(buildableList, [](const engine::Ref<UnitTower>& t) { return !t; });
    for (const auto& ref : TowerDB::GetList(true)) {
        UnitTower* tower = ref.get();
        const bool unavailable = std::find(unavailablePrefabIDList.begin(), unavailablePrefabIDList.end(),
                                           tower->prefabID) != unavailablePrefabIDList.end();
        if (!unavailable && !tower->hideInInspector) buildableList.emplace_back(tower);
    }
    sampleList.clear();
    // The index advances only on success, because an erase moves the next entry into the current
    // place. If entry 2 of 5 gives no preview, the old entry 3 is tried next at index 2. Both
    // lists thus end with equal length and matching positions.
    for (std::size_t i = 0; i < buildableList.size();) {
        UnitTower* sample = MakePreview(buildableList[i].get());
        if (!sample) {
            engine::Log::Warning("ECONOMY: buildable entry " + std::to_string(i) +
                                 " is not a tower template");
            buildableList.erase(buildableList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        sample->gameObject()->layer = Vorn::GetLayerTerrain();
        sample->transform()->SetParent(transform());
        sampleList.emplace_back(sample);
        ++i;
    }
}

void TowerManager::Init() {
    if (!instance) instance = engine::World::FindObjectOfType<TowerManager>();
    TowerManager* manager = instance.get();
    if (!manager) {
        AStar::SetGridSize(1.0f);
        return;
    }
    // A manager found by the search may not have been through Awake yet, so its size is checked
    // again before navigation and the platforms receive it.
    RepairGridSize(*manager);
    AStar::SetGridSize(manager->gridSize);
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>())
        platform->Format(manager->gridSize, manager->autoAdjustTextureToGrid);
}

float TowerManager::GetGridSize() {
    TowerManager* manager = instance.get();
    return manager ? manager->gridSize : 1.0f;
}

bool TowerManager::UseFreeFormMode() {
    TowerManager* manager = instance.get();
    return manager && manager->freeFormMode;
}

// Gives false without a manager, although the field itself defaults to true.
bool TowerManager::RaycastForTerrain() {
    TowerManager* manager = instance.get();
    return manager && manager->raycastForTerrain;
}

const std::vector<engine::Ref<UnitTower>>& TowerManager::GetBuildableList() {
    TowerManager* manager = instance.get();
    return manager ? manager->buildableList : NoTowers();
}

const std::vector<engine::Ref<UnitTower>>& TowerManager::GetActiveTowerList() {
    TowerManager* manager = instance.get();
    return manager ? manager->activeTowerList : NoTowers();
}

const std::vector<engine::Ref<UnitTower>>& TowerManager::GetSupportTowerList() {
    TowerManager* manager = instance.get();
    return manager ? manager->supportTowerList : NoTowers();
}

// References whose tower is gone are skipped, so the result can be shorter than the active list
// and its positions need not match.
std::vector<Unit*> TowerManager::GetActiveUnitList() {
    std::vector<Unit*> units;
    for (const auto& ref : GetActiveTowerList())
        if (UnitTower* tower = ref.get()) units.push_back(tower);
    return units;
}

bool TowerManager::CheckTowerCounterLimit(int prefabID, int limit) {
    if (limit <= 0) return true;
    TowerManager* manager = instance.get();
    if (!manager) return true;
    const auto& ids = manager->towerCounterPrefabID;
    const auto it = std::find(ids.begin(), ids.end(), prefabID);
    if (it == ids.end()) return true;
    // The limit is the number allowed to stand: with limit 3, a count of 2 leaves room for one
    // more and a count of 3 does not.
    return manager->towerCounterList[static_cast<std::size_t>(it - ids.begin())] < limit;
}

// A type keeps its entry when its count falls back to 0, so positions in the two lists stay
// paired. A negative delta for a type without an entry is ignored.
void TowerManager::CountTower(int prefabID, int delta) {
    TowerManager* manager = instance.get();
    if (!manager) return;
    auto& ids = manager->towerCounterPrefabID;
    const auto it = std::find(ids.begin(), ids.end(), prefabID);
    if (it != ids.end()) {
        manager->towerCounterList[static_cast<std::size_t>(it - ids.begin())] += delta;
    } else if (delta > 0) {
        ids.push_back(prefabID);
        manager->towerCounterList.push_back(delta);
    }
}

void TowerManager::AddBuildable(int prefabID, int replacePID) {
    TowerManager* manager = instance.get();
    if (!manager) return;
    UnitTower* prefab = TowerDB::GetPrefab(prefabID);
    if (!prefab) {
        engine::Log::Warning("ECONOMY: Invalid prefabID? (" + std::to_string(prefabID) + ")");
        return;
    }
    // -1 means append. If type replacePID is first found at position 2, slot 2 changes in both
    // lists and listeners are told 2; if it is not found, the new type goes to the end.
    int position = -1;
    if (replacePID >= 0) {
        auto& list = manager->buildableList;
        const auto it = std::find_if(list.begin(), list.end(), [replacePID](const engine::Ref<UnitTower>& t) {
            return t && t->prefabID == replacePID;
        });
        if (it != list.end()) position = static_cast<int>(it - list.begin());
    }
    // Unlike the level's own previews, this one keeps its layer and stays unparented.
    UnitTower* sample = MakePreview(prefab);
    if (position < 0) {
        manager->buildableList.emplace_back(prefab);
        // The preview is stored even when it is null, to keep the positions paired;
        // ShowSampleTower passes over null entries.
        manager->sampleList.emplace_back(sample);
        Vorn::OnNewBuildable(prefab);
    } else {
        // The replaced preview stays in the scene, inactive.
        manager->buildableList[position] = prefab;
        manager->sampleList[position] = sample;
        Vorn::OnReplaceBuildable(position, prefab);
    }
}

// An unknown prefabID returns early and leaves the current preview as it is. Showing the preview
// that is already active just moves it, without clearing the selection in between.
void TowerManager::ShowSampleTower(int prefabID, const SelectInfo& info) {
    TowerManager* manager = instance.get();
    if (!manager) return;
    const auto& samples = manager->sampleList;
    const auto it = std::find_if(samples.begin(), samples.end(), [prefabID](const engine::Ref<UnitTower>& t) {
        return t && t->prefabID == prefabID;
    });
    if (it == samples.end()) return;
    const int index = static_cast<int>(it - samples.begin());
    // Only one preview is shown at a time.
    if (manager->activeSampleTowerIdx >= 0 && manager->activeSampleTowerIdx != index) HideSampleTower();
    UnitTower* sample = it->get();
    // The preview is placed before it is activated, so it does not appear at its previous spot
    // first.
    sample->transform()->SetRotation(info.GetRot());
    sample->transform()->SetPosition(info.GetPos());
    sample->gameObject()->SetActive(true);
    manager->activeSampleTowerIdx = index;
    onSelectUnitE.Raise(sample);
}

void TowerManager::HideSampleTower() {
    TowerManager* manager = instance.get();
    if (!manager) return;
    // Raised before the index is checked, so the selection is cleared even when no preview is
    // showing.
    onSelectUnitE.Raise(nullptr);
    const int index = manager->activeSampleTowerIdx;
    if (index < 0 || index >= static_cast<int>(manager->sampleList.size())) return;
    if (UnitTower* sample = manager->sampleList[index].get()) sample->gameObject()->SetActive(false);
    manager->activeSampleTowerIdx = -1;
}

// The node is looked up before the price is taken, so a bad node costs nothing. The -90° turn
// cancels the platform's tilt: a platform turned 30° about y and then 90° about x leaves the tower
// with just the 30° yaw.
UnitTower* TowerManager::BuildTower(UnitTower* prefab, BuildPlatform* platform, int nodeID, bool useRsc) {
    if (!instance || !prefab) return nullptr;
    const NodeTD* node = platform ? platform->GetNode(nodeID) : nullptr;
    if (!node) {
        engine::Log::Warning("ECONOMY: no build point (node " + std::to_string(nodeID) + ") for " +
                             prefab->unitName);
        return nullptr;
    }
    if (useRsc) {
        const std::vector<float> cost = prefab->GetCost(-1);
        if (!RscManager::HasSufficientRsc(cost)) return nullptr;
        RscManager::SpendRsc(cost);
    }
    // Platforms lie turned 90° about x; the tower stands upright on them.
    const glm::quat rotation = platform->GetRot() * engine::Euler(-90.0f, 0.0f, 0.0f);
    engine::GameObject* copy = engine::World::Instantiate(prefab->gameObject(), node->pos, rotation);
    UnitTower* tower = copy ? copy->GetComponent<UnitTower>() : nullptr;
    if (!tower) return nullptr;
    AddTower(tower, platform, nodeID);
    return tower;
}

UnitTower* TowerManager::BuildTowerAt(UnitTower* prefab, const glm::vec3& point, bool useRsc) {
    TowerManager* manager = instance.get();
    if (!manager || !prefab) return nullptr;
    if (useRsc) {
        const std::vector<float> cost = prefab->GetCost(-1);
        if (!RscManager::HasSufficientRsc(cost)) return nullptr;
        RscManager::SpendRsc(cost);
    }
    // glm::quat takes w first, so this is the identity: the tower stands unrotated.
    engine::GameObject* copy = engine::World::Instantiate(prefab->gameObject(), point, glm::quat(1, 0, 0, 0));
    UnitTower* tower = copy ? copy->GetComponent<UnitTower>() : nullptr;
    if (!tower) return nullptr;
    // The tower has to exist first, because its platform becomes its child. Such a platform has a
    // single node, hence node 0.
    AddTower(tower, CreatePlatformForTower(tower, manager->gridSize), 0);
    return tower;
}

// Snaps to a node only when it is nearer than one cell. With a grid of 2, a tower 1.5 from the
// nearest node moves onto it; at exactly 2 it stays where it is and gets its own platform, as it
// does when no platform is found.
void TowerManager::PreBuildTower(UnitTower* tower) {
    TowerManager* manager = instance.get();
    if (!manager || !tower) return;
    const float grid = manager->gridSize;
    const glm::vec3 pos = tower->GetPos();
    const std::vector<engine::Collider*> found =
        engine::Physics::OverlapSphere(pos, grid, engine::LayerMask::Layer(Vorn::GetLayerPlatform()));
    if (!found.empty()) {
        if (BuildPlatform* platform = found.front()->gameObject()->GetComponent<BuildPlatform>()) {
            const NodeTD* node = platform->GetNearestNode(pos, 0);
            if (node && glm::distance(node->pos, pos) < grid) {
                // Copied before AddTower passes the node to the platform, so the snap below does
                // not rely on the node pointer afterwards.
                const glm::vec3 nodePos = node->pos;
                AddTower(tower, platform, node->ID);
                tower->transform()->SetPosition(nodePos);
                return;
            }
        }
    }
    AddTower(tower, CreatePlatformForTower(tower, grid), 0);
}

// Expects a tower that is not registered yet, as repeats are not checked for. Without a platform
// or with a negative nodeID the tower is still listed and counted, but occupies no node. Both
// notifications come last, so listeners see the lists and counts already updated.
void TowerManager::AddTower(UnitTower* tower, BuildPlatform* platform, int nodeID) {
    TowerManager* manager = instance.get();
    if (!manager || !tower) return;
    tower->isPreview = false;
    tower->instanceID = manager->towerCounter++;
    manager->activeTowerList.emplace_back(tower);
    // The tower must be in the list first, since its order is its index there: the fifth tower
    // gets 4. After one failed add the grid is incomplete, so later towers are not offered to it
    // and range queries walk the list.
    if (manager->gridTrusted_ &&
        !manager->grid_.Add(tower, static_cast<int>(manager->activeTowerList.size()) - 1))
        manager->gridTrusted_ = false;
    if (tower->IsSupport()) manager->supportTowerList.emplace_back(tower);
    if (nodeID >= 0 && platform) {
        tower->SetBuildPoint(platform, nodeID);
        platform->BuildTower(nodeID, tower, tower->IsMine());
    }
    CountTower(tower->prefabID, 1);
    UnitTower::NewTower(tower);
    Vorn::OnNewTower(tower);
}

// The tower must still be alive, as its prefabID is read to lower the count.
void TowerManager::RemoveTower(UnitTower* tower) {
    TowerManager* manager = instance.get();
    if (!manager || !tower) return;
    auto& active = manager->activeTowerList;
    const auto it = std::find(active.begin(), active.end(), engine::Ref<UnitTower>(tower));
    // A tower that was never registered (or already left) changes no count.
    if (it == active.end()) return;
    manager->grid_.Remove(tower);
    const std::size_t at = static_cast<std::size_t>(it - active.begin());
    active.erase(it);
    // Towers behind the removed one move up a place, and the grid must follow to keep query
    // results in list order. Removing place 2 of 5 turns orders 3 and 4 into 2 and 3.
    for (std::size_t i = at; i < active.size(); ++i)
        if (UnitTower* later = active[i].get()) manager->grid_.SetOrder(later, static_cast<int>(i));
    // With no towers listed, an emptied grid matches the list exactly, so it can be relied on
    // again after an earlier failed add.
    if (active.empty()) {
        manager->grid_.Clear();
        manager->gridTrusted_ = true;
    }
    std::erase(manager->supportTowerList, engine::Ref<UnitTower>(tower));
    UnitTower::RemoveTower(tower);
    CountTower(tower->prefabID, -1);
    // Null tells listeners that the towers changed without a new one arriving.
    Vorn::OnNewTower(nullptr);
}

BuildPlatform* TowerManager::CreatePlatformForTower(UnitTower* tower, float size) {
    if (!tower) return nullptr;
    engine::GameObject* object = engine::World::CreateGameObject("platform");
    object->layer = Vorn::GetLayerPlatform();
    object->transform()->SetParent(tower->transform(), false);
    object->transform()->localPosition = glm::vec3(0.0f);
    // Lying like every formatted platform, so a tower built on its node stands upright.
    object->transform()->localRotation = engine::Euler(90.0f, 0.0f, 0.0f);
    // Half the size as radius makes the sphere one cell wide: size 2 gives radius 1.
    object->AddComponent<engine::SphereCollider>()->radius = size * 0.5f;
    BuildPlatform* platform = object->AddComponent<BuildPlatform>();
    platform->SingleNodePlatform();
    return platform;
}

// The source is not left out: a registered tower lies at distance 0 from itself, so it is in its
// own result whenever range plus its radius is above 0.
std::vector<Unit*> TowerManager::GetUnitsWithinRange(const Unit* srcUnit, float range) {
    if (!srcUnit) return {};
    return GetUnitsWithinRange(srcUnit->GetPos(), range);
}

std::vector<Unit*> TowerManager::GetUnitsWithinRange(const glm::vec3& pos, float range) {
    std::vector<Unit*> found;
    GetUnitsWithinRange(pos, range, found);
    return found;
}

// The list is emptied first, so old results do not remain even without a manager. Both branches
// apply the same strict test: with range 5 and radius 0.5, a tower at 5.4 is in and one at 5.5 is
// out.
void TowerManager::GetUnitsWithinRange(const glm::vec3& pos, float range, std::vector<Unit*>& out) {
    out.clear();
    TowerManager* manager = instance.get();
    if (!manager) return;
    if (!manager->gridTrusted_) {
        for (const auto& ref : manager->activeTowerList) {
            UnitTower* tower = ref.get();
            if (tower && glm::distance(pos, tower->GetPos()) < range + tower->unitRadius)
                out.push_back(tower);
        }
        return;
    }
    manager->grid_.Query(
        pos, range,
        [&](const UnitGrid::Item& item) { return glm::distance(pos, item.pos) < range + item.radius; }, out);
}

bool TowerManager::RangeQueriesUseGrid() {
    return instance && instance->gridTrusted_;
}

TD_REGISTER_COMPONENT(TowerManager);

// Static members outlive a scene, so they are put back to their initial values here. Clearing the
// event also drops its subscribers, which must subscribe again.
TD_PROCESS_RESET(ResetTowerManager) {
    TowerManager::instance.reset();
    TowerManager::dndInstanceID = 0;
    TowerManager::sInfo.reset();
    TowerManager::dndCooldown = -1.0f;
    TowerManager::initMask = false;
    TowerManager::lastSelectID = -1;
    TowerManager::onSelectUnitE.Clear();
}

}  // namespace td
