#pragma once

#include <cstddef>

namespace td::engine {

// Storage for coroutine frames (timed routines). A shot, a timed effect or a delayed return to
// the pool each start a routine, so frames come and go in every step: freed frames are kept by
// size (in steps of 64 bytes, up to 4 KiB) and handed out again, and a warm step allocates
// nothing. Larger frames go to the heap as usual. One thread, like the world. Under
// AddressSanitizer a kept frame is poisoned until it is handed out again.
class FramePool {
  public:
    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;
};

}  // namespace td::engine
