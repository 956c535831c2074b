// Trigger physics: box and sphere colliders and the contacts between them.
//
// Each physics step the world measures every pair of active, enabled colliders of which at
// least one is a trigger, and then delivers the contacts: begin once, continue every step while
// they overlap, end once when they part. Contacts are collected for the whole step first and
// delivered after, so a handler that removes or disables something cannot upset the step. A
// collider that is disabled, hidden or removed leaves its contacts silently (no end).
//
// Fast movers are never missed: a collider's motion during a step is swept (sampled finely
// enough that it cannot jump over anything), relative to the other collider's motion.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace fc {

class World;

class Collider : public Component {
public:
    bool isTrigger = true;

    // The world-space shape now.
    struct Shape {
        enum class Kind { Sphere, Box } kind;
        Vec3 center;
        Quat rotation;     // box only
        Vec3 halfExtents;  // box only
        float radius = 0;  // sphere only; for a box, its bounding radius
    };
    virtual Shape WorldShape() const = 0;
    // The same shape, as the collider keeps it: valid until it is next asked for. Without a
    // virtual call or a copy, for the physics step's measure of every collider.
    const Shape& KeptWorldShape() const;

protected:
    // The last shape worked out, and what it came from: the object's pose stamp and the
    // collider's own fields (bit for bit).
    template <class Fields>
    struct KeptShape {
        uint64_t stamp = 0;
        Fields fields{};
        Shape shape{};
    };
    explicit Collider(Shape::Kind kind) : kind_(kind) { collider_ = true; }
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), kind_(o.kind_) {
        collider_ = true;
    }

private:
    Shape::Kind kind_;  // which of the two final types this is
};

// The object's first collider, as Get<Collider>() finds it, without casting every component.
Collider* FirstCollider(const SceneObject& object);

class BoxCollider final : public Collider {
    FC_COMPONENT(BoxCollider)
public:
    BoxCollider() : Collider(Shape::Kind::Box) {}
    Vec3 center;
    Vec3 size = Vec3::One();
    Shape WorldShape() const override { return Keep(); }

private:
    friend class Collider;
    const Shape& Keep() const;
    struct Fields {
        Vec3 center, size;
    };
    mutable KeptShape<Fields> kept_;
};

class SphereCollider final : public Collider {
    FC_COMPONENT(SphereCollider)
public:
    SphereCollider() : Collider(Shape::Kind::Sphere) {}
    Vec3 center;
    float radius = 0.5f;
    Shape WorldShape() const override { return Keep(); }

private:
    friend class Collider;
    const Shape& Keep() const;
    struct Fields {
        Vec3 center;
        float radius;
    };
    mutable KeptShape<Fields> kept_;
};

// Overlap of two world shapes (exact for sphere-sphere and sphere-box, separating axes for
// box-box).
bool ShapesOverlap(const Collider::Shape& a, const Collider::Shape& b);

class Physics {
public:
    explicit Physics(World& world);

    void Register(Collider* c);
    void Unregister(Collider* c);
    // Before the step's callbacks move anything: where newly active colliders start from.
    void BeginStep();
    // One step: measure, then deliver contacts.
    void Step();
    int ContactCount() const { return static_cast<int>(contacts_.size()); }
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }

private:
    struct Contact {
        ObjectId objA, objB;
        int slotA, slotB;
    };
    using KeyedContact = std::pair<uint64_t, Contact>;  // keyed by the pair of collider ids
    enum class Phase { Begin, Continue, End };
    struct Event {
        uint64_t key;
        Phase phase;
        Contact contact;
    };
    struct Entry {
        Collider* collider;
        uint32_t id;
        bool hasLast = false;
        bool live = false;  // active and enabled in the step being measured
        Vec3 lastCenter;    // where it stood at the end of the last step it took part in
        // The step's measure, while live: the shape now (the collider's kept one, unchanged
        // until the contacts are delivered), where it came from, swept bounds.
        const Collider::Shape* now = nullptr;
        Vec3 last, lo, hi;
    };
    void Measure();
    void CollectEvents();
    void Deliver();

    [[maybe_unused]] World& world_;  // not read yet
    // In order of the low x of their last swept bounds: they move little between steps, so
    // keeping the order is cheap where sorting anew each step is not.
    std::vector<Entry> colliders_;
    std::vector<KeyedContact> contacts_;  // sorted by key
    uint32_t nextId_ = 1;
    // Kept between steps so that a step allocates nothing once they have grown.
    // Entries taking part, in sweep order, with what the pairing looks at first side by side.
    struct Sweep {
        Vec3 lo, hi;
        const SceneObject* object;
        uint32_t index;  // into colliders_
        bool trigger;
    };
    std::vector<Sweep> live_;
    std::vector<KeyedContact> now_;  // this step's contacts
    std::vector<Event> events_;
};

}  // namespace fc
