#include "engine/memory/FramePool.h"

#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TD_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TD_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TD_POISON(p, n) ((void)(p), (void)(n))
#define TD_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace td::engine {

namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are kept
// Each class keeps at most this many free frames; beyond it they go back to the heap.
constexpr std::size_t kMostKept = 4096;

std::size_t ClassOf(std::size_t size) {
    return (size + kStep - 1) / kStep;
}

// Never destroyed: a frame may be freed while statics are torn down.
std::array<std::vector<void*>, kClasses + 1>& Kept() {
    static auto* kept = new std::array<std::vector<void*>, kClasses + 1>();
    return *kept;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) return ::operator new(size);
    std::vector<void*>& free = Kept()[c];
    if (free.empty()) return ::operator new(c* kStep);
    void* frame = free.back();
    free.pop_back();
    TD_UNPOISON(frame, c * kStep);
    return frame;
}

void FramePool::Free(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) {
        ::operator delete(frame);
        return;
    }
    std::vector<void*>& free = Kept()[c];
    if (free.size() >= kMostKept) {
        ::operator delete(frame);
        return;
    }
    TD_POISON(frame, c * kStep);
    // Growing the list may allocate, but only while a level warms up; a failure loses a frame.
    try {
        free.push_back(frame);
    } catch (...) {
        TD_UNPOISON(frame, c * kStep);
        ::operator delete(frame);
    }
}

}  // namespace td::engine
