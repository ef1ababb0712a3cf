#pragma once

#include <memory>
#include <vector>

namespace td::engine {

// A list for the length of one call that keeps its storage for the next: borrowed from a
// free list on construction and handed back, cleared, on destruction. Calls that nest (a hit
// whose splash kills a creep whose death hits again) each borrow their own, so a warm step
// allocates nothing however the calls nest. One thread, like the world.
template <class T>
class ScratchList {
  public:
    ScratchList() {
        auto& free = FreeLists();
        if (free.empty()) {
            list_ = std::make_unique<std::vector<T>>();
        } else {
            list_ = std::move(free.back());
            free.pop_back();
        }
    }
    ~ScratchList() {
        list_->clear();
        FreeLists().push_back(std::move(list_));
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T>& operator*() { return *list_; }
    std::vector<T>* operator->() { return list_.get(); }

  private:
    static std::vector<std::unique_ptr<std::vector<T>>>& FreeLists() {
        // Never destroyed: a list may be handed back while statics are torn down.
        static auto* lists = new std::vector<std::unique_ptr<std::vector<T>>>();
        return *lists;
    }
    std::unique_ptr<std::vector<T>> list_;
};

}  // namespace td::engine
