/*
 * Fills menu images with level pictures and counters uneven scaling by a parent. The picture is
 * set once, in Start, while the scale is recomputed in LateUpdate from the parent's current scale,
 * so it follows a parent that is being animated.
 */
#include "frontend/LevelPreviewImage.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "frontend/LevelPreview.h"
#include "frontend/UniformScale.h"

namespace td {

TD_REGISTER_COMPONENT(LevelPreviewImage);
TD_REGISTER_COMPONENT(UniformScale);

void LevelPreviewImage::Fields(engine::FieldList<LevelPreviewImage>& f) {
    f.Add("scene", &LevelPreviewImage::scene);
}

void LevelPreviewImage::Start() {
    auto* image = gameObject()->GetComponent<engine::Image>();
    if (!image || scene.empty()) {
        engine::Log::Warning("FRONTEND: level preview on '" + gameObject()->name +
                             (image ? "' names no scene" : "' has no Image to show it in"));
        return;
    }
    image->sprite = LevelPreview::Require(scene);
}

void UniformScale::Fields(engine::FieldList<UniformScale>& f) {
    f.Add("fullScale", &UniformScale::fullScale);
}

void UniformScale::LateUpdate() {
    engine::Transform* parent = transform()->parent();
    if (!parent || !(fullScale.x > 0.0f) || !(fullScale.y > 0.0f)) return;
    const glm::vec3 outer = parent->localScale;
    if (!(std::abs(outer.x) > 1e-6f) || !(std::abs(outer.y) > 1e-6f)) return;
    // With fullScale (2.5, 1) and a parent at (0.8, 0.8), share is min(0.32, 0.8) = 0.32 and the
    // local scale 0.4 on both axes. Dividing by outer cancels the parent's own factors, hence the
    // near-zero check above.
    const float share = std::min(outer.x / fullScale.x, outer.y / fullScale.y);
    transform()->localScale = {share / outer.x, share / outer.y, transform()->localScale.z};
}

}  // namespace td
