/*
 * Registers the mask, a marker component with no fields of its own.
 */
#include "engine/ui/RectMask.h"

#include "engine/data/TypeRegistry.h"

namespace td::engine {

TD_REGISTER_COMPONENT(RectMask);

}  // namespace td::engine
