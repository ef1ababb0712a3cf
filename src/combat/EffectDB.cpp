/*
 * Registers the effect template database as a component and drops its loaded instance on a process
 * reset.
 */
#include "combat/EffectDB.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"

namespace td {

void EffectDB::Fields(engine::FieldList<EffectDB>& f) {
    f.Add("effectList", &EffectDB::effectList);
}

TD_REGISTER_COMPONENT(EffectDB);

TD_PROCESS_RESET(ResetEffectDB) {
    EffectDB::ResetInstance();
}

}  // namespace td
