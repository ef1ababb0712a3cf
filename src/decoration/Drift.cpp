/*
 * Moves scenery just before each picture: enabled components sit in one shared list, and the
 * renderer's pose hook walks it and poses each from the current game time.
 */
#include "decoration/Drift.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/data/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/view/SceneRenderer.h"

namespace td {

TD_REGISTER_COMPONENT(Drift);

namespace {

std::vector<Drift*>& Drifts() {
    // Never deleted, so components destroyed late in program shutdown can still take themselves
    // off it.
    static auto* all = new std::vector<Drift*>();
    return *all;
}

const bool kPosedBeforeDrawing = (engine::SceneRenderer::AddPoseHook(&Drift::PoseAll), true);

}  // namespace

void Drift::Fields(engine::FieldList<Drift>& f) {
    f.Add("scroll", &Drift::scroll);
    f.Add("turn", &Drift::turn);
}

void Drift::Awake() {
    rest_ = transform()->localRotation;
}

void Drift::OnEnable() {
    if (!listed_) Drifts().push_back(this);
    listed_ = true;
}

void Drift::OnDisable() {
    if (listed_) std::erase(Drifts(), this);
    listed_ = false;
}

Drift::~Drift() {
    // Covers destruction without a preceding OnDisable, which would leave a dangling pointer in
    // the list.
    if (listed_) std::erase(Drifts(), this);
}

void Drift::PoseAll() {
    for (Drift* drift : Drifts()) drift->Pose();
}

void Drift::Pose() {
    const float now = engine::Time::time();
    // Wrapped to one repeat, so the offset stays small and precise: 0.3 a second after 5 seconds
    // gives 0.5.
    if (scroll != glm::vec2(0.0f))
        if (auto* renderer = GetComponent<engine::Renderer>())
            renderer->material.SetMainTextureOffset(glm::mod(scroll * now, glm::vec2(1.0f)));
    // Computed from the rest rotation each time, so rounding errors do not build up.
    if (turn != 0.0f)
        transform()->localRotation =
            rest_ * glm::angleAxis(glm::radians(std::fmod(turn * now, 360.0f)), glm::vec3(0, 1, 0));
}

}  // namespace td
