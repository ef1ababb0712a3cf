#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "interface/UIObject.h"
#include "interface/UIScreen.h"

namespace td {

struct Ability;
class UnitTower;

// The tooltip: a name, a description and one price item per resource type, placed with one of
// its corners at a given point. Hidden by alpha only, and it never catches the pointer, so it
// may pop up over the button that asked for it.
class UITooltip : public engine::ComponentT<UITooltip, UIScreen> {
  public:
    static void Fields(engine::FieldList<UITooltip>& f);

    engine::Ref<engine::Text> labelName;
    engine::Ref<engine::Text> labelDesp;
    engine::Ref<engine::RectTransform> rectName;
    engine::Ref<engine::RectTransform> rectDesp;
    float minHeight = -1;               // run-time; no minimum when 0 or less
    std::vector<UIObject> rscItemList;  // the scene holds the first; the rest are copies of it

    // Where a touch screen shows the card, instead of beside the button that asked for it (the
    // finger on the button would hide it there): a point of the screen (anchor, 0..1 of its
    // width and height) plus an offset in canvas units, and the card's corner put there. The
    // first spot that leaves the point given to KeepClearOf in view is used. Set by the HUD's
    // layout; empty keeps every card beside its button.
    struct CardSpot {
        glm::vec2 anchor{0.0f};
        glm::vec2 offset{0.0f};
        int pivotCorner = 0;
    };
    std::vector<CardSpot> cardSpots;  // run-time

    // Height around the name and the description: margins and the price row.
    static constexpr float kPadding = 43;

    static inline engine::Ref<UITooltip> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // A tower's tooltip in its default place: bottom-left corner at local (10, 10).
    static void Show(const UnitTower* tower);
    // pivotCorner: 0 bottom left, 1 top left, 2 top right, 3 bottom right; that corner of the
    // tooltip is placed at pos + offset (screen pixels).
    static void Show(const UnitTower* tower, const glm::vec3& pos, int pivotCorner, const glm::vec3& offset);
    static void ShowSell(const UnitTower* tower, const glm::vec3& pos, int pivotCorner,
                         const glm::vec3& offset);
    static void ShowUpgrade(const UnitTower* tower, int uIdx, const glm::vec3& pos, int pivotCorner,
                            const glm::vec3& offset);
    static void Show(const Ability* ability, const glm::vec3& pos, int pivotCorner, const glm::vec3& offset);
    static void Hide();
    static bool IsShowing();
    // The next card shown at a card spot keeps this screen point (a build point) uncovered.
    static void KeepClearOf(glm::vec2 screenPoint);

    static glm::vec2 PivotOfCorner(int corner);
    // The description a tower's tooltip shows: its own, then its figures.
    static std::string DespWithFigures(const UnitTower& tower);
    // What an upgrade changes, each changed figure as "old -> new".
    static std::string UpgradeChanges(const UnitTower& tower, int uIdx);
    // name height + kPadding + description height, raised to minHeight when that is positive.
    float GetHeight() const;

  private:
    void Present(const std::string& name, const std::string& desp, float minimum, const glm::vec3& pos,
                 int pivotCorner, const glm::vec3& offset);
    void SetPrice(const std::vector<float>& price);
    void SetAbilityRscPrice(int cost);
    void UpdateHeight();
    // The spot's position and corner when a touch card goes to a spot; false to keep `pos`.
    bool PickCardSpot(glm::vec3& pos, int& pivotCorner);

    std::optional<glm::vec2> keepClear_;
};

}  // namespace td
