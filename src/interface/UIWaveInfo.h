#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIObject.h"

namespace td {

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

// What comes next, shown while the next wave can come: during the countdown to it (the automatic
// first wave's too) and while the Spawn button offers it. A countdown line ("Wave 2 in 8") over a
// row of entries, one per creep type of the wave: its picture, "x6", and marks for fliers,
// armour and bosses. Entries are copies of the row's first and are remade only when the next
// wave changes.
class UIWaveInfo : public engine::ComponentT<UIWaveInfo> {
  public:
    static void Fields(engine::FieldList<UIWaveInfo>& f);

    engine::Ref<engine::Text> countdownLabel;
    std::vector<UIObject> entries;  // the scene holds the first; its children "Flying",
                                    // "Armoured" and "Boss" are the marks

    static inline engine::Ref<UIWaveInfo> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsShowing() const;
    // The entries shown now: the creep's name and the count, for tests and the page state.
    struct Shown {
        std::string creep;
        int count = 0;
        bool flying = false, armoured = false, boss = false;
    };
    std::vector<Shown> shown;  // run-time

  private:
    void Rebuild(int nextWave);
    void SetCountdown(int nextWave, int seconds);
    engine::Ref<engine::CanvasGroup> group_;
    int builtFor_ = -2;      // the wave index the entries show
    int shownSeconds_ = -2;  // what the countdown line says now (-1: no countdown)
    int shownWave_ = -2;
};

}  // namespace td
