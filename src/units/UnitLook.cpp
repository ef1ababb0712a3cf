/*
 * Moves the visual parts of units just before a picture is drawn. Awake records the parts' resting
 * places and measures the model; enabling a look puts it on a shared list, and PoseAll, hooked
 * into the scene renderer, walks that list and calls Pose. Pose compares the unit's position and
 * cooldown with those of the last picture to tell walking and firing, then writes each part's
 * position from its rest plus an offset. Leaving the list only blanks a place, so list indices
 * stay valid until CloseGaps renumbers them.
 */
#include "units/UnitLook.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/view/SceneRenderer.h"
#include "units/Unit.h"
#include "units/UnitTower.h"

namespace td {

using engine::Transform;

TD_REGISTER_COMPONENT(UnitLook);

namespace {

// In the order the looks came into play. One leaving leaves a gap (a search would cost a walk
// of every unit in play per death), closed when the list is half gaps or walked.
std::vector<UnitLook*>& Looks() {
    // Never deleted, so a look destroyed while the program exits can still take itself off the
    // list.
    static auto* looks = new std::vector<UnitLook*>();
    return *looks;
}
// Count of null places in Looks(); Unlist and CloseGaps must keep it exact.
std::size_t lookGaps = 0;
bool posing = false;

// Initialised at program start for its side effect: the comma expression adds the hook and yields
// true.
const bool kPosedBeforeDrawing = (engine::SceneRenderer::AddPoseHook(&UnitLook::PoseAll), true);

// A kick at once, settling smoothly: 1 when fired, 0 once `time` has passed.
float Kick(float since, float time) {
    // A zero, negative or NaN time means no kick, which also keeps the division below from
    // failing. With time 0.18 and since 0.09, left is 0.5 and the result 0.25.
    if (!(time > 0.0f) || since < 0.0f || since >= time) return 0.0f;
    const float left = 1.0f - since / time;
    return left * left;
}

}  // namespace

void UnitLook::Fields(engine::FieldList<UnitLook>& f) {
    f.Add("bobHeight", &UnitLook::bobHeight);
    f.Add("strideLength", &UnitLook::strideLength);
    f.Add("hoverHeight", &UnitLook::hoverHeight);
    f.Add("hoverRate", &UnitLook::hoverRate);
    f.Add("recoilDistance", &UnitLook::recoilDistance);
    f.Add("recoilTime", &UnitLook::recoilTime);
    f.Add("riseDepth", &UnitLook::riseDepth);
    f.Add("shield", &UnitLook::shield);
    f.Add("levelMarks", &UnitLook::levelMarks);
    f.Add("sign", &UnitLook::sign);
    f.Add("signTurnSpeed", &UnitLook::signTurnSpeed);
    f.Add("grounded", &UnitLook::grounded);
}

void UnitLook::Awake() {
    // Runs before any pose, since the local positions found now become the rest that later offsets
    // build on.
    FindParts();
    MeasureModel();
    if (Transform* s = sign.get()) signRest_ = s->localRotation;
}

void UnitLook::OnEnable() {
    // Makes the next Pose take position and cooldown afresh, so a pooled unit placed elsewhere
    // neither walks the jump nor seems to fire.
    seen_ = false;
    if (listedAt_ >= 0) return;
    listedAt_ = static_cast<int>(Looks().size());
    Looks().push_back(this);
}

void UnitLook::OnDisable() {
    Unlist();
}

UnitLook::~UnitLook() {
    // Does nothing if OnDisable has already run, as listedAt_ is then -1.
    Unlist();
}

void UnitLook::Unlist() {
    if (listedAt_ < 0) return;
    std::vector<UnitLook*>& looks = Looks();
    looks[listedAt_] = nullptr;
    listedAt_ = -1;
    ++lookGaps;
    if (lookGaps == looks.size()) {
        looks.clear();
        lookGaps = 0;
    } else if (!posing && lookGaps > 32 && lookGaps * 2 > looks.size()) {
        CloseGaps();
    }
}

void UnitLook::CloseGaps() {
    std::vector<UnitLook*>& looks = Looks();
    std::size_t out = 0;
    // Works in place because out never passes the place being read; the order of the looks is
    // kept.
    for (UnitLook* look : looks) {
        if (!look) continue;
        look->listedAt_ = static_cast<int>(out);
        looks[out++] = look;
    }
    looks.resize(out);
    lookGaps = 0;
}

void UnitLook::PoseAll() {
    if (lookGaps) CloseGaps();
    // By place, not by iterator: a look that leaves while posing leaves a gap behind.
    posing = true;
    std::vector<UnitLook*>& looks = Looks();
    // The size is read again on each turn, so a look enabled during the walk is posed in it too.
    for (std::size_t i = 0; i < looks.size(); ++i)
        if (UnitLook* look = looks[i]) look->Pose();
    posing = false;
}

void UnitLook::FindParts() {
    parts_.clear();
    const Unit* unit = GetComponent<Unit>();
    std::vector<const Transform*> read;  // what the rules read (and grounded parts): stays put
    if (unit) {
        for (const auto& ref : {unit->turretPivot, unit->barrelPivot, unit->targetPoint, unit->animatorT})
            if (ref.get()) read.push_back(ref.get());
        for (const auto& point : unit->shootPoint)
            if (point.get()) read.push_back(point.get());
    }
    for (const auto& still : grounded)
        if (still.get()) read.push_back(still.get());
    const auto heldStill = [&read](const Transform* t) {
        return std::find(read.begin(), read.end(), t) != read.end() ||
               t->gameObject()->GetComponent<engine::Collider>() != nullptr;
    };
    // One held descendant holds the whole branch, as moving a parent would carry it along.
    const auto movable = [&heldStill](const Transform* t, const auto& self) -> bool {
        if (heldStill(t)) return false;
        for (const Transform* child : t->children())
            if (!self(child, self)) return false;
        return true;
    };
    // The barrel kicks back; without one, the turret does.
    const Transform* kicker =
        unit && !unit->shootPoint.empty()
            ? (unit->barrelPivot.get() ? unit->barrelPivot.get() : unit->turretPivot.get())
            : nullptr;
    // Takes the topmost movable branches and goes down only into held ones. No part therefore lies
    // inside another, which would apply the lift twice. A movable branch without a renderer is
    // left out whole.
    const auto collect = [&](Transform* t, const auto& self) -> void {
        for (Transform* child : t->children()) {
            if (movable(child, movable)) {
                if (child->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true))
                    parts_.push_back({child, child->localPosition, kicker && child->IsChildOf(kicker)});
            } else {
                self(child, self);
            }
        }
    };
    collect(transform(), collect);
}

