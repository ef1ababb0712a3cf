/*
 * Lists mesh as a data field and registers the component type.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/data/TypeRegistry.h"

namespace td::engine {

void MeshRenderer::Fields(FieldList<MeshRenderer>& f) {
    f.Add("mesh", &MeshRenderer::mesh);
}

TD_REGISTER_COMPONENT(MeshRenderer);

}  // namespace td::engine
