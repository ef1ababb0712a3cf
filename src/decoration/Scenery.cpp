/*
 * Scatters copies of prefabs around a level's board, thinning out with distance. Enabled
 * components sit in a shared list that a pose hook walks before drawing, and each dresses itself
 * on the first walk that reaches it. Positions, sizes and headings are drawn from a generator
 * started from the component's seed, and the copies become its children.
 */
#include "decoration/Scenery.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/view/SceneRenderer.h"

namespace td {

TD_REGISTER_COMPONENT(Scenery);

namespace {

std::vector<Scenery*>& Sceneries() {
    // Never deleted, so a component destroyed late in shutdown can still remove itself.
    static auto* all = new std::vector<Scenery*>();
    return *all;
}

const bool kDressedBeforeDrawing = (engine::SceneRenderer::AddPoseHook(&Scenery::DressAll), true);

// SplitMix64: small, fast, and the same on every platform.
class Generator {
  public:
    explicit Generator(std::uint64_t seed) : state_(seed) {}
    float Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result
        // is at least 0 and always below 1.
        return static_cast<float>((z ^ (z >> 31)) >> 40) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    std::uint64_t state_;
};

// How far outside the rectangle a point lies (0 inside).
float OutsideBy(glm::vec2 p, glm::vec2 low, glm::vec2 high) {
    // Per axis, the distance past the nearer edge, or 0 between the edges: for a board from (0, 0)
    // to (10, 10), the point (13, 14) gives (3, 4), a distance of 5.
    const glm::vec2 d = glm::max(glm::max(low - p, p - high), glm::vec2(0.0f));
    return glm::length(d);
}

}  // namespace

void SceneryProp::Fields(engine::FieldList<SceneryProp>& f) {
    f.Add("prefab", &SceneryProp::prefab);
    f.Add("count", &SceneryProp::count);
    f.Add("minScale", &SceneryProp::minScale);
    f.Add("maxScale", &SceneryProp::maxScale);
    f.Add("falloff", &SceneryProp::falloff);
}

void Scenery::Fields(engine::FieldList<Scenery>& f) {
    f.Add("seed", &Scenery::seed);
    f.Add("boardMin", &Scenery::boardMin);
    f.Add("boardMax", &Scenery::boardMax);
    f.Add("margin", &Scenery::margin);
    f.Add("reach", &Scenery::reach);
    f.Add("props", &Scenery::props);
}

void Scenery::OnEnable() {
    if (!listed_) Sceneries().push_back(this);
    listed_ = true;
}

void Scenery::OnDisable() {
    if (listed_) std::erase(Sceneries(), this);
    listed_ = false;
}

Scenery::~Scenery() {
    if (listed_) std::erase(Sceneries(), this);
}

void Scenery::DressAll() {
    // Dressing adds objects, not sceneries; a copy keeps the walk safe all the same.
    const std::vector<Scenery*> all = Sceneries();
    for (Scenery* scenery : all) scenery->Dress();
}

bool Scenery::Dress() {
    if (dressed_) return false;
    // Set before any work and never cleared here, so disabling and enabling again adds no second
    // set.
    dressed_ = true;
    // The corners may be given in any order.
    const glm::vec2 low = glm::min(boardMin, boardMax), high = glm::max(boardMin, boardMax);
    // Leaves a ring at least 1 wide: margin 5 with reach 3 gives 6.
    const float outer = std::max(reach, margin + 1.0f);
    // One generator serves all props in turn, so changing one prop's count also shifts the layout
    // of those after it.
    Generator random(static_cast<std::uint64_t>(seed) * 0x2545f4914f6cdd1dull + 1);
    for (const SceneryProp& prop : props) {
        const engine::GameObject* prefab = prop.prefab.get();
        if (!prefab || prop.count <= 0) continue;
        // The lower limit keeps the division below away from zero.
        const float falloff = std::max(prop.falloff, 0.5f);
        int placed = 0;
        // Rejection sampling over the square around the board: most tries near the board land.
        for (int tries = 0; placed < prop.count && tries < prop.count * 200; ++tries) {
            const glm::vec2 p(random.Range(low.x - outer, high.x + outer),
                              random.Range(low.y - outer, high.y + outer));
            const float away = OutsideBy(p, low, high);
            // The chance of keeping a point is 1 at the margin and halves with each falloff beyond
            // it: with margin 2 and falloff 4, it is 0.5 at 6 and 0.25 at 10. If the tries run out
            // first, fewer than count are placed.
            const float keep = std::exp2(-(away - margin) / falloff);
            if (away < margin || away > outer || random.Next() > keep) continue;
            const float scale = random.Range(prop.minScale, prop.maxScale);
            // The board lies in this object's local ground plane, so the sample's y becomes z and
            // the height is 0.
            const glm::vec3 at = transform()->TransformPoint({p.x, 0.0f, p.y});
            engine::GameObject* copy = engine::World::Instantiate(
                prefab, at, transform()->rotation() * engine::Euler(0.0f, random.Range(0.0f, 360.0f), 0.0f),
                transform());
            // Multiplied rather than assigned, to keep the prefab's own proportions.
            copy->transform()->localScale *= scale;
            ++placed;
        }
    }
    return true;
}

}  // namespace td
