/*
 * Lists a clip's name and length as its named data fields.
 */
#include "engine/render/AnimationClip.h"

namespace td::engine {

void AnimationClip::Fields(FieldList<AnimationClip>& f) {
    f.Add("name", &AnimationClip::name);
    f.Add("length", &AnimationClip::length);
}

}  // namespace td::engine
