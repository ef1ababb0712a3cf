#pragma once

#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"

namespace td::engine {

class Component;

// Runs the timed routines of all components, once per frame after Update.
class RoutineScheduler {
  public:
    static RoutineId Start(Component* owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(const Component* owner);
    static void ResumeDue();
    static std::size_t Count();
    // Waits for game time keep what is left of them when the game clock is set back by `seconds`.
    static void ShiftGameWaits(double seconds);
    static void Clear();

  private:
    struct Entry {
        RoutineId id;
        // Slot and generation instead of a pointer, so a later component that reuses the slot does
        // not match.
        std::uint32_t ownerSlot;
        std::uint32_t ownerGeneration;
        Routine routine;
        bool cancelled = false;
    };
    static bool IsDue(const RoutineWait& wait);
    // Marks an entry stopped: its owner counts one routine fewer, and outside a resume its frame
    // goes at once.
    static void Cancel(Entry& entry, Component* owner);
    static void Prune();

    // In start order, which is id order. Stopped entries stay (without their frames) until they
    // are half the list, so that stopping one is no walk over the rest.
    static inline std::vector<Entry>& entries_ = *new std::vector<Entry>();
    static inline std::size_t cancelled_ = 0;
    static inline std::size_t framesToFree_ = 0;  // of stopped entries, kept while a resume ran
    static inline RoutineId nextId_ = 1;
    static inline int resumeDepth_ = 0;
};

}  // namespace td::engine
