/*
 * Keeps the player's selection and moves the range ring and the node marker to match it. The
 * static methods reach the scene's one component through instance and do without the visuals when
 * there is none. The selected unit is static too, while a selected node is not stored and shows
 * only as the marker's place.
 */
#include "interface/SelectControl.h"

#include "core/ProcessState.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "interface/RangeIndicator.h"
#include "interface/UIControl.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NodeTD.h"
#include "units/Unit.h"

namespace td {

using namespace engine;

void SelectControl::Fields(FieldList<SelectControl>& f) {
    f.Add("rIndicator", &SelectControl::rIndicator);
    f.Add("nIndicator", &SelectControl::nIndicator);
}

void SelectControl::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

// Only the registered instance may drop the shared state; another copy being destroyed must leave
// the live one's selection alone.
void SelectControl::OnDestroy() {
    if (instance.get() == this) {
        instance = {};
        selectedUnit = {};
    }
}

// Scales the marker to one grid cell, then hides both indicators so that the scene starts with
// nothing selected.
void SelectControl::Start() {
    if (GameObject* marker = nIndicator.get()) {
        nIndicatorT = marker->transform();
        marker->transform()->localScale = glm::vec3(TowerManager::GetGridSize());
    }
    ClearAll();
}

Unit* SelectControl::GetSelectedUnit() {
    return selectedUnit.get();
}

// Selects the same unit again, which calls Show on the ring anew; with nothing selected it does
// nothing visible.
void SelectControl::RefreshUnit() {
    SelectUnit(selectedUnit.get());
}

// Records the unit before looking for the component, so the selection holds even without visuals.
// Passing null empties the selection but leaves the ring as it is; ClearUnit is the call that
// hides it.
void SelectControl::SelectUnit(Unit* unit) {
    selectedUnit = unit;
    SelectControl* self = instance.get();
    if (!self || !unit) return;
    RangeIndicator* ring = self->rIndicator.get();
    // Only towers that are turrets, area attackers or supports call up the ring here.
    if (ring && unit->IsTower() && (unit->IsTurret() || unit->IsAOE() || unit->IsSupport())) ring->Show(unit);
}

void SelectControl::ClearUnit() {
    selectedUnit = {};
    if (SelectControl* self = instance.get())
        if (RangeIndicator* ring = self->rIndicator.get()) ring->Hide();
}

void SelectControl::SelectNode(BuildPlatform* platform, int nodeID) {
    SelectControl* self = instance.get();
    if (!self) return;
    GameObject* marker = self->nIndicator.get();
    if (!marker) return;
    // Hidden before the checks, so a null platform or an unknown node leaves no marker at the
    // previous cell.
    marker->SetActive(false);
    if (!platform) return;
    const NodeTD* node = platform->GetNode(nodeID);
    if (!node) return;
    marker->transform()->SetPosition(node->GetPos());
    // Takes the platform's rotation, so the marker lies square with the cells of a turned
    // platform.
    marker->transform()->SetRotation(platform->transform()->rotation());
    // A finger covers the cell it taps: the marker's beacon stands up out of it, above the finger.
    if (Transform* beacon = marker->transform()->Find("Beacon"))
        beacon->gameObject()->SetActive(UIControl::InTouchMode());
    marker->SetActive(true);
}

void SelectControl::ClearNode() {
    if (SelectControl* self = instance.get())
        if (GameObject* marker = self->nIndicator.get()) marker->SetActive(false);
}

void SelectControl::ClearAll() {
    ClearUnit();
    ClearNode();
}

TD_REGISTER_COMPONENT(SelectControl);

// Statics outlive scenes, so both are emptied here as well as in OnDestroy.
TD_PROCESS_RESET(ResetSelectControl) {
    SelectControl::instance = {};
    SelectControl::selectedUnit = {};
}

}  // namespace td
