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
    const int pages = transform()->childCount();
    if (!bar || pages < 2) return;
    // The pages slide inside the content, which stays where the layout put it: a mask on the
    // content frames the page in the middle. At value v page i sits (i - v x (pages - 1)) page
    // spacings from the content's centre, in the content's own units.
    const float shift = bar->value() * static_cast<float>(pages - 1);
    for (int i = 0; i < pages; ++i) {
        auto* page = transform()->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
        if (page)
            page->SetAnchoredPosition(
                {(static_cast<float>(i) - shift) * pageSpacing, page->anchoredPosition().y});
    }
}

}  // namespace td
