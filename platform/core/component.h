// Components: the behaviour attached to scene objects.
//
// The runtime calls a component's callbacks in this order, and never otherwise:
//   OnCreated      once, when its object is first active (for a scene's objects: after the
//                  whole scene is built, before any scene start of that scene; for a clone:
//                  at once, after the whole copy is made)
//   OnShown        each time it becomes active and enabled (right after OnCreated the first time)
//   OnSceneStart   once, before its first OnFrame, at the start of the frame's callback stage,
//                  and only while active and enabled
//   OnPhysicsStep  every physics step, while active and enabled and started
//   OnContact*     trigger contacts of colliders on its object, while active and enabled
//   OnFrame        every frame, while active and enabled and started
//   OnHidden       each time it stops being active and enabled (object hidden, component
//                  disabled, or about to be destroyed while shown)
//   OnDestroyed    once, when its object is removed (end of frame, or scene change)
//
// Scheduled calls (by method name) and timed sequences belong to the component. Both run in
// game time. Disabling a component stops none of them; hiding its object ends its timed
// sequences (they never resume) but not its scheduled calls; destroying it ends both.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ids.h"
#include "platform/core/sequence.h"

namespace fc {

class Collider;
class Component;
class SceneObject;
class World;

// A method reachable by name: scheduled calls, scene-bound button handlers, scripts.
struct Method {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int)> call;
};

class MethodTable {
public:
    template <class T>
    class Builder {
    public:
        Builder& Add(std::string name, void (T::*fn)()) {
            methods_.push_back(
                {std::move(name), false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
            return *this;
        }
        Builder& Add(std::string name, void (T::*fn)(int)) {
            methods_.push_back({std::move(name), true,
                                [fn](Component& c, int v) { (static_cast<T&>(c).*fn)(v); }});
            return *this;
        }
        operator MethodTable() const { return MethodTable(methods_); }

    private:
        std::vector<Method> methods_;
    };

    MethodTable() = default;
    explicit MethodTable(std::vector<Method> methods) : methods_(std::move(methods)) {}
    template <class T>
    static Builder<T> For() {
        return {};
    }

    const Method* Find(std::string_view name) const;
    const std::vector<Method>& All() const { return methods_; }

private:
    std::vector<Method> methods_;
};

// The method `c` lists under `name`. An unknown name is a programming error: it aborts at once
// with a line naming the component, the name and the fix. `use` says what the name was wanted
// for ("schedule", "bind to a button").
const Method& RequireMethod(const Component& c, std::string_view name, std::string_view use);

class Component {
public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    World& world() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and its object active in the hierarchy. Inline: the frame and physics loops ask
    // it of every caller and collider.
    bool IsActiveAndEnabled() const {
        return enabled_ && registered_ && objectActive_ && *objectActive_;
    }
    bool IsStarted() const { return started_; }

    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    // Methods reachable by name; empty unless the component lists some.
    virtual const MethodTable& Methods() const;

    // Callbacks, in the order documented above.
    virtual void OnCreated() {}
    virtual void OnShown() {}
    virtual void OnSceneStart() {}
    virtual void OnPhysicsStep() { usesPhysicsStep_ = false; }
    virtual void OnContactBegin(Collider& /*other*/) {}
    virtual void OnContactContinue(Collider& /*other*/) { usesContactContinue_ = false; }
    virtual void OnContactEnd(Collider& /*other*/) {}
    virtual void OnFrame() { usesFrame_ = false; }
    virtual void OnHidden() {}
    virtual void OnDestroyed() {}

    // Scheduled calls of a method listed in Methods(). An unknown name is a programming error
    // and fails at once.
    void Schedule(std::string_view method, float delaySeconds);
    void ScheduleRepeating(std::string_view method, float firstDelay, float period);
    void CancelScheduled(std::string_view method);
    void CancelAllScheduled();
    bool IsScheduled(std::string_view method) const;
    // Calls a listed method now; false (and an error line) when there is no such method.
    bool CallMethod(std::string_view method, std::optional<int> arg = {});

    // Timed sequences owned by this component. Starting runs the sequence at once up to its
    // first wait.
    uint64_t StartSequence(TimedSequence sequence);
    void StopSequence(uint64_t id);
    void StopAllSequences();

    ObjectId objectId() const;
    int slot() const { return slot_; }
    // A Collider (physics.h), told without a cast.
    bool IsCollider() const { return collider_; }

protected:
    Component() = default;
    // Copies the authored state (enabled flag) only; the copy belongs to no object yet.
    Component(const Component& other) : enabled_(other.enabled_) {}

private:
    friend class World;
    friend class SceneObject;
    friend class Collider;
    friend class Physics;
    SceneObject* object_ = nullptr;
    const bool* objectActive_ = nullptr;  // the object's ActiveInHierarchy flag, with object_
    int slot_ = -1;
    bool enabled_ = true;
    bool created_ = false;
    bool shown_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool registered_ = false;
    bool collider_ = false;
    // Cleared by the empty base callbacks the first time they run, so the frame loops skip
    // components that never asked for them.
    bool usesFrame_ = true;
    bool usesPhysicsStep_ = true;
    bool usesContactContinue_ = true;
};

}  // namespace fc

// Declares the runtime plumbing of a concrete component: its type name and its copy for
// template cloning (the copy constructor, so reference fields must be Ref<> to be remapped).
#define FC_COMPONENT(Type)                                             \
public:                                                                \
    std::string_view TypeName() const override {                       \
        return #Type;                                                  \
    }                                                                  \
    std::unique_ptr<::fc::Component> CloneComponent() const override { \
        return std::make_unique<Type>(*this);                          \
    }
