/*
 * Finds which colliders touch, at least one of each pair being a trigger, and tells the components
 * on both objects. A step measures the box each active collider swept since the last step, sweeps
 * those boxes along x for candidate pairs, samples the motion of each candidate, and compares the
 * touching pairs with the previous step's to get begin, continue and end events. Pairs are keyed
 * by registration ids, and the lists stay sorted by key, which the comparison and the delivery
 * rely on. Handlers run last, once the sweep's indices and pointers are no longer needed.
 */
#include "platform/core/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// A collider's centre in the world. Mostly the object's own origin: its kept world position is
// the point TransformPoint gives for it (the same walk through the parents, a zero's sign
// aside), without walking again.
Vec3 WorldCenter(const SceneObject& object, const WorldPose& pose, Vec3 center) {
    if (center.x == 0 && center.y == 0 && center.z == 0) return pose.position;
    return object.TransformPoint(center);
}

// Half the thinnest side of a box, or the radius of a sphere: the measure Step uses to space its
// samples.
float SmallestExtent(const Collider::Shape& s) {
    if (s.kind == Collider::Shape::Kind::Sphere) return s.radius;
    return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
}

bool SphereBox(const Collider::Shape& sphere, const Collider::Shape& box) {
    // In the box's own frame the nearest point of the box is a plain clamp. A sphere centre inside
    // the box clamps to itself, giving distance 0 and an overlap. With half extents 1, a centre at
    // (3, 0, 0) and radius 2, the nearest point is (1, 0, 0) and 4 <= 4 counts as touching.
    Vec3 local = box.rotation.Inverse() * (sphere.center - box.center);
    Vec3 he = box.halfExtents;
    Vec3 closest{std::clamp(local.x, -he.x, he.x), std::clamp(local.y, -he.y, he.y),
                 std::clamp(local.z, -he.z, he.z)};
    Vec3 d = local - closest;
    return Dot(d, d) <= sphere.radius * sphere.radius;
}

