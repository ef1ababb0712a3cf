#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace td {

// The graphics switch of the menus, beside the music and sound switches: each press flips
// between high (sun shadows, smooth edges) and low quality, applies it from the next frame and
// saves the choice. The label reads "<caption>: High" or "Low".
class QualitySwitch : public engine::ComponentT<QualitySwitch> {
  public:
    static void Fields(engine::FieldList<QualitySwitch>& f);

    std::string caption = "Graphics";
    engine::Ref<engine::Text> label;

    void Start() override;
    void Toggle();

  private:
    void Refresh();
};

}  // namespace td
