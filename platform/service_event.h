#pragma once
// An event of a platform service (an advertisement loaded, a dialog answered):
// handlers are added and removed by the token Add returns. Raising walks a
// copy of the list, so a handler may add or remove handlers, itself included;
// a handler removed during a raise is not called after its removal.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vt::platform {

using HandlerId = uint64_t;

template <class... Args>
class ServiceEvent {
public:
    HandlerId Add(std::function<void(Args...)> handler) {
        HandlerId id = ++lastId_;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }
    // Removing an unknown or already removed handler does nothing.
    void Remove(HandlerId id) {
        for (auto& h : handlers_)
            if (h.id == id) h.id = 0;
        if (raising_ == 0) Sweep();
    }
    void Raise(Args... args) {
        ++raising_;
        size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i) {
            if (handlers_[i].id == 0) continue;
            auto fn = handlers_[i].fn;  // the list may grow while it runs
            fn(args...);
        }
        if (--raising_ == 0) Sweep();
    }
    size_t handlerCount() const {
        size_t n = 0;
        for (auto& h : handlers_) n += h.id != 0;
        return n;
    }

private:
    struct Entry {
        HandlerId id;
        std::function<void(Args...)> fn;
    };
    void Sweep() {
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> handlers_;
    HandlerId lastId_ = 0;
    int raising_ = 0;
};

}  // namespace vt::platform
