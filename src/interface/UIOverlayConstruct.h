#pragma once

#include <vector>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIConstructOverlayItem.h"

namespace td {

// Progress bars under towers being built, upgraded or sold, fed by onTowerConstructingE.
class UIOverlayConstruct : public engine::ComponentT<UIOverlayConstruct> {
  public:
    static void Fields(engine::FieldList<UIOverlayConstruct>& f);

    engine::Ref<engine::GameObject> rootOverlayItem;
    std::vector<UIConstructOverlayItem> overlayItemList;  // run-time

    static constexpr int kStartCount = 2;

    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    void AddTower(UnitTower* tower);

  private:
    void BuildPool();
    Subscription constructSub;
};

}  // namespace td
