#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"

namespace td {

// Slides the carousel's pages with its scrollbar: at value v page i sits at
// (i - v x (pages - 1)) x pageSpacing from the content's centre, so value 0 centres the first
// page and 1 the last. The content itself stays put, so a mask on it frames the middle page.
class CarouselContent : public engine::ComponentT<CarouselContent> {
  public:
    static void Fields(engine::FieldList<CarouselContent>& f);

    engine::Ref<engine::Slider> scrollbar;
    float pageSpacing = 400.0f;  // canvas units between page centres

    void Update() override;
};

}  // namespace td
