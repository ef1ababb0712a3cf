/*
 * Drives a paged carousel by turning a scroll position from 0 to 1 into a current page. Update
 * rebuilds the page positions from the child count, then either copies the bar into scroll_pos
 * while a button or finger is down, or leaves scroll_pos alone and eases the bar to its page.
 * WhichBtnClicked sets scroll_pos itself and raises runIt, which makes Update ignore held input
 * for about a second.
 */
#include "frontend/swipe.h"

#include <cmath>
#include <string>

#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace td {

TD_REGISTER_COMPONENT(swipe);

namespace {

constexpr float kFactor = 0.1f;  // share of the remaining way covered per frame

void ScaleTowards(engine::Transform* t, glm::vec2 target) {
    if (!t) return;
    const glm::vec3 s = t->localScale;
    // Covers a tenth of the gap per call, so 1.0 heading for 2.5 becomes 1.15, then 1.285. The
    // pace follows the frame rate, and z is left as it is.
    t->localScale = glm::vec3(s.x + (target.x - s.x) * kFactor, s.y + (target.y - s.y) * kFactor, s.z);
}

}  // namespace

void swipe::Fields(engine::FieldList<swipe>& f) {
    f.Add("colors", &swipe::colors);
    f.Add("scrollbar", &swipe::scrollbar);
    f.Add("imageContent", &swipe::imageContent);
}

engine::Slider* swipe::Bar() const {
    engine::GameObject* obj = scrollbar.get();
    return obj ? obj->GetComponent<engine::Slider>() : nullptr;
}

void swipe::Start() {
    if (transform()->childCount() < 2)
        engine::Log::Warning("FRONTEND: swipe on '" + gameObject()->name + "' needs at least two pages");
    // Padding with white guarantees that the indexes 0 and 1 used in Update exist.
    if (colors.size() < 2) colors.resize(2, glm::vec4(1.0f));
}

int swipe::CurrentPage() const {
    const int n = static_cast<int>(pos.size());
    if (n < 2) return -1;
    // Spacing between neighbouring pages: five pages give 0.25, so page 2 sits at 0.5 and owns the
    // positions between 0.375 and 0.625.
    const float d = 1.0f / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i)
        if (scroll_pos < pos[static_cast<std::size_t>(i)] + d / 2 &&
            scroll_pos > pos[static_cast<std::size_t>(i)] - d / 2)
            return i;
    return scroll_pos <= 0.0f ? 0 : n - 1;
}

void swipe::Update() {
    engine::Transform* pages = transform();
    const int n = pages->childCount();
    // Also protects the division by n - 1 below, and keeps CurrentPage from returning -1 as an
    // index.
    if (n < 2) return;
    pos.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
        pos[static_cast<std::size_t>(i)] = static_cast<float>(i) / static_cast<float>(n - 1);

    if (runIt) {
        // Unscaled time lets the glide end even while game time is stopped.
        time += engine::Time::unscaledDeltaTime();
        if (time > 1.0f) {
            time = 0.0f;
            runIt = false;
        }
    }

    engine::Slider* bar = Bar();
    const bool held = engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0;
    if (held && !runIt) {
        if (bar) scroll_pos = bar->value();
    } else if (bar) {
        const int page = CurrentPage();
        const float target = pos[static_cast<std::size_t>(page)];
        bar->SetValueWithoutNotify(bar->value() + (target - bar->value()) * kFactor);
    }

    const int current = CurrentPage();
    engine::Transform* indicators = imageContent ? imageContent->transform() : nullptr;
    for (int i = 0; i < n; ++i) {
        // There may be fewer indicators than pages; ScaleTowards accepts the resulting null.
        engine::Transform* indicator =
            indicators && i < indicators->childCount() ? indicators->GetChild(i) : nullptr;
        engine::Image* dot = indicator ? indicator->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (i == current) {
            ScaleTowards(pages->GetChild(i), {2.5f, 1.0f});
            ScaleTowards(indicator, {1.2f, 1.2f});
            if (dot) dot->color = colors[1];
        } else {
            ScaleTowards(pages->GetChild(i), {0.8f, 0.8f});
            ScaleTowards(indicator, {2.0f, 0.8f});
            if (dot) dot->color = colors[0];
        }
    }
}

void swipe::WhichBtnClicked(engine::Button* btn) {
    if (!btn) return;
    engine::Transform* t = btn->transform();
    engine::Transform* parent = t->parent();
    btnNumber = 0;
    if (parent)
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i) == t) btnNumber = i;
    takeTheBtn = btn;
    time = 0.0f;
    // Before the first Update pos is empty, and the check then leaves scroll_pos unchanged.
    if (btnNumber < static_cast<int>(pos.size())) scroll_pos = pos[static_cast<std::size_t>(btnNumber)];
    runIt = true;
}

}  // namespace td
