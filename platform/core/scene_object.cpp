#include "platform/core/scene_object.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <ostream>

#include "platform/core/world.h"

namespace fc {

SceneObject::~SceneObject() = default;

ObjectTag& ObjectTag::operator=(std::string_view value) {
    if (value_ == value) return *this;
    std::string before = std::move(value_);
    value_ = value;
    owner_->world_->OnTagChanged(*owner_, before);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectTag& t) {
    return out << t.value_;
}

void SceneObject::ParentWorld(Vec3& pos, Quat& rot, Vec3& scale) const {
    pos = Vec3::Zero();
    rot = Quat::Identity();
    scale = Vec3::One();
    if (parent_) {
        pos = parent_->WorldPosition();
        rot = parent_->WorldRotation();
        scale = parent_->LossyScale();
    }
}

namespace {
std::atomic<uint64_t> g_nextPoseStamp{1};

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// Apart from the check in GetWorldPose, which nearly always holds and so stays small.
const WorldPose& SceneObject::WorkOutPose(uint64_t parentStamp) const {
    PoseCache& c = pose_;
    // Worked out as the walk through the parents gives it, to the bit.
    const LocalValues& l = local_;
    if (parent_) {
        const WorldPose& above = parent_->pose_.pose;
        c.pose.position = parent_->TransformPoint(l.position);
        c.pose.rotation = above.rotation * l.rotation;
        c.pose.scale = Scale(above.scale, l.scale);
    } else {
        c.pose = {l.position, l.rotation, l.scale};
    }
    c.version = version_;
    c.parentStamp = parentStamp;
    c.stamp = g_nextPoseStamp.fetch_add(1, std::memory_order_relaxed);
    return c.pose;
}

void SceneObject::SetWorldPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void SceneObject::SetWorldRotation(Quat q) {
    SetLocalRotation(parent_ ? Normalized(parent_->WorldRotation().Inverse() * q) : q);
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    const LocalValues& l = local_;
    Vec3 p = l.position + l.rotation * Scale(l.scale, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    const LocalValues& l = local_;
    Vec3 q = l.rotation.Inverse() * (p - l.position);
    auto div = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {div(q.x, l.scale.x), div(q.y, l.scale.y), div(q.z, l.scale.z)};
}

Vec3 SceneObject::TransformDirection(Vec3 localDir) const {
    return WorldRotation() * localDir;
}

namespace {
// Four floats worked on side by side; each lane's arithmetic is that of the plain product,
// operation for operation, so the results are the same to the bit.
using Lanes = float __attribute__((vector_size(16)));

// The factors `r * q` takes from q, lane by lane (x, y, z, w of the product) and term by term,
// a subtracted term as its factor negated (a - b * c is a + b * -c exactly).
struct TurnFactors {
    Lanes byW, byX, byY, byZ;
};

TurnFactors FactorsOf(Quat q) {
    return {Lanes{q.x, q.y, q.z, q.w}, Lanes{q.w, -q.z, q.y, -q.x}, Lanes{q.z, q.w, -q.x, -q.y},
            Lanes{-q.y, q.x, q.w, -q.z}};
}

// Normalized(r * q), as the plain product and Normalized give it.
Quat TurnedNormalized(Quat r, const TurnFactors& f) {
    const Lanes w{r.w, r.w, r.w, r.w};
    const Lanes x{r.x, r.x, r.x, r.x};
    const Lanes y{r.y, r.y, r.y, r.y};
    const Lanes z{r.z, r.z, r.z, r.z};
    const Lanes p = ((w * f.byW + x * f.byX) + y * f.byY) + z * f.byZ;
    const Lanes sq = p * p;
    const float len = std::sqrt(sq[0] + sq[1] + sq[2] + sq[3]);
    if (len < 1e-12f) return Quat::Identity();
    const Lanes n = p / Lanes{len, len, len, len};
    return {n[0], n[1], n[2], n[3]};
}
}  // namespace

void SceneObject::RotateLocal(Vec3 axis, float degrees) {
    // Many objects turn by the same step about the same axis in a frame (every coin spins
    // alike): the turn is worked out once for them.
    struct Turn {
        Vec3 axis;
        float degrees;
        TurnFactors factors;
    };
    // Two kept, the newest first: a follower's quarter turn between the coins' spins leaves
    // the spin's turn kept. Both start as the turn by 0 degrees (the identity), so that they
    // need no set-up on first use.
    thread_local Turn kept[2] = {{{}, 0, FactorsOf(Quat::Identity())},
                                 {{}, 0, FactorsOf(Quat::Identity())}};
    auto same = [&](const Turn& t) {
        return SameBits(t.axis, axis) && SameBits(t.degrees, degrees);
    };
    if (!same(kept[0])) {
        const Turn older = kept[0];
        kept[0] = same(kept[1]) ? kept[1]
                                : Turn{axis, degrees, FactorsOf(Quat::AngleAxis(degrees, axis))};
        kept[1] = older;
    }
    SetLocalRotation(TurnedNormalized(local_.rotation, kept[0].factors));
}

void SceneObject::RefreshActive() {
    activeCached_ = !template_ && !dead_ && activeSelf_ && (!parent_ || parent_->activeCached_);
    for (SceneObject* c : children_) c->RefreshActive();
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = ActiveInHierarchy();
    activeSelf_ = on;
    RefreshActive();
    world_->OnActiveChanged(*this, was);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    assert(parent != this && (!parent || !parent->IsDescendantOf(this)) &&
           "an object cannot become its own descendant");
    if (parent == parent_) return;
    bool was = ActiveInHierarchy();
    Vec3 wp = WorldPosition();
    Quat wr = WorldRotation();
    Vec3 ws = LossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    SceneObject* const before = parent_;
    parent_ = parent;
    ++version_;
    if (parent_) {
        parent_->children_.push_back(this);
        scene_ = parent_->scene_;
    }
    world_->OnParentChanged(*this, before);
    RefreshActive();
    if (keepWorld) {
        SetWorldPosition(wp);
        SetWorldRotation(wr);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
        auto div = [](float v, float s) { return s != 0 ? v / s : v; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    world_->OnActiveChanged(*this, was);
}

SceneObject* SceneObject::Child(int i) const {
    return i >= 0 && i < ChildCount() ? children_[i] : nullptr;
}

int SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    world_->OnSiblingsChanged(*parent_);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (SceneObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view childName) const {
    for (SceneObject* c : children_) {
        if (c->name == childName) return c;
        if (SceneObject* d = c->FindDescendant(childName)) return d;
    }
    return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    c->objectActive_ = &activeCached_;
    c->slot_ = static_cast<int>(components_.size());
    components_.push_back(std::move(c));
    if (!template_) world_->OnAttached(*components_.back());
}

}  // namespace fc
