/*
 * Binds the outline's colour and offset to their data names and registers the component.
 */
#include "engine/ui/Outline.h"

#include "engine/data/TypeRegistry.h"

namespace td::engine {

void Outline::Fields(FieldList<Outline>& f) {
    f.Add("effectColor", &Outline::effectColor);
    f.Add("effectDistance", &Outline::effectDistance);
}
TD_REGISTER_COMPONENT(Outline);

}  // namespace td::engine
