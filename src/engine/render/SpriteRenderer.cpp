/*
 * Binds five data members to their field names and registers the component type; the rest of what
 * a sprite is lives in the header.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/data/TypeRegistry.h"

namespace td::engine {

void SpriteRenderer::Fields(FieldList<SpriteRenderer>& f) {
    f.Add("sprite", &SpriteRenderer::sprite);
    f.Add("size", &SpriteRenderer::size);
    f.Add("flipX", &SpriteRenderer::flipX);
    f.Add("flipY", &SpriteRenderer::flipY);
    f.Add("billboard", &SpriteRenderer::billboard);
}

TD_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace td::engine