// Separating axis test of two oriented boxes.
bool BoxBox(const Collider::Shape& a, const Collider::Shape& b) {
    const Vec3 B[3] = {b.rotation.Right(), b.rotation.Up(), b.rotation.Forward()};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    // R[i][j] is B's axis j along A's axis i, and t is the offset between centres in A's frame.
    // The two later loops need all of both, which holds because they are reached only when the
    // first loop ran to its end.
    float R[3][3], AbsR[3][3];
    // Two nearly parallel edges have a cross product near zero, where rounding alone could look
    // like a gap. The small addition widens the reach of the boxes a little, so such an axis does
    // not separate them by mistake.
    const float eps = 1e-6f;
    const Vec3 tw = b.center - a.center;
    float t[3];
    // A's own axes first, each worked out only once the ones before it found no gap: most
    // boxes apart are told apart by the first.
    for (int i = 0; i < 3; ++i) {
        const Vec3 axis = i == 0   ? a.rotation.Right()
                          : i == 1 ? a.rotation.Up()
                                   : a.rotation.Forward();
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot(axis, B[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + eps;
        }
        t[i] = Dot(tw, axis);
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    // B's own axes: t is in A's frame, so its projection on B's axis j goes through column j of R.
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        float proj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(proj) > ra + eb[j]) return false;
    }
    // The remaining nine axes are cross products of one edge direction from each box; they catch
    // boxes that pass edge to edge, with no gap along any face direction. The axes are not
    // normalised, which is harmless as both sides of the comparison scale alike.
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

// A collider's shape is the same while its object's pose stamp and its own fields are: most
// stand still between steps.
template <class Fields>
bool Kept(const SceneObject& object, const Fields& fields, const auto& kept) {
    // The fields are compared as bytes: a NaN that stays the same still counts as unchanged, while
    // 0 turning into -0 costs no more than a fresh computation.
    return kept.stamp == object.PoseStamp() &&
           std::memcmp(&kept.fields, &fields, sizeof fields) == 0;
}

const Collider::Shape& BoxCollider::Keep() const {
    const WorldPose& pose = object().GetWorldPose();
    const Fields fields{center, size};
    if (Kept(object(), fields, kept_)) return kept_.shape;
    Shape s{Shape::Kind::Box, WorldCenter(object(), pose, center), pose.rotation, {}, 0};
    // The absolute value keeps half extents positive under a mirroring scale; the clamp in
    // SphereBox needs low bounds below high ones.
    s.halfExtents = Abs(Scale(size, pose.scale)) * 0.5f;
    // Half the diagonal, so the sphere around the centre holds the box at any rotation: size (2,
    // 4, 4) at scale 1 gives half extents (1, 2, 2) and radius 3. Measure and ShapesOverlap both
    // rely on it.
    s.radius = Length(s.halfExtents);
    kept_ = {object().PoseStamp(), fields, s};
    return kept_.shape;
}

const Collider::Shape& SphereCollider::Keep() const {
    const WorldPose& pose = object().GetWorldPose();
    const Fields fields{center, radius};
    if (Kept(object(), fields, kept_)) return kept_.shape;
    Shape s{Shape::Kind::Sphere, WorldCenter(object(), pose, center), Quat::Identity(), {}, 0};
    // A sphere stays a sphere under uneven scale and takes the largest axis: radius 0.5 with scale
    // (1, 3, -4) becomes 2.
    s.radius = std::fabs(radius) * MaxAbs(pose.scale);
    kept_ = {object().PoseStamp(), fields, s};
    return kept_.shape;
}

const Collider::Shape& Collider::KeptWorldShape() const {
    // The cast is unchecked, so kind_ has to match the concrete class.
    return kind_ == Shape::Kind::Box ? static_cast<const BoxCollider*>(this)->Keep()
                                     : static_cast<const SphereCollider*>(this)->Keep();
}

Collider* FirstCollider(const SceneObject& object) {
    for (int s = 0, n = object.ComponentCount(); s < n; ++s)
        if (Component* c = object.ComponentAt(s); c->IsCollider()) return static_cast<Collider*>(c);
    return nullptr;
}

bool ShapesOverlap(const Collider::Shape& a, const Collider::Shape& b) {
    using K = Collider::Shape::Kind;
    // For two spheres this distance test is already exact; for boxes it is a cheap way out before
    // the costlier tests. Distance equal to reach still counts as touching.
    Vec3 d = a.center - b.center;
    float reach = a.radius + b.radius;
    if (Dot(d, d) > reach * reach) return false;  // bounding spheres apart
    if (a.kind == K::Sphere && b.kind == K::Sphere) return true;
    if (a.kind == K::Sphere) return SphereBox(a, b);
    if (b.kind == K::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

Physics::Physics(World& world) : world_(world) {
    // Room for a busy step from the first on.
    constexpr size_t kContacts = 64;
    contacts_.reserve(kContacts);
    now_.reserve(kContacts);
    // One step can end all old contacts and begin as many new ones, hence twice the room.
    events_.reserve(2 * kContacts);
}

void Physics::Register(Collider* c) {
    for (const Entry& e : colliders_)
        if (e.collider == c) return;
    // The id comes from a running counter, so a collider registered again gets a new one and its
    // old contact keys no longer match.
    Entry e{c, nextId_++};
    // Never measured yet: it waits at the end and finds its place in its first step.
    e.lo.x = std::numeric_limits<float>::infinity();
    colliders_.push_back(e);
}

void Physics::Unregister(Collider* c) {
    const auto it = std::find_if(colliders_.begin(), colliders_.end(),
                                 [c](const Entry& e) { return e.collider == c; });
    if (it == colliders_.end()) return;
    const uint32_t id = it->id;
    colliders_.erase(it);
    // A key holds one id in its high half and the other in its low half, so both are checked. The
    // contacts go without an end event.
    std::erase_if(contacts_, [id](const KeyedContact& kv) {
        return static_cast<uint32_t>(kv.first >> 32) == id ||
               static_cast<uint32_t>(kv.first & 0xffffffffu) == id;
    });
}

// Gives an active collider with no last centre its present one, so whatever it moves between here
// and Step is swept. Without this, Measure would start its path at the centre it has by then and
// see no motion.
void Physics::BeginStep() {
    for (Entry& e : colliders_) {
        if (e.hasLast || !e.collider->IsActiveAndEnabled()) continue;
        e.lastCenter = e.collider->KeptWorldShape().center;
        e.hasLast = true;
    }
}

void Physics::Measure() {
    for (Entry& e : colliders_) {
        e.live = e.collider->IsActiveAndEnabled();
        if (!e.live) {
            // Forgetting the last centre keeps a collider that returns elsewhere from sweeping
            // across the space between.
            e.hasLast = false;
            continue;
        }
        e.now = &e.collider->KeptWorldShape();
        const Vec3 c = e.now->center;
        e.last = e.hasLast ? e.lastCenter : c;
        const Vec3 r{e.now->radius, e.now->radius, e.now->radius};
        // The box covers the whole path: from x 0 to x 5 with radius 1 it spans -1 to 6. The
        // bounding radius makes it hold for any rotation.
        e.lo = Vec3{std::min(e.last.x, c.x), std::min(e.last.y, c.y), std::min(e.last.z, c.z)} - r;
        e.hi = Vec3{std::max(e.last.x, c.x), std::max(e.last.y, c.y), std::max(e.last.z, c.z)} + r;
    }
    // Back into order of the low x (an entry not taking part keeps its last one): an insertion
    // sort, next to nothing for entries that kept their order.
    for (size_t i = 1; i < colliders_.size(); ++i) {
        if (!(colliders_[i].lo.x < colliders_[i - 1].lo.x)) continue;
        Entry moving = colliders_[i];
        size_t j = i;
        for (; j > 0 && moving.lo.x < colliders_[j - 1].lo.x; --j)
            colliders_[j] = colliders_[j - 1];
        colliders_[j] = moving;
    }
    // Built after the sort, because each entry stores its index in colliders_ and Step counts on
    // rising low x.
    live_.clear();
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (const Entry& e = colliders_[i]; e.live)
            live_.push_back({e.lo, e.hi, &e.collider->object(), static_cast<uint32_t>(i),
                             e.collider->isTrigger});
}

void Physics::Step() {
    Measure();
    now_.clear();
    const size_t count = live_.size();
    for (size_t i = 0; i < count; ++i) {
        const Sweep& sweepA = live_[i];
        // Low x rises along live_, so the first entry starting beyond A's high x ends the search.
        // If A spans 0 to 2 and the next ones start at 1.5, 2 and 2.1, the first two are looked at
        // and the third stops the loop.
        for (size_t j = i + 1; j < count && live_[j].lo.x <= sweepA.hi.x; ++j) {
            const Sweep& sweepB = live_[j];
            if (sweepB.lo.y > sweepA.hi.y || sweepB.hi.y < sweepA.lo.y ||
                sweepB.lo.z > sweepA.hi.z || sweepB.hi.z < sweepA.lo.z)
                continue;
            if (!sweepA.trigger && !sweepB.trigger) continue;
            if (sweepA.object == sweepB.object) continue;
            const Entry& a = colliders_[sweepA.index];
            const Entry& b = colliders_[sweepB.index];
            // Sample the relative motion finely enough that neither can skip over the other.
            const Collider::Shape& nowA = *a.now;
            const Collider::Shape& nowB = *b.now;
            // Two colliders moving together have no relative motion and need a single sample,
            // however fast they go.
            Vec3 rel = (nowA.center - a.last) - (nowB.center - b.last);
            // Half the smallest extent of the thinner shape; the floor avoids a division by zero
            // for a flat box. A ball of radius 0.5 against a box with half extents 1 gives 0.25,
            // so a relative move of 2 takes 8 samples.
            float finest =
                std::max(0.5f * std::min(SmallestExtent(nowA), SmallestExtent(nowB)), 1e-3f);
            int samples = std::clamp(static_cast<int>(std::ceil(Length(rel) / finest)), 1, 256);
            bool touching = false;
            // Starts at 1 because the previous step's last sample was at the old centres, and ends
            // exactly at the present ones. Only the centres are interpolated; rotation and size
            // are the present ones. A pair that touched midway counts for this step even if it is
            // apart at the end.
            for (int k = 1; k <= samples && !touching; ++k) {
                float t = static_cast<float>(k) / static_cast<float>(samples);
                Collider::Shape sa = nowA, sb = nowB;
                sa.center = Lerp(a.last, nowA.center, t);
                sb.center = Lerp(b.last, nowB.center, t);
                touching = ShapesOverlap(sa, sb);
            }
            if (!touching) continue;
            // The order in the sweep changes as colliders move, but ids do not, so a pair has the
            // same key in each step. Ids 7 and 3 give 3 in the high half and 7 in the low half
            // either way round.
            const bool aFirst = a.id < b.id;
            const Entry& first = aFirst ? a : b;
            const Entry& second = aFirst ? b : a;
            Collider* c1 = first.collider;
            Collider* c2 = second.collider;
            uint64_t key = (static_cast<uint64_t>(first.id) << 32) | second.id;
            now_.push_back({key, {c1->objectId(), c2->objectId(), c1->slot(), c2->slot()}});
        }
    }
    for (const Sweep& s : live_) {
        colliders_[s.index].lastCenter = colliders_[s.index].now->center;
        colliders_[s.index].hasLast = true;
    }
    // CollectEvents walks the lists in key order, and Deliver searches contacts_ by halving.
    std::sort(now_.begin(), now_.end(),
              [](const KeyedContact& x, const KeyedContact& y) { return x.first < y.first; });
    // Must come before the swap, while contacts_ still holds the previous step. Deliver must come
    // after it, because it removes pairs from the current set.
    CollectEvents();
    contacts_.swap(now_);
    Deliver();
}

// Begins, then continues, then ends, each in order of their keys. Both lists are sorted by key
// (each key once): each pass walks them side by side.
void Physics::CollectEvents() {
    events_.clear();
    // Calls found(item, known) for each item of `list`, known: whether `other` has its key.
    auto walk = [](const std::vector<KeyedContact>& list, const std::vector<KeyedContact>& other,
                   auto&& found) {
        // This position moves only forward over the whole pass, which works because both lists
        // rise by key.
        auto at = other.begin();
        for (const KeyedContact& item : list) {
            while (at != other.end() && at->first < item.first) ++at;
            found(item, at != other.end() && at->first == item.first);
        }
    };
    // With old keys 1 and 3 and new keys 3 and 5, the three passes give begin 5, continue 3 and
    // end 1.
    walk(now_, contacts_, [&](const KeyedContact& item, bool known) {
        if (!known) events_.push_back({item.first, Phase::Begin, item.second});
    });
    walk(now_, contacts_, [&](const KeyedContact& item, bool known) {
        if (known) events_.push_back({item.first, Phase::Continue, item.second});
    });
    walk(contacts_, now_, [&](const KeyedContact& item, bool known) {
        if (known) return;
        // Only a real parting ends a contact; a collider that left (disabled, hidden) is silent.
        const Contact& c = item.second;
        auto* c1 = static_cast<Collider*>(detail::ResolveComponent(c.objA, c.slotA));
        auto* c2 = static_cast<Collider*>(detail::ResolveComponent(c.objB, c.slotB));
        if (c1 && c2 && c1->IsActiveAndEnabled() && c2->IsActiveAndEnabled())
            events_.push_back({item.first, Phase::End, c});
    });
}

void Physics::Deliver() {
    auto deliver = [](Phase phase, Collider& self, Collider& other) {
        SceneObject& obj = self.object();
        // The count is read again on each turn, as a handler may change the object's components.
        for (int s = 0; s < obj.ComponentCount(); ++s) {
            Component* comp = obj.ComponentAt(s);
            if (!comp) continue;
            // Touching goes on every step: most components never listen for it.
            if (phase == Phase::Continue && !comp->usesContactContinue_) continue;
            // Asked per component and just before its call, so one that an earlier handler
            // disabled is passed over.
            if (!comp->IsActiveAndEnabled()) continue;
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
    for (const Event& e : events_) {
        // Looked up again for each event, because handlers already run may have removed the object
        // or component.
        auto* c1 =
            static_cast<Collider*>(detail::ResolveComponent(e.contact.objA, e.contact.slotA));
        auto* c2 =
            static_cast<Collider*>(detail::ResolveComponent(e.contact.objB, e.contact.slotB));
        if (!c1 || !c2) continue;
        // A handler earlier in this list may have switched one of them off.
        if (e.phase != Phase::End && (!c1->IsActiveAndEnabled() || !c2->IsActiveAndEnabled())) {
            // Dropping the pair makes a later overlap start with a begin again. If it stayed, the
            // next step would find its key known and report a continue, even where the begin was
            // skipped here.
            const auto at =
                std::lower_bound(contacts_.begin(), contacts_.end(), e.key,
                                 [](const KeyedContact& x, uint64_t key) { return x.first < key; });
            if (at != contacts_.end() && at->first == e.key) contacts_.erase(at);
            continue;
        }
        // Both sides hear of it, the collider registered earlier first.
        deliver(e.phase, *c1, *c2);
        deliver(e.phase, *c2, *c1);
    }
}

}  // namespace fc
