#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"

namespace td {

// Slides the carousel's pages with its scrollbar: at value v the row of pages sits moved left by
// v x (pages - 1) x pageSpacing (times the content's own scale), so value 0 centres the first
// page and 1 the last.
class CarouselContent : public engine::ComponentT<CarouselContent> {
  public:
    static void Fields(engine::FieldList<CarouselContent>& f);

    engine::Ref<engine::Slider> scrollbar;
    float pageSpacing = 400.0f;  // canvas units between page centres

    void Update() override;
};

}  // namespace td
