#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace td::engine {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("ROUTINE: a routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("ROUTINE: a routine stopped on an unknown exception");
    }
}

WaitAwaiter WaitSeconds(double seconds) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::GameSeconds;
    wait.until = Time::timePrecise() + seconds;
    return {std::move(wait)};
}

WaitAwaiter WaitRealSeconds(double seconds) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::RealSeconds;
    wait.until = Time::realtimePrecise() + seconds;
    return {std::move(wait)};
}

WaitAwaiter NextFrame() {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::NextFrame;
    wait.frame = Time::frameCount();
    return {std::move(wait)};
}

WaitAwaiter WaitUntil(std::function<bool()> condition) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Until;
    wait.condition = std::move(condition);
    return {std::move(wait)};
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return 0;
    RoutineId id = nextId_++;
    // Run to the first wait before it is listed, so a routine that ends at once leaves no entry.
    ++resumeDepth_;
    routine.handle().resume();
    --resumeDepth_;
    if (routine.done()) return id;
    entries_.push_back({id, owner->SlotIndex(), owner->SlotGeneration(), std::move(routine)});
    ++owner->routines_;
    return id;
}

void RoutineScheduler::Cancel(Entry& entry, Component* owner) {
    if (entry.cancelled) return;
    entry.cancelled = true;
    ++cancelled_;
    if (owner && owner->routines_ > 0) --owner->routines_;
    // A frame that is running right now goes with the next prune, after its resume returned.
    if (resumeDepth_ == 0)
        entry.routine = Routine();
    else
        ++framesToFree_;
}

void RoutineScheduler::Stop(RoutineId id) {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const Entry& e, RoutineId key) { return e.id < key; });
    if (it == entries_.end() || it->id != id) return;
    Cancel(*it, static_cast<Component*>(Object::FromSlot(it->ownerSlot, it->ownerGeneration)));
    Prune();
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (owner->routines_ == 0) return;
    auto* mutableOwner = const_cast<Component*>(owner);
    for (auto& entry : entries_) {
        if (entry.ownerSlot == owner->SlotIndex() && entry.ownerGeneration == owner->SlotGeneration())
            Cancel(entry, mutableOwner);
        if (owner->routines_ == 0) break;
    }
    Prune();
}

bool RoutineScheduler::IsDue(const RoutineWait& wait) {
    // Small tolerance so a wait of exactly N steps ends on the Nth step despite rounding.
    constexpr double kEpsilon = 1e-6;
    switch (wait.kind) {
        case RoutineWait::Kind::None:
            return true;
        case RoutineWait::Kind::GameSeconds:
            return Time::timePrecise() + kEpsilon >= wait.until;
        case RoutineWait::Kind::RealSeconds:
            return Time::realtimePrecise() + kEpsilon >= wait.until;
        case RoutineWait::Kind::NextFrame:
            return Time::frameCount() > wait.frame;
        case RoutineWait::Kind::Until:
            return !wait.condition || wait.condition();
    }
    return true;
}

void RoutineScheduler::ResumeDue() {
    ++resumeDepth_;
    // Routines started during this pass already ran to their first wait; they wait for the next.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].cancelled) continue;
        Routine::Handle leaf = entries_[i].routine.Leaf();
        if (!leaf || leaf.done() || !IsDue(leaf.promise().wait)) continue;
        leaf.promise().wait = {};
        leaf.resume();  // may start routines (entries_ may grow): index again afterwards
        if (entries_[i].routine.done())
            Cancel(entries_[i], static_cast<Component*>(
                                    Object::FromSlot(entries_[i].ownerSlot, entries_[i].ownerGeneration)));
    }
    --resumeDepth_;
    Prune();
}

void RoutineScheduler::Prune() {
    // A routine may stop itself or its owner while it runs: its frame is released only after
    // the resume that is executing it has returned.
    if (resumeDepth_ > 0 || cancelled_ == 0) return;
    if (framesToFree_ > 0) {
        for (Entry& e : entries_)
            if (e.cancelled && e.routine.valid()) e.routine = Routine();
        framesToFree_ = 0;
    }
    if (cancelled_ < 32 || cancelled_ * 2 < entries_.size()) return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
        entries_.end());
    cancelled_ = 0;
}

std::size_t RoutineScheduler::Count() {
    return entries_.size() - cancelled_;
}

void RoutineScheduler::ShiftGameWaits(double seconds) {
    for (Entry& entry : entries_) {
        if (entry.cancelled) continue;
        Routine::Handle leaf = entry.routine.Leaf();
        if (leaf && leaf.promise().wait.kind == RoutineWait::Kind::GameSeconds)
            leaf.promise().wait.until -= seconds;
    }
}

void RoutineScheduler::Clear() {
    for (const Entry& e : entries_)
        if (auto* owner = static_cast<Component*>(Object::FromSlot(e.ownerSlot, e.ownerGeneration)))
            owner->routines_ = 0;
    auto old = std::move(entries_);
    entries_.clear();
    cancelled_ = 0;
    framesToFree_ = 0;
    old.clear();
}

}  // namespace td::engine
