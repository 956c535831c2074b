// Scene objects: a name, a tag, a layer, an active flag, a place in the hierarchy, a transform
// and an ordered list of components. The world owns every object; others hold Ref<> handles.
//
// The transform keeps local values; world values are derived through the parents on demand
// (rotation and position exactly; scale as the product of the local scales, ignoring skew).
// The world position, rotation and scale are kept once worked out. Local values change only
// through the setters, each of which moves the object's version on (as a new parent does); the
// kept pose holds while the object's version and its parent's pose stamp are those it was worked
// out from.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ids.h"
#include "platform/math/vec.h"

namespace fc {

class World;
class SceneObject;

// An object's tag: reads as a string; setting it keeps the world's index of tags up to date.
class ObjectTag {
public:
    ObjectTag(const ObjectTag&) = delete;
    ObjectTag& operator=(const ObjectTag& other) { return *this = std::string_view(other.value_); }
    ObjectTag& operator=(std::string_view value);
    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }
    friend bool operator==(const ObjectTag& a, std::string_view b) { return a.value_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const ObjectTag& t);

    static constexpr std::string_view kUntagged = "Untagged";

private:
    friend class SceneObject;
    explicit ObjectTag(SceneObject& owner) : owner_(&owner) {}
    SceneObject* owner_;
    std::string value_{kUntagged};
};

// Where an object stands in the world.
struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();  // lossy: the product of the local scales
};

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    ObjectId id() const { return id_; }
    World& world() const { return *world_; }

    std::string name;
    ObjectTag tag{*this};
    int layer = 0;

    // Transform, local to the parent. Setting a value to the one it holds, to the bit, changes
    // nothing (the kept world pose stays).
    const Vec3& localPosition() const { return local_.position; }
    const Quat& localRotation() const { return local_.rotation; }
    const Vec3& localScale() const { return local_.scale; }
    void SetLocalPosition(Vec3 p) { SetLocal(local_.position, p); }
    void SetLocalRotation(Quat q) { SetLocal(local_.rotation, q); }
    void SetLocalScale(Vec3 s) { SetLocal(local_.scale, s); }
    // Moves on whenever a local value or the parent changes: what was derived from the local
    // values alone holds while it stays.
    uint64_t Version() const { return version_; }
    // Asks for what a walk over many objects reads of this one (its flags, version and kept
    // pose) ahead of use.
    void PrefetchForWalk() const {
        __builtin_prefetch(&scene_);
        __builtin_prefetch(&pose_.pose);
    }

    // Position, rotation and scale in the world in one call.
    const WorldPose& GetWorldPose() const {
        const uint64_t parentStamp = parent_ ? parent_->KeptStamp() : 0;
        if (pose_.version == version_ && pose_.parentStamp == parentStamp) return pose_.pose;
        return WorkOutPose(parentStamp);
    }
    // Names the pose GetWorldPose last gave: it differs from one working out to the next, so
    // what was derived from the pose (and the object's local values) holds while it stays.
    uint64_t PoseStamp() const { return pose_.stamp; }
    Vec3 WorldPosition() const { return GetWorldPose().position; }
    void SetWorldPosition(Vec3 p);
    Quat WorldRotation() const { return GetWorldPose().rotation; }
    void SetWorldRotation(Quat q);
    Vec3 LossyScale() const { return GetWorldPose().scale; }
    Vec3 TransformPoint(Vec3 local) const;         // local -> world
    Vec3 InverseTransformPoint(Vec3 world) const;  // world -> local
    Vec3 TransformDirection(Vec3 localDir) const;  // rotation only
    // Turns the object about one of its own axes (given in its local frame).
    void RotateLocal(Vec3 axis, float degrees);

    // Activation.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeCached_; }
    void SetActive(bool on);
    bool IsTemplate() const { return template_; }
    bool IsPendingRemoval() const { return pendingRemoval_; }

    // Hierarchy. Children keep the order they were attached in.
    SceneObject* Parent() const { return parent_; }
    // Attaches to a new parent (nullptr: a root of its scene), keeping the world placement
    // unless keepWorld is false.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int i) const;
    const std::vector<SceneObject*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    SceneObject* FindChild(std::string_view childName) const;       // direct children
    SceneObject* FindDescendant(std::string_view childName) const;  // depth first, self excluded
    bool IsDescendantOf(const SceneObject* ancestor) const;         // true for itself

    // Components.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* Get() const {
        for (const auto& c : components_)
            if (T* t = As<T>(c.get())) return t;
        return nullptr;
    }
    // Self first, then children depth first.
    template <class T>
    T* GetInChildren(bool includeHidden = false) const {
        if (!includeHidden && !ActiveInHierarchy() && !template_) return nullptr;
        if (T* t = Get<T>()) return t;
        for (SceneObject* child : children_)
            if (T* t = child->GetInChildren<T>(includeHidden)) return t;
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeHidden = false) const {
        if (!includeHidden && !ActiveInHierarchy() && !template_) return;
        for (const auto& c : components_)
            if (T* t = As<T>(c.get())) out.push_back(t);
        for (SceneObject* child : children_) child->CollectInChildren(out, includeHidden);
    }
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeHidden = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeHidden);
        return out;
    }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    Component* ComponentAt(int slot) const {
        return slot >= 0 && slot < ComponentCount() ? components_[slot].get() : nullptr;
    }

private:
    friend class World;
    friend class ObjectTag;
    // `c` as a T, or nullptr. A final type is matched by its type alone, which costs less than
    // a cast that has to walk the bases (most components asked for are not the one sought).
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    SceneObject(World& world, ObjectId id, std::string objName)
        : name(std::move(objName)), world_(&world), id_(id) {}
    void Attach(std::unique_ptr<Component> c);
    void ParentWorld(Vec3& pos, Quat& rot, Vec3& scale) const;
    template <class T>
    void SetLocal(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        ++version_;
    }
    // The stamp of the pose GetWorldPose gives, worked out if need be.
    uint64_t KeptStamp() const {
        GetWorldPose();
        return pose_.stamp;
    }
    struct LocalValues {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::One();
    };
    // What a walk over many objects reads first lies side by side, ahead of the pose it gives:
    // the flags, the version, the parent and the kept pose's own version and stamps.
    int scene_ = 0;  // build index of the owning scene, or kKeptScene
    bool activeSelf_ = true;
    bool activeCached_ =
        false;  // active in the hierarchy: self and every parent, alive, no template
    bool template_ = false;
    bool pendingRemoval_ = false;
    bool dead_ = false;
    // Starts ahead of the kept pose's version, which then holds nothing worked out.
    uint64_t version_ = 1;
    SceneObject* parent_ = nullptr;
    // The world pose as last worked out, and what it was worked out from: the object's version
    // and the parent's pose stamp (unique to each working out; 0 for a root). A stamp of 0:
    // never worked out.
    struct PoseCache {
        uint64_t version = 0;
        uint64_t parentStamp = 0;
        uint64_t stamp = 0;
        WorldPose pose;
    };
    mutable PoseCache pose_;
    LocalValues local_;
    [[gnu::noinline]] const WorldPose& WorkOutPose(uint64_t parentStamp) const;
    // Recomputes the cached hierarchy flag of this object and everything below it.
    void RefreshActive();

    World* world_;
    ObjectId id_;
    uint64_t createdOrder_ = 0;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace fc
