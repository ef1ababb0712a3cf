/*
 * Works out how large a canvas appears on the screen and decides when its hierarchy is laid out.
 * OnEnable and OnDisable maintain a shared list of running canvases, from which
 * RootCanvasesInDrawOrder picks and sorts the roots. LateUpdate and the two static update
 * functions all end in LayOut, which stamps the canvas with the frame count;
 * UpdateCanvasesNotLaidOut reads that stamp to skip canvases that are still current.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace td::engine {
namespace {

constexpr glm::vec2 kDefaultReference{1366.0f, 768.0f};

glm::vec2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace

void Canvas::Fields(FieldList<Canvas>& f) {
    f.Add("renderMode", &Canvas::renderMode);
    f.Add("scaleMode", &Canvas::scaleMode);
    f.Add("referenceResolution", &Canvas::referenceResolution);
    f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.Add("scaleFactor", &Canvas::scaleFactor);
    f.Add("sortingOrder", &Canvas::sortingOrder);
}
TD_REGISTER_COMPONENT(Canvas);

float Canvas::ScaleFactor() const {
    // A zero, negative or NaN factor counts as 1, which keeps size() from dividing by zero.
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    const glm::vec2 screen = ScreenSize();
    ScaleCache& c = scaleCache_;
    // The key holds every input of ComputeScaleFactor, so a new input must be added here too. The
    // initial screen of -1 matches no real size, which forces the first computation.
    if (c.screen != screen || c.reference != referenceResolution || c.match != matchWidthOrHeight)
        c = ScaleCache{screen, referenceResolution, matchWidthOrHeight, ComputeScaleFactor(screen)};
    return c.factor;
}

float Canvas::ComputeScaleFactor(glm::vec2 screen) const {
    const glm::vec2 reference = (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)
                                    ? referenceResolution
                                    : kDefaultReference;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel: at match 0.5, twice the reference width
    // (1) and half its height (-1) give 2^0 = 1, where a plain average of 2 and 0.5 would give
    // 1.25.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::size() const {
    return ScreenSize() / ScaleFactor();
}

glm::mat4 Canvas::rootMatrix() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    const glm::vec2 at = ScreenSize() * pivot;
    const float s = ScaleFactor();
    // Points are scaled first, then moved: with pivot 0.5 on a 1920 x 1080 screen and factor 2,
    // canvas point (100, 0) lands at (1160, 540).
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(at, 0.0f)), glm::vec3(s, s, s));
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

// Only warns about bad settings and leaves the fields as they are; the fallbacks are applied on
// each use, so values changed later are covered too.
void Canvas::Awake() {
    const std::string& name = gameObject()->name;
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
        Log::Warning("UI: Canvas '" + name +
                     "' has a referenceResolution that is not positive; using 1366 x 768");
    if (!(matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f))
        Log::Warning("UI: Canvas '" + name + "' has matchWidthOrHeight outside 0..1; it is clamped");
    if (scaleMode == ScaleMode::ConstantPixelSize && !(scaleFactor > 0.0f))
        Log::Warning("UI: Canvas '" + name + "' has a scaleFactor that is not positive; using 1");
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // Inserting in creation order keeps the list sorted without a full sort;
    // RootCanvasesInDrawOrder relies on it to order canvases with equal sortingOrder.
    const auto at =
        std::upper_bound(running_.begin(), running_.end(), this, [](const Canvas* a, const Canvas* b) {
            return a->gameObject()->creationOrder() < b->gameObject()->creationOrder();
        });
    running_.insert(at, this);
    // In frame 0 UpdateCanvasesNotLaidOut compares with -1, so the mark has to be lower than that.
    laidOutAt_ = -2;  // shown again (or a fresh copy): laid out before its first hit test
}

void Canvas::OnDisable() {
    std::erase(running_, this);
}

void Canvas::LateUpdate() {
    // A frame that is not drawn (a replay catching up) is not laid out either; whoever draws
    // after such frames lays the canvases out first (ForceUpdateCanvases).
    if (IsRootCanvas() && Engine::Rendering()) LayOut();
}

void Canvas::LayOut() {
    UiLayout::UpdateCanvas(*this);
    laidOutAt_ = Time::frameCount();
}

void Canvas::ForceUpdateCanvases() {
    // The loop runs over a copy, so a canvas enabled or disabled during layout does not disturb
    // the iteration.
    for (Canvas* canvas : RootCanvasesInDrawOrder()) canvas->LayOut();
}

void Canvas::UpdateCanvasesNotLaidOut() {
    // The count moves on at the end of each frame.
    const std::int64_t last = Time::frameCount() - 1;
    // In frame 10 a canvas stamped 9 or 10 is left alone, and one stamped 8 is laid out.
    for (Canvas* canvas : RootCanvasesInDrawOrder())
        if (canvas->laidOutAt_ < last) canvas->LayOut();
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* canvas : running_)
        if (!canvas->gameObject()->IsDestroyPending() && canvas->IsRootCanvas()) out.push_back(canvas);
    // The sort must be stable, or equal canvases could swap places between calls.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

}  // namespace td::engine