void UnitLook::MeasureModel() {
    const glm::mat4 toRoot = transform()->worldToLocalMatrix();
    glm::vec3 low(0.0f), high(0.0f);
    bool any = false;
    for (const engine::MeshRenderer* renderer :
         gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::MeshData::Bounds bounds = engine::PrimitiveMeshData(renderer->mesh).ComputeBounds();
        const glm::mat4 model = toRoot * renderer->transform()->localToWorldMatrix();
        // All eight corners are needed, as a rotated box can have its extremes at any of them. The
        // bits pick the sides: corner 5 is max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? bounds.max.x : bounds.min.x,
                                  (corner & 2) ? bounds.max.y : bounds.min.y,
                                  (corner & 4) ? bounds.max.z : bounds.min.z);
            const glm::vec3 p(model * glm::vec4(local, 1.0f));
            // The first corner sets both limits, so the origin does not count unless the model
            // reaches it.
            low = any ? glm::min(low, p) : p;
            high = any ? glm::max(high, p) : p;
            any = true;
        }
    }
    drawnHeight_ = any ? std::max(high.y, 0.0f) : 0.0f;
    drawnSize_ = any ? high - low : glm::vec3(0.0f);
}

void UnitLook::Pose() {
    const Unit* unit = GetComponent<Unit>();
    if (!unit) return;
    const float now = engine::Time::time();
    const glm::vec3 position = transform()->position();
    if (!seen_) {
        seen_ = true;
        lastPosition_ = position;
        lastCooldown_ = unit->cooldown;
        // A phase from the starting place keeps neighbours from hovering in step: x 10 and z 5
        // give 6.75, so 0.75.
        phase_ = std::fmod(std::abs(position.x * 0.37f + position.z * 0.61f), 1.0f);
    }
    // Counts ground distance only. Wrapping after 1000 whole strides keeps the float precise
    // without a jump in the bob, and the floor of 1e-3 avoids a division by zero.
    walked_ = std::fmod(
        walked_ + glm::length(glm::vec2(position.x - lastPosition_.x, position.z - lastPosition_.z)),
        1000.0f * std::max(strideLength, 1e-3f));
    lastPosition_ = position;
    // A new attack resets the cooldown upwards.
    if (unit->cooldown > lastCooldown_ + 1e-4f) firedAt_ = now;
    lastCooldown_ = unit->cooldown;

    float lift = 0.0f;
    // One hump per stride: at stride 0.5, 0.25 walked gives the full bobHeight and 0.5 gives none.
    if (bobHeight > 0.0f && strideLength > 0.0f)
        lift += bobHeight * std::abs(std::sin(glm::pi<float>() * walked_ / strideLength));
    if (hoverHeight > 0.0f) lift += hoverHeight * std::sin(glm::two_pi<float>() * (now * hoverRate + phase_));
    const auto* tower = dynamic_cast<const UnitTower*>(unit);
    bool preview = tower && tower->IsPreview();
    if (tower && !preview && tower->InConstruction()) {
        // With depth 2 and status 0.5 the tower sits 1 unit low, or 0.25 when upgrading.
        float depth = riseDepth >= 0.0f ? riseDepth : drawnHeight_;
        if (tower->constructState == _ConstructState::Upgrade) depth *= 0.25f;
        lift -= (1.0f - tower->GetConstructionStatus()) * depth;
    }
    const float kick = preview ? 0.0f : recoilDistance * Kick(now - firedAt_, recoilTime);
    const Transform* kicker = unit->barrelPivot.get() ? unit->barrelPivot.get() : unit->turretPivot.get();
    const glm::vec3 back = kicker ? -kicker->forward() : glm::vec3(0.0f);

    for (const Part& part : parts_) {
        Transform* t = part.transform.get();
        if (!t) continue;
        glm::vec3 offset(0.0f, lift, 0.0f);
        if (part.recoils) offset += back * kick;
        const Transform* parent = t->parent();
        // The offset is in world axes and units, but localPosition is in the parent's: under a
        // parent scaled by 2, a lift of 0.5 becomes 0.25.
        const glm::vec3 local =
            parent ? glm::inverse(parent->rotation()) * offset / parent->lossyScale() : offset;
        t->localPosition = part.rest + local;
    }

    if (engine::MeshRenderer* bubble = shield.get()) {
        // A unit with no shield capacity counts as empty, which hides the bubble. Half a shield
        // gives an opacity of 0.675.
        const float ratio = unit->GetFullSH() > 0.0f ? unit->GetSHRatio() : 0.0f;
        if (bubble->enabled() != (ratio > 0.0f)) bubble->SetEnabled(ratio > 0.0f);
        bubble->material.color.w = 0.35f + 0.65f * ratio;
    }
    for (std::size_t i = 0; i < levelMarks.size(); ++i) {
        engine::GameObject* mark = levelMarks[i].get();
        const bool shown = unit->level > static_cast<int>(i);
        if (mark && mark->activeSelf() != shown) mark->SetActive(shown);
    }
    // Computed from the clock and not added up, so the turn does not depend on frame rate: at 90
    // degrees a second, time 2 gives 180 from rest.
    if (Transform* s = sign.get())
        s->localRotation = signRest_ * glm::angleAxis(glm::radians(now * signTurnSpeed), glm::vec3(0, 1, 0));
}

}  // namespace td
