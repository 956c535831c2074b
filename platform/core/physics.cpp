#include "platform/core/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace fc {

namespace {
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

float SmallestExtent(const Collider::Shape& s) {
    if (s.kind == Collider::Shape::Kind::Sphere) return s.radius;
    return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
}

bool SphereBox(const Collider::Shape& sphere, const Collider::Shape& box) {
    Vec3 local = box.rotation.Inverse() * (sphere.center - box.center);
    Vec3 he = box.halfExtents;
    Vec3 closest{std::clamp(local.x, -he.x, he.x), std::clamp(local.y, -he.y, he.y),
                 std::clamp(local.z, -he.z, he.z)};
    Vec3 d = local - closest;
    return Dot(d, d) <= sphere.radius * sphere.radius;
}

// Separating axis test of two oriented boxes.
bool BoxBox(const Collider::Shape& a, const Collider::Shape& b) {
    Vec3 A[3] = {a.rotation.Right(), a.rotation.Up(), a.rotation.Forward()};
    Vec3 B[3] = {b.rotation.Right(), b.rotation.Up(), b.rotation.Forward()};
    float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    float R[3][3], AbsR[3][3];
    const float eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot(A[i], B[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + eps;
        }
    Vec3 tw = b.center - a.center;
    float t[3] = {Dot(tw, A[0]), Dot(tw, A[1]), Dot(tw, A[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        float proj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(proj) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            float proj = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(proj) > ra + rb) return false;
        }
    }
    return true;
}
}  // namespace

Collider::Shape BoxCollider::WorldShape() const {
    Shape s{Shape::Kind::Box, object().TransformPoint(center), object().WorldRotation(), {}, 0};
    s.halfExtents = Abs(Scale(size, object().LossyScale())) * 0.5f;
    s.radius = Length(s.halfExtents);
    return s;
}

Collider::Shape SphereCollider::WorldShape() const {
    Shape s{Shape::Kind::Sphere, object().TransformPoint(center), Quat::Identity(), {}, 0};
    s.radius = std::fabs(radius) * MaxAbs(object().LossyScale());
    return s;
}

bool ShapesOverlap(const Collider::Shape& a, const Collider::Shape& b) {
    using K = Collider::Shape::Kind;
    Vec3 d = a.center - b.center;
    float reach = a.radius + b.radius;
    if (Dot(d, d) > reach * reach) return false;  // bounding spheres apart
    if (a.kind == K::Sphere && b.kind == K::Sphere) return true;
    if (a.kind == K::Sphere) return SphereBox(a, b);
    if (b.kind == K::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

void Physics::Register(Collider* c) {
    if (index_.contains(c)) return;
    index_[c] = colliders_.size();
    colliders_.push_back({c, {}, false});
    ids_[c] = nextId_++;
}

void Physics::Unregister(Collider* c) {
    auto it = index_.find(c);
    if (it == index_.end()) return;
    size_t i = it->second;
    index_.erase(it);
    if (i != colliders_.size() - 1) {
        colliders_[i] = colliders_.back();
        index_[colliders_[i].collider] = i;
    }
    colliders_.pop_back();
    uint32_t id = ids_[c];
    ids_.erase(c);
    std::erase_if(contacts_, [id](const auto& kv) {
        return static_cast<uint32_t>(kv.first >> 32) == id ||
               static_cast<uint32_t>(kv.first & 0xffffffffu) == id;
    });
}

void Physics::BeginStep() {
    for (Entry& e : colliders_) {
        if (e.hasLast || !e.collider->IsActiveAndEnabled()) continue;
        e.lastCenter = e.collider->WorldShape().center;
        e.hasLast = true;
    }
}

void Physics::Step() {
    struct Live {
        size_t entry;
        uint32_t id;
        Collider::Shape now;
        Vec3 last;
        Vec3 lo, hi;  // swept bounds
    };
    std::vector<Live> live;
    live.reserve(colliders_.size());
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Entry& e = colliders_[i];
        if (!e.collider->IsActiveAndEnabled()) {
            e.hasLast = false;
            continue;
        }
        Collider::Shape s = e.collider->WorldShape();
        Vec3 last = e.hasLast ? e.lastCenter : s.center;
        Vec3 r{s.radius, s.radius, s.radius};
        Vec3 lo{std::min(last.x, s.center.x), std::min(last.y, s.center.y),
                std::min(last.z, s.center.z)};
        Vec3 hi{std::max(last.x, s.center.x), std::max(last.y, s.center.y),
                std::max(last.z, s.center.z)};
        live.push_back({i, ids_[e.collider], s, last, lo - r, hi + r});
    }
    std::sort(live.begin(), live.end(),
              [](const Live& a, const Live& b) { return a.lo.x < b.lo.x; });

    std::unordered_map<uint64_t, Contact> now;
    for (size_t i = 0; i < live.size(); ++i) {
        const Live& a = live[i];
        Collider* ca = colliders_[a.entry].collider;
        for (size_t j = i + 1; j < live.size() && live[j].lo.x <= a.hi.x; ++j) {
            const Live& b = live[j];
            Collider* cb = colliders_[b.entry].collider;
            if (!ca->isTrigger && !cb->isTrigger) continue;
            if (&ca->object() == &cb->object()) continue;
            if (b.lo.y > a.hi.y || b.hi.y < a.lo.y || b.lo.z > a.hi.z || b.hi.z < a.lo.z) continue;
            // Sample the relative motion finely enough that neither can skip over the other.
            Vec3 rel = (a.now.center - a.last) - (b.now.center - b.last);
            float finest =
                std::max(0.5f * std::min(SmallestExtent(a.now), SmallestExtent(b.now)), 1e-3f);
            int samples = std::clamp(static_cast<int>(std::ceil(Length(rel) / finest)), 1, 256);
            bool touching = false;
            for (int k = 1; k <= samples && !touching; ++k) {
                float t = static_cast<float>(k) / static_cast<float>(samples);
                Collider::Shape sa = a.now, sb = b.now;
                sa.center = Lerp(a.last, a.now.center, t);
                sb.center = Lerp(b.last, b.now.center, t);
                touching = ShapesOverlap(sa, sb);
            }
            if (!touching) continue;
            bool aFirst = a.id < b.id;
            const Live& first = aFirst ? a : b;
            const Live& second = aFirst ? b : a;
            Collider* c1 = colliders_[first.entry].collider;
            Collider* c2 = colliders_[second.entry].collider;
            uint64_t key = (static_cast<uint64_t>(first.id) << 32) | second.id;
            now[key] = {c1->objectId(), c2->objectId(), c1->slot(), c2->slot()};
        }
    }
    for (const Live& l : live) {
        colliders_[l.entry].lastCenter = l.now.center;
        colliders_[l.entry].hasLast = true;
    }

    enum class Phase { Begin, Continue, End };
    struct Event {
        uint64_t key;
        Phase phase;
        Contact contact;
    };
    std::vector<Event> events;
    for (auto& [key, c] : now)
        events.push_back({key, contacts_.contains(key) ? Phase::Continue : Phase::Begin, c});
    for (auto& [key, c] : contacts_) {
        if (now.contains(key)) continue;
        // Only a real parting ends a contact; a collider that left (disabled, hidden) is silent.
        auto* c1 = static_cast<Collider*>(detail::ResolveComponent(c.objA, c.slotA));
        auto* c2 = static_cast<Collider*>(detail::ResolveComponent(c.objB, c.slotB));
        if (c1 && c2 && c1->IsActiveAndEnabled() && c2->IsActiveAndEnabled())
            events.push_back({key, Phase::End, c});
    }
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        return x.phase != y.phase ? x.phase < y.phase : x.key < y.key;
    });
    contacts_ = std::move(now);

    auto deliver = [](Phase phase, Collider& self, Collider& other) {
        SceneObject& obj = self.object();
        for (int s = 0; s < obj.ComponentCount(); ++s) {
            Component* comp = obj.ComponentAt(s);
            if (!comp || !comp->IsActiveAndEnabled()) continue;
            switch (phase) {
                case Phase::Begin:
                    comp->OnContactBegin(other);
                    break;
                case Phase::Continue:
                    comp->OnContactContinue(other);
                    break;
                case Phase::End:
                    comp->OnContactEnd(other);
                    break;
            }
        }
    };
    for (const Event& e : events) {
        auto* c1 =
            static_cast<Collider*>(detail::ResolveComponent(e.contact.objA, e.contact.slotA));
        auto* c2 =
            static_cast<Collider*>(detail::ResolveComponent(e.contact.objB, e.contact.slotB));
        if (!c1 || !c2) continue;
        // A handler earlier in this list may have switched one of them off.
        if (e.phase != Phase::End && (!c1->IsActiveAndEnabled() || !c2->IsActiveAndEnabled())) {
            contacts_.erase(e.key);
            continue;
        }
        deliver(e.phase, *c1, *c2);
        deliver(e.phase, *c2, *c1);
    }
}

}  // namespace fc
