#pragma once
// Lifetime tracking shared by scene objects and components.
//
// The world owns every object; game code holds `Ref<T>` handles. A handle reads empty once its object
// has been destroyed, so a class-wide `Instance` slot or a cached reference never dangles.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Assert.h"

namespace stepstone {

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

  private:
    template <class T>
    friend class Ref;
    // Expires with the object; handles watch it through weak pointers.
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) {
        if (object) life_ = static_cast<const Object*>(object)->life_;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return life_.expired() ? nullptr : object_; }
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    // Equality compares the live objects, so two expired handles are equal (both empty).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    T* Live() const {
        T* object = Get();
        STEPSTONE_ASSERT(object, "Ref dereferenced while empty or after its object was destroyed");
        return object;
    }

    T* object_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace stepstone
