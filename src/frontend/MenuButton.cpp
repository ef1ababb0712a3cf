#include "frontend/MenuButton.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "frontend/CarouselContent.h"

namespace td {

TD_REGISTER_COMPONENT(MenuButton);
TD_REGISTER_COMPONENT(CarouselContent);

void MenuButton::Fields(engine::FieldList<MenuButton>& f) {
    f.Add("sceneName", &MenuButton::sceneName);
    f.Add("closeTarget", &MenuButton::closeTarget);
    f.Add("carousel", &MenuButton::carousel);
}

void MenuButton::Start() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.AddListener([this] { Press(); });
}

void MenuButton::Press() {
    if (engine::GameObject* target = closeTarget.get()) target->SetActive(false);
    if (swipe* pages = carousel.get()) pages->WhichBtnClicked(gameObject()->GetComponent<engine::Button>());
    if (!sceneName.empty()) engine::SceneManager::LoadScene(sceneName);
}

void CarouselContent::Fields(engine::FieldList<CarouselContent>& f) {
    f.Add("scrollbar", &CarouselContent::scrollbar);
    f.Add("pageSpacing", &CarouselContent::pageSpacing);
}

void CarouselContent::Update() {
    engine::Slider* bar = scrollbar.get();
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    const int pages = transform()->childCount();
    if (!bar || !rect || pages < 2) return;
    const float span = static_cast<float>(pages - 1) * pageSpacing;
    // The first page's centre sits at the content's origin; the row starts half a row to the right.
    // The row is laid out in the content's own units, which its scale enlarges.
    const float scale = transform()->localScale.x;
    rect->SetAnchoredPosition({(span / 2 - bar->value() * span) * scale, rect->anchoredPosition().y});
}

}  // namespace td
