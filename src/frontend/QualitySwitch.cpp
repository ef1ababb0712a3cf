/*
 * Flips the graphics quality between High and Low on a button press and shows the result in a
 * label. The level is read from GraphicsQuality each time and not kept here, so Refresh has to
 * follow a change.
 */
#include "frontend/QualitySwitch.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace td {

TD_REGISTER_COMPONENT(QualitySwitch);

void QualitySwitch::Fields(engine::FieldList<QualitySwitch>& f) {
    f.Add("caption", &QualitySwitch::caption);
    f.Add("label", &QualitySwitch::label);
}

void QualitySwitch::Start() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.AddListener([this] { Toggle(); });
    Refresh();
}

void QualitySwitch::Toggle() {
    using engine::QualityLevel;
    engine::GraphicsQuality::Choose(
        engine::GraphicsQuality::Level() == QualityLevel::High ? QualityLevel::Low : QualityLevel::High);
    Refresh();
}

// A caption of "Graphics" gives "Graphics: High"; a level other than High reads as Low.
void QualitySwitch::Refresh() {
    if (engine::Text* text = label.get())
        text->text =
            caption + (engine::GraphicsQuality::Level() == engine::QualityLevel::High ? ": High" : ": Low");
}

}  // namespace td
