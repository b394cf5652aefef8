#pragma once
// A notice a part of the game raises for the parts above it (the HUD, the camera, the character, the
// online services), so that it never names them: they subscribe, each for as long as it lives.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace stepstone {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    // The handler is dropped once `owner` is destroyed.
    void Subscribe(const Component& owner, Handler handler) {
        handlers_.push_back({Ref<const Component>(&owner), std::move(handler)});
    }

    // Handlers run in the order they subscribed; one subscribing meanwhile hears the next notice.
    void Raise(Args... args) {
        std::erase_if(handlers_, [](const Entry& entry) { return !entry.owner; });
        const std::vector<Entry> now = handlers_;
        for (const Entry& entry : now)
            if (entry.owner) entry.handler(args...);
    }

    bool Heard() const {
        return std::any_of(handlers_.begin(), handlers_.end(),
                           [](const Entry& entry) { return bool(entry.owner); });
    }

  private:
    struct Entry {
        Ref<const Component> owner;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

}  // namespace stepstone
