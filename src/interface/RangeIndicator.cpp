/*
 * Draws a unit's attack range as a line of points, a closed ring or an arc. Show binds a unit,
 * moves the indicator to it, builds the points and activates the object; Hide undoes this. Awake
 * prepares the renderer and leaves the object inactive until the first Show. Update redraws only
 * for preview units, and hides the indicator once its unit is gone.
 */
#include "interface/RangeIndicator.h"

#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/math/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "units/Unit.h"

namespace td {

using namespace engine;

void RangeIndicator::Fields(FieldList<RangeIndicator>& f) {
    f.Add("maxSegmentCount", &RangeIndicator::maxSegmentCount);
    f.Add("radius", &RangeIndicator::radius);
    f.Add("segments", &RangeIndicator::segments);
    f.Add("fov", &RangeIndicator::fov);
    f.Add("angle", &RangeIndicator::angle);
    f.Add("line", &RangeIndicator::line);
}

void RangeIndicator::Awake() {
    thisT = transform();
    thisObj = gameObject();
    if (!line.get()) line = gameObject()->GetComponent<LineRenderer>();
    if (!line.get()) line = gameObject()->AddComponent<LineRenderer>();
    // CreatePoints computes world positions, so the renderer must not transform them again; the
    // tilt set below does not turn them.
    line->useWorldSpace = true;
    transform()->localRotation = Euler(90, 0, 0);
    gameObject()->SetActive(false);
}

void RangeIndicator::Show(Unit* unit) {
    if (!unit) return;
    activeUnit = unit;
    refreshEveryFrame = unit->IsPreview();
    // Must come before CreatePoints, which takes the centre from this transform and not from the
    // unit.
    transform()->SetPosition(unit->transform()->position());
    CreatePoints(unit);
    gameObject()->SetActive(true);
}

void RangeIndicator::Hide() {
    activeUnit = {};
    gameObject()->SetActive(false);
}

void RangeIndicator::CreatePoints(Unit* unit) {
    if (!unit) return;
    radius = unit->GetAttackRange();
    fov = 360;
    angle = 0;
    // At least one segment, since the loop below divides by this count.
    segments = std::max(1, maxSegmentCount);
    // A targeting angle of 0 or less, or of 360 and more, gives the full ring. A sector gets its
    // share of the segments, rounded up: 90 degrees of 50 is 12.5, so 13.
    if (unit->targetingFov > 0 && unit->targetingFov < 360) {
        fov = unit->targetingFov;
        segments = std::max(1, static_cast<int>(std::ceil(fov * maxSegmentCount / 360.0f)));
        const float heading = EulerAngles(unit->transform()->rotation()).y;
        // The start edge, half the sector before its middle: heading 30, direction 0 and a 90
        // degree sector run from -15 to 75.
        angle = heading + unit->targetingDir - fov / 2;
    }
    LineRenderer* lr = line.get();
    if (!lr) return;
    const float width = radius * 0.25f;
    lr->SetWidth(width);
    // The ribbon faces the camera, so half its width would dip under the ground it circles:
    // raised by that half, it stays on top of the cells and paths around the unit.
    const glm::vec3 centre = transform()->position() + glm::vec3(0.0f, width / 2, 0.0f);
    std::vector<glm::vec3> points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    // One point more than there are segments, so a full ring ends where it began. A sector gets
    // only its arc, with no sides to the centre.
    for (int k = 0; k <= segments; k++) {
        const float a = glm::radians(angle + k * fov / segments);
        // Pulled in by half the width so the outer edge marks the range: radius 4 gives width 1
        // and a centre line at 3.5. Angle 0 points along +z and grows towards +x.
        const float r = radius - width / 2;
        points.push_back(centre + glm::vec3(std::sin(a) * r, 0.0f, std::cos(a) * r));
    }
    lr->SetPositions(points);
}

void RangeIndicator::Update() {
    Unit* unit = activeUnit.get();
    if (!unit) {
        Hide();
        return;
    }
    // Previews are followed every frame, position, range and heading alike; other units keep the
    // points made in Show.
    if (refreshEveryFrame) {
        transform()->SetPosition(unit->transform()->position());
        CreatePoints(unit);
    }
}

TD_REGISTER_COMPONENT(RangeIndicator);

}  // namespace td
