#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace td {

// The level-select carousel. Its pages are the children of its own object; a horizontal
// scrollbar (0 = first page, 1 = last) positions them, and imageContent holds one indicator per
// page. While the player drags, the scroll position follows the bar; once released, the bar
// glides to the nearest page, which grows while the others shrink.
class swipe : public engine::ComponentT<swipe> {
  public:
    static void Fields(engine::FieldList<swipe>& f);

    std::vector<glm::vec4> colors;  // [0] indicators of hidden pages, [1] the shown page's
    engine::Ref<engine::GameObject> scrollbar;
    engine::Ref<engine::GameObject> imageContent;

    // Run-time.
    float scroll_pos = 0.0f;
    std::vector<float> pos;
    bool runIt = false;
    float time = 0.0f;
    engine::Ref<engine::Button> takeTheBtn;
    int btnNumber = 0;

    void Start() override;
    void Update() override;

    // Scrolls to the page of the pressed button (a child of the page-button row).
    void WhichBtnClicked(engine::Button* btn);

    // The page within half a page of scroll_pos; -1 when there are fewer than two pages.
    int CurrentPage() const;

  private:
    engine::Slider* Bar() const;
};

}  // namespace td
