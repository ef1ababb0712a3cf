#pragma once

#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine
class Unit;
class UnitTower;

// How a unit on the same object is drawn beyond its shape: a walker bobs with its steps and a
// flier hovers, a barrel recoils when the unit fires, a tower rises out of the ground while it is
// built and sinks while it is sold, a shield shows as strong as it is, marks show the level of
// upgrade, and a sign can turn.
//
// Drawing only: it poses the unit's visual parts just before each picture is drawn (a
// SceneRenderer pose hook), so headless runs never move them, and it never moves what the rules
// read: the unit's own object, objects with colliders, turret and barrel pivots, shoot points,
// the target point, nor anything holding one of those. Parts are put back to rest from their
// resting placement every time, so a pooled unit never drifts.
class UnitLook : public engine::ComponentT<UnitLook> {
  public:
    static void Fields(engine::FieldList<UnitLook>& f);

    float bobHeight = 0.0f;        // world units a walker rises at each step
    float strideLength = 0.5f;     // world units walked per step
    float hoverHeight = 0.0f;      // world units a flier rises and falls
    float hoverRate = 0.6f;        // hovers a second
    float recoilDistance = 0.12f;  // world units the barrel kicks back when the unit fires
    float recoilTime = 0.18f;      // seconds of game time the kick takes to settle
    float riseDepth = -1.0f;       // world units below ground a tower starts building from; < 0: its height
    engine::Ref<engine::MeshRenderer> shield;  // faded with the unit's shield, hidden without one
    std::vector<engine::Ref<engine::GameObject>> levelMarks;  // mark i shows from level i + 1 on
    engine::Ref<engine::Transform> sign;                      // turns about its vertical axis
    float signTurnSpeed = 90.0f;                              // degrees a second
    // Parts that stay where they are while the rest bobs or hovers: a flier's shadow on the ground.
    std::vector<engine::Ref<engine::Transform>> grounded;

    // The drawn model's size, measured at creation: top above the unit's origin and widest
    // extent across (world units); what hit-point bars scale with.
    float DrawnHeight() const { return drawnHeight_; }
    float DrawnWidth() const { return std::max(drawnSize_.x, drawnSize_.z); }
    glm::vec3 DrawnSize() const { return drawnSize_; }  // extents along the unit's own axes

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~UnitLook() override;

    // Poses every enabled look for the next picture.
    static void PoseAll();
    void Pose();

  private:
    struct Part {
        engine::Ref<engine::Transform> transform;
        glm::vec3 rest{0.0f};
        bool recoils = false;
    };
    void FindParts();
    void MeasureModel();
    void Unlist();
    static void CloseGaps();

    std::vector<Part> parts_;
    glm::quat signRest_{1, 0, 0, 0};
    float drawnHeight_ = 0.0f;
    glm::vec3 drawnSize_{0.0f};
    // Frame to frame: how far the unit has walked, when it last fired.
    bool seen_ = false;
    glm::vec3 lastPosition_{0.0f};
    float walked_ = 0.0f;
    float lastCooldown_ = 0.0f;
    float firedAt_ = -1e9f;
    float phase_ = 0.0f;
    int listedAt_ = -1;  // place in the list of looks posed before drawing; -1 off it
};

}  // namespace td
