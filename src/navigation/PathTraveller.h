#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace td {

// What a path and its sections need of a creep travelling it. UnitCreep implements it; an
// implementer must be a component (paths keep checked handles to it).
class PathTraveller {
  public:
    virtual glm::vec3 GetPos() const = 0;
    // Index of the section being walked on the current path.
    virtual int GetWPIdx() const = 0;
    // Point being walked to (with the creep's side offset) and the last point reached.
    virtual glm::vec3 GetTargetPos() const = 0;
    virtual glm::vec3 GetLastTargetPos() const = 0;
    // Re-plans the walk across the platform section the creep is on.
    virtual void ForceAltPath() = 0;
    // Starts walking back towards the path start.
    virtual void Reverse() = 0;

  protected:
    PathTraveller() = default;
    PathTraveller(const PathTraveller&) = default;
    PathTraveller& operator=(const PathTraveller&) = default;
    virtual ~PathTraveller() = default;

  private:
    friend class Path;
    // Where the traveller was last listed by a path, so that leaving is a lookup. A copy of a
    // traveller is on no path.
    struct PathEntry {
        PathEntry() = default;
        PathEntry(const PathEntry&) {}
        PathEntry& operator=(const PathEntry&) { return *this; }
        std::uint64_t serial = 0;
        int listings = 0;  // entries on paths' lists, all paths together
    };
    PathEntry pathEntry_;
};

}  // namespace td
