#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/DrawTypes.h"

namespace td::engine {

// The interface's open clip rectangles, as every render device keeps them: a draw is cut to the
// intersection of all that are open, so a push can only narrow what the one below allows.
class ClipStack {
  public:
    void Push(const ScreenRect& rect) {
        ScreenRect clip = rect;
        if (!stack_.empty()) {
            clip.min = glm::max(clip.min, stack_.back().min);
            clip.max = glm::min(clip.max, stack_.back().max);
        }
        // Rectangles that do not overlap leave an empty one, never an inside-out one.
        clip.max = glm::max(clip.max, clip.min);
        stack_.push_back(clip);
    }
    // One pop too many (an interface that closes what it never opened) is ignored.
    void Pop() {
        if (!stack_.empty()) stack_.pop_back();
    }
    void Clear() { stack_.clear(); }

    bool Open() const { return !stack_.empty(); }
    // What draws are cut to now; an empty rectangle while nothing is open.
    ScreenRect Current() const { return stack_.empty() ? ScreenRect{} : stack_.back(); }
    // An open rectangle without area: nothing drawn now can be seen.
    bool HidesAll() const {
        return !stack_.empty() && (stack_.back().Size().x <= 0.0f || stack_.back().Size().y <= 0.0f);
    }

    // Whether two draws are cut alike and so may share a batch.
    static bool SameCut(bool clippedA, const ScreenRect& a, bool clippedB, const ScreenRect& b) {
        return clippedA == clippedB && (!clippedA || (a.min == b.min && a.max == b.max));
    }

  private:
    std::vector<ScreenRect> stack_;
};

}  // namespace td::engine
