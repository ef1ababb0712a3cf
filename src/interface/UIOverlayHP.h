#pragma once

#include <vector>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIHPOverlayItem.h"

namespace td {

// Hit-point and shield bars over units, one pooled item per unit announced by onNewUnitE.
class UIOverlayHP : public engine::ComponentT<UIOverlayHP> {
  public:
    static void Fields(engine::FieldList<UIOverlayHP>& f);

    engine::Ref<engine::GameObject> rootOverlayItem;
    std::vector<UIHPOverlayItem> overlayItemList;  // run-time

    static inline engine::Ref<UIOverlayHP> instance;
    static constexpr int kStartCount = 30;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void AddUnit(Unit* unit);

  private:
    void BuildPool();
    UIHPOverlayItem& NewItem();
    Subscription newUnitSub;
};

}  // namespace td
