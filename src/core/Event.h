#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace td {

// A multicast list of callbacks. Raising calls every subscriber once per subscription,
// synchronously, in subscription order. Subscribing returns a token for unsubscribing.
// A subscriber may unsubscribe (itself or others) while the event is being raised.
template <class... Args>
class Event {
  public:
    using Callback = std::function<void(Args...)>;
    using Token = int;

    Token Subscribe(Callback callback) {
        const Token token = nextToken_++;
        entries_.push_back({token, std::move(callback)});
        return token;
    }
    // Removing a token that is not subscribed does nothing.
    void Unsubscribe(Token token) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->token != token) continue;
            if (raising_) {
                it->token = 0;
                it->callback = nullptr;
                dead_ = true;
            } else {
                entries_.erase(std::next(it).base());
            }
            return;
        }
    }
    void Raise(Args... args) {
        if (entries_.empty()) return;
        ++raising_;
        // Subscribers added while raising wait for the next raise.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (entries_[i].callback) entries_[i].callback(args...);
        if (--raising_ == 0 && dead_) {
            std::erase_if(entries_, [](const Entry& e) { return !e.callback; });
            dead_ = false;
        }
    }
    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.callback ? 1 : 0;
        return n;
    }
    void Clear() {
        entries_.clear();
        dead_ = false;
    }

  private:
    struct Entry {
        Token token;
        Callback callback;
    };
    std::vector<Entry> entries_;
    Token nextToken_ = 1;
    int raising_ = 0;
    bool dead_ = false;
};

// Unsubscribes when it goes out of scope, for interface components that hold subscriptions.
class Subscription {
  public:
    Subscription() = default;
    template <class E>
    Subscription(E& event, typename E::Token token)
        : release_([&event, token] { event.Unsubscribe(token); }) {}
    // A copy (of a component that holds one) does not own the subscription.
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription& other) {
        if (this != &other) Release();
        return *this;
    }
    Subscription(Subscription&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Release();
            release_ = std::exchange(other.release_, nullptr);
        }
        return *this;
    }
    ~Subscription() { Release(); }
    void Release() {
        if (release_) release_();
        release_ = nullptr;
    }

  private:
    std::function<void()> release_;
};

}  // namespace td
