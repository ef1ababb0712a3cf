/*
 * Wires a list of menu buttons to a fixed table of levels, matched purely by position: button i,
 * table entry i and preview name i belong together. Start binds the handlers, fills the table and
 * clears the hover display. From then on the hover and press handlers get just an index, and each
 * checks it against the list it reads, so the lists may differ in length and an index past the end
 * of one skips only what that list supplies.
 */
#include "frontend/Demo_Menu.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/LevelPreview.h"
#include "interface/UIButtonPress.h"

namespace td {

TD_REGISTER_COMPONENT(Demo_Menu);

void LvlInfo::Fields(engine::FieldList<LvlInfo>& f) {
    f.Add("lvlName", &LvlInfo::lvlName);
    f.Add("lvlDesp", &LvlInfo::lvlDesp);
}

void Demo_Menu::Fields(engine::FieldList<Demo_Menu>& f) {
    f.Add("buttonList", &Demo_Menu::buttonList);
    f.Add("lbTooltip", &Demo_Menu::lbTooltip);
    f.Add("imgPreview", &Demo_Menu::imgPreview);
    f.Add("previewImgList", &Demo_Menu::previewImgList);
    f.Add("levelInfoList", &Demo_Menu::levelInfoList);
}

// Order matters: entry i serves button i, so a level inserted at the front shifts the text and
// scene of each later button. The preview names are a separate list and must be shifted along with
// it.
std::vector<LvlInfo> Demo_Menu::DemoLevels() {
    return {
        {"Demo_Linear", "A simple level with 3 linear paths"},
        {"Demo_LinearLoop",
         "A level with single path traverse through a buildable grid, allow player to alter the creep route "
         "on the run"},
        {"Demo_BranchingPath",
         "A level with branching path, each travel through island(s) of buildable grid.\n"
         "The creep will choose the shortest route to their destination\n"
         "This level uses procedural generation for the incoming creep"},
        {"Demo_Platform",
         "A path on top of a single buildable grid of unconventional layout\n"
         "This level is set to endless mode and uses procedural generation for the incoming creep"},
    };
}

void Demo_Menu::Start() {
    for (std::size_t i = 0; i < buttonList.size(); ++i) {
        UIButton& item = buttonList[i];
        const int idx = static_cast<int>(i);
        // idx is captured by value, so each handler keeps its own button's number after the loop
        // has moved on. A button that BindPress reports as not bound gets no hover handlers
        // either.
        if (!BindPress(item, [this, idx](engine::GameObject*) { OnButton(idx); })) continue;
        if (engine::Button* b = item.button.get()) {
            b->onPointerEnter.AddListener([this, idx](const engine::PointerEvent&) { OnHoverButton(idx); });
            b->onPointerExit.AddListener([this](const engine::PointerEvent&) { OnExitButton(); });
        }
    }
    // Replaces whatever was loaded into this field, so the handlers work from the table in
    // DemoLevels.
    levelInfoList = DemoLevels();
    OnExitButton();
}

void Demo_Menu::OnHoverButton(int idx) {
    // A negative idx becomes a huge unsigned value here, so the size checks below reject it as
    // well.
    const auto i = static_cast<std::size_t>(idx);
    if (engine::Text* label = lbTooltip.get())
        if (i < levelInfoList.size()) label->text = levelInfoList[i].lvlDesp;
    if (engine::Image* preview = imgPreview.get())
        if (i < previewImgList.size()) {
            // A level's picture is painted the first time its button is hovered.
            LevelPreview::RequireSprite(previewImgList[i]);
            preview->sprite = previewImgList[i];
            preview->gameObject()->SetActive(true);
        }
}

void Demo_Menu::OnExitButton() {
    if (engine::Text* label = lbTooltip.get()) label->text.clear();
    if (engine::Image* preview = imgPreview.get()) preview->gameObject()->SetActive(false);
}

bool Demo_Menu::OnButton(int idx) {
    const auto i = static_cast<std::size_t>(idx);
    // An empty scene name counts as no level, and no load is attempted.
    if (i >= levelInfoList.size() || levelInfoList[i].lvlName.empty()) return false;
    return engine::SceneManager::LoadScene(levelInfoList[i].lvlName);
}

}  // namespace td
