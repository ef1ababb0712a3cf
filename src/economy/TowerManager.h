#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "core/Event.h"
#include "core/UnitGrid.h"
#include "economy/SelectInfo.h"
#include "engine/data/Reflection.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

class BuildPlatform;
class Unit;
class UnitTower;

// The level's building manager: which tower types the player may build here, the preview copies
// shown while choosing, building on platform nodes (or on free ground by drag-and-drop),
// the registry of every tower in the level with per-type counts for the limits, and range
// queries over towers. Entry points are static and act on `instance`.
//
// The interface drives it: point-and-build picks a node (GetSelectInfo) and then a tower
// (BuildTower); drag-and-drop starts with CreateDragNDropTower, and the interface passes the
// pointer to FollowDrag every frame until the primary button is released (build) or the
// secondary one pressed (cancel). The manager never reads the input itself.
class TowerManager : public engine::ComponentT<TowerManager> {
  public:
    static void Fields(engine::FieldList<TowerManager>& f);

    void Awake() override;
    void OnDestroy() override;

    static inline engine::Ref<TowerManager> instance;

    float gridSize = 1.0f;  // edge of a platform cell in world units
    bool autoAdjustTextureToGrid = true;
    std::vector<int> unavailablePrefabIDList;           // tower types this level does not offer
    std::vector<engine::Ref<UnitTower>> buildableList;  // templates, in button order
    std::vector<engine::Ref<UnitTower>> sampleList;     // one inactive preview per buildable entry
    std::vector<engine::Ref<UnitTower>> activeTowerList;
    std::vector<engine::Ref<UnitTower>> supportTowerList;
    int towerCounter = 0;                   // next instanceID
    std::vector<int> towerCounterPrefabID;  // tower types seen so far
    std::vector<int> towerCounterList;      // registered towers per type, same positions

    static inline int dndInstanceID = 0;  // number of the current drag
    glm::vec3 lastDnDCursorPos{0.0f};
    // Build point under the dragged tower (also the cache of GetSelectInfo).
    static inline std::shared_ptr<const SelectInfo> sInfo;
    engine::Ref<UnitTower> dndTower;
    engine::Ref<UnitTower> dndPrefab;  // the template of the dragged tower
    // Real-time stamp of the last drag start or drop, for the 0.15 s debounce.
    static inline float dndCooldown = -1.0f;
    bool freeFormMode = false;
    bool raycastForTerrain = true;
    static inline engine::LayerMask mask, maskPlatform, maskTerrain;
    static inline bool initMask = false;
    static inline int lastSelectID = -1;
    int activeSampleTowerIdx = -1;

    // A preview the player should see as the selected unit (null: clear the selection). The
    // interaction controller subscribes; the build flow never calls the interface itself.
    static inline Event<Unit*> onSelectUnitE;

    // At level set-up (game control): finds the manager if none is registered and, when there is
    // one, formats every build platform of the level with its grid settings.
    static void Init();
    static TowerManager* GetInstance() { return instance.get(); }
    // 1 when there is no manager.
    static float GetGridSize();
    static bool UseFreeFormMode();
    static bool RaycastForTerrain();
    static void InitMask();

    // The live lists (empty without a manager).
    static const std::vector<engine::Ref<UnitTower>>& GetBuildableList();
    static const std::vector<engine::Ref<UnitTower>>& GetActiveTowerList();
    static const std::vector<engine::Ref<UnitTower>>& GetSupportTowerList();
    static std::vector<Unit*> GetActiveUnitList();

    // True when limit <= 0, the type has no count yet, or its count is below limit.
    static bool CheckTowerCounterLimit(int prefabID, int limit);
    // Offers one more tower type (a perk unlocked it), or puts it in place of the first entry
    // of type replacePID (appended when there is none).
    static void AddBuildable(int prefabID, int replacePID = -1);

    static void ShowSampleTower(int prefabID, const SelectInfo& info);
    static void HideSampleTower();

    // Builds a copy of the template on a node. With useRsc, nothing happens unless the price
    // is covered, and then it is spent. The new tower, or null.
    static UnitTower* BuildTower(UnitTower* prefab, BuildPlatform* platform, int nodeID, bool useRsc);
    // Free-form placement: a copy standing upright at `point` on a one-node platform of its own.
    static UnitTower* BuildTowerAt(UnitTower* prefab, const glm::vec3& point, bool useRsc);
    // Registers a tower placed in the level data: on the platform node under it, or on a
    // one-node platform of its own.
    static void PreBuildTower(UnitTower* tower);
    static void AddTower(UnitTower* tower, BuildPlatform* platform, int nodeID);
    // The caller frees the node.
    static void RemoveTower(UnitTower* tower);
    // A new one-node platform under a free-standing tower.
    static BuildPlatform* CreatePlatformForTower(UnitTower* tower, float size);

    static UnitTower* CreateDragNDropTower(UnitTower* prefab);
    // A drag runs, or the last drag start or drop was less than 0.15 s ago.
    static bool InDragNDropPhase();
    static UnitTower* GetDragNDropTower();
    static bool DnDHasValidPos();
    static void ExitDragNDropPhase();

    // Where a dropped tower is to be built: a platform node, or a free-form point.
    struct Drop {
        UnitTower* prefab = nullptr;  // the template the drag started from
        BuildPlatform* platform = nullptr;
        int nodeID = -1;
        glm::vec3 point{0.0f};
        bool freeForm = false;
    };
    // One frame of a drag, as the interface saw the pointer: the dragged tower follows it; a
    // release drops the tower (an invalid point or a price not covered is reported, and the
    // drag ends either way), a secondary press cancels. A drop that may be built gives where;
    // the interface then builds it through the player's commands. Does nothing without a drag,
    // and within 0.15 s of its start.
    static std::optional<Drop> FollowDrag(const glm::vec3& cursor, bool released, bool cancelled);

    // The build point under a screen point. ID: the drag number (-1 for a tap, which never
    // touches the cache); towerSize: the footprint of the dragged tower.
    static std::shared_ptr<const SelectInfo> GetSelectInfo(const glm::vec3& screenPoint, int ID = -1,
                                                           float towerSize = 1.0f);

    // Towers whose distance to the point is below range + their unitRadius, in activeTowerList
    // order. The pointers are valid within the caller's step.
    static std::vector<Unit*> GetUnitsWithinRange(const Unit* srcUnit, float range);
    static std::vector<Unit*> GetUnitsWithinRange(const glm::vec3& pos, float range);
    // Into the caller's list, so that a warm step allocates nothing.
    static void GetUnitsWithinRange(const glm::vec3& pos, float range, std::vector<Unit*>& out);
    // False while range queries walk the list because the grid cannot hold every listed tower.
    static bool RangeQueriesUseGrid();

  private:
    void BuildBuildableList();
    std::optional<Drop> DropDragTower();
    static void CountTower(int prefabID, int delta);

    // The current drag has read the cursor at least once (its first frame always does, so a
    // build point of an earlier drag is never reused).
    bool dndCursorRead_ = false;

    // Where the registered towers stand, for range queries, each with its place in
    // activeTowerList. A tower it cannot hold (its transform reports elsewhere) leaves the
    // queries to a walk over the list until the list is empty again.
    UnitGrid grid_{4.0f};
    bool gridTrusted_ = true;
};

}  // namespace td
