#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/LvlInfo.h"
#include "interface/UIButton.h"

namespace td {

// The main menu's list of the demo levels: hovering button i shows level i's description and
// preview, pressing it loads level i. The four levels are fixed here, in order.
class Demo_Menu : public engine::ComponentT<Demo_Menu> {
  public:
    static void Fields(engine::FieldList<Demo_Menu>& f);

    std::vector<UIButton> buttonList;
    engine::Ref<engine::Text> lbTooltip;
    engine::Ref<engine::Image> imgPreview;
    std::vector<std::string> previewImgList;  // sprite names
    std::vector<LvlInfo> levelInfoList;

    void Start() override;

    void OnHoverButton(int idx);
    void OnExitButton();
    // False when there is no level for button idx or its scene cannot load.
    bool OnButton(int idx);

    static std::vector<LvlInfo> DemoLevels();
};

}  // namespace td
