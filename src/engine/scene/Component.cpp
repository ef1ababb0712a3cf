/*
 * Keeps a component's enabled switch and passes its timed routines to RoutineScheduler; flipping
 * the switch on an attached component also asks World to refresh it.
 */
#include "engine/scene/Component.h"

#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/World.h"

namespace td::engine {

// Only the enabled flag is copied: the copy takes its own slot and starts unattached, not awoken
// and with no routines.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
    // Must happen before the Object base gives up the slot, since the scheduler matches entries to
    // owners by slot and generation.
    RoutineScheduler::StopAll(this);
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) World::RefreshComponent(this, gameObject_->activeInHierarchy());
}

bool Component::isActiveAndEnabled() const {
    return enabledCalled_;
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning(std::string("SCENE: cannot start a routine on inactive ") + TypeName() + " of '" +
                     (gameObject_ ? gameObject_->name : std::string("?")) + "'");
        return 0;
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    RoutineScheduler::Stop(id);
}
void Component::StopAllRoutines() {
    RoutineScheduler::StopAll(this);
}

void Component::ForEachField(FieldOp& op) {
    FieldList<Component>::ApplyField(enabled_, "enabled", op);
}

}  // namespace td::engine
