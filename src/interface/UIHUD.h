#pragma once

#include <string>
#include <vector>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIButton.h"
#include "interface/UIObject.h"

namespace td {

namespace engine {
class Slider;
}

// The heads-up display: life, wave, resources, ability energy and perk currency, kept current by
// the hub's events.
class UIHUD : public engine::ComponentT<UIHUD> {
  public:
    static void Fields(engine::FieldList<UIHUD>& f);

    UIObject waveItem;
    engine::Ref<engine::GameObject> spaceObjWave;
    UIObject lifeItem;
    engine::Ref<engine::GameObject> spaceObjLife;
    std::vector<UIObject> rscItemList;  // the scene holds the first; the rest are copies of it
    engine::Ref<engine::GameObject> spaceObjRsc;
    engine::Ref<engine::Slider> sliderAbilityRsc;
    engine::Ref<engine::Text> lbAbilityRsc;
    engine::Ref<engine::Image> imgAbilityRsc;
    engine::Ref<engine::GameObject> spaceObjAbility;
    UIObject perkRscItem;
    UIButton buttonPerk;
    UIButton buttonFF;
    UIButton buttonPause;

    static inline engine::Ref<UIHUD> instance;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnLifeChanged(int life);
    void OnNewWave(int waveID);
    void OnRscChanged(const std::vector<int>& rscList);
    void OnAbilityRscChanged(int rsc);
    void OnPerkRscChanged(int rsc);

    // "held/cap"; over the cap "cap+surplus/cap" with the surplus in another colour.
    static std::string AbilityRscText(int rsc, int cap);

  private:
    std::vector<Subscription> subs;
};

}  // namespace td
