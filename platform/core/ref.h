// References between scene objects and components that survive their target's death and
// template cloning.
//
// A Ref names its target by object handle (and component slot), so a dead target resolves to
// nullptr instead of dangling. While a template is being cloned, a Ref into the template is
// remapped to the matching part of the copy; a Ref to anything outside the template is kept.
#pragma once

#include <type_traits>
#include <unordered_map>

#include "platform/core/ids.h"

namespace fc {

class SceneObject;
class Component;

namespace detail {
// Old object -> new object while a clone is being made (frame thread only).
extern thread_local const std::unordered_map<ObjectId, ObjectId>* g_cloneMap;
inline ObjectId Remap(ObjectId id) {
    if (g_cloneMap) {
        auto it = g_cloneMap->find(id);
        if (it != g_cloneMap->end()) return it->second;
    }
    return id;
}
// By reference: the id is read where it lies, not copied through the stack on every read.
SceneObject* ResolveObject(const ObjectId& id);
Component* ResolveComponent(const ObjectId& id, int slot);
ObjectId IdOf(const SceneObject* obj);
ObjectId IdOf(const Component* c);
int SlotOf(const Component* c);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    Ref(const Ref& o) : id_(detail::Remap(o.id_)), slot_(o.slot_) {}
    Ref& operator=(const Ref& o) {
        id_ = o.id_;
        slot_ = o.slot_;
        return *this;
    }
    Ref& operator=(T* target) {
        Assign(target);
        return *this;
    }

    T* get() const {
        if constexpr (std::is_base_of_v<SceneObject, T> || std::is_same_v<T, SceneObject>) {
            return static_cast<T*>(detail::ResolveObject(id_));
        } else {
            return static_cast<T*>(detail::ResolveComponent(id_, slot_));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_ && slot_ == o.slot_; }
    ObjectId id() const { return id_; }

private:
    void Assign(T* target) {
        if (!target) {
            id_ = {};
            slot_ = -1;
            return;
        }
        id_ = detail::IdOf(target);
        if constexpr (!(std::is_base_of_v<SceneObject, T> || std::is_same_v<T, SceneObject>)) {
            slot_ = detail::SlotOf(target);
        }
    }
    ObjectId id_;
    int slot_ = -1;
};

using ObjRef = Ref<SceneObject>;

}  // namespace fc
