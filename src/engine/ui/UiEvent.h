#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace td::engine {

// Callbacks of a widget (a button's click, a slider's change). Invoked synchronously in the
// order they were added; a listener may remove itself or others while the event runs.
// Callbacks are run-time wiring, never data: a copy of a widget (Instantiate) starts with none,
// so a cloned button never calls into the original's owner.
template <class... Args>
class UiEvent {
  public:
    using Callback = std::function<void(Args...)>;
    using Token = int;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    Token AddListener(Callback callback) {
        const Token token = nextToken_++;
        entries_.push_back({token, std::move(callback)});
        return token;
    }
    // Removing a token that is not listening does nothing.
    void RemoveListener(Token token) {
        for (auto& entry : entries_)
            if (entry.token == token) {
                entry.callback = nullptr;
                entry.token = 0;
            }
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& entry : entries_) entry.callback = nullptr;
        Compact();
    }
    void Invoke(Args... args) {
        ++invoking_;
        // Listeners added while invoking wait for the next invocation.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (entries_[i].callback) {
                auto callback = entries_[i].callback;  // the listener may remove itself
                callback(args...);
            }
        --invoking_;
        Compact();
    }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& entry : entries_) n += entry.callback ? 1 : 0;
        return n;
    }

  private:
    struct Entry {
        Token token;
        Callback callback;
    };
    void Compact() {
        if (invoking_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.callback; });
    }

    std::vector<Entry> entries_;
    Token nextToken_ = 1;
    int invoking_ = 0;
};

}  // namespace td::engine
