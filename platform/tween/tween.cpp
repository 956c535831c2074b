/*
 * Animates scene objects and plain values over time. A factory method of Tweens makes a tween
 * through Make and returns a reference, on which delay, ease, loops and callback can be chained.
 * Advance then steps each live tween whose first frame has come, writing the new value to its
 * target, and afterwards sweeps out the finished ones. Ending a tween only sets dead_; the object
 * stays in the list until that sweep, so callbacks may kill or create tweens while the list is
 * being walked. Swept tweens are kept as spares and rebuilt under a new id, so code that holds on
 * to a tween should use a handle, not the reference.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace fc {

namespace {

constexpr size_t kSpares = 64;       // finished tweens kept for the next ones made
constexpr size_t kReadySpares = 16;  // spares made with the runner

// Frame steps arrive as floats summed in doubles; a play whose elapsed time falls short of its
// duration by less than this counts as done, as the waits of timed sequences do.
constexpr double kSlack = 1e-9;

// The comparison is false for NaN, so NaN becomes 0 as well as negatives.
float NonNegative(float seconds) {
    return seconds > 0 ? seconds : 0.0f;
}

}  // namespace

// Splits the time into vibrato + 1 half-sine arches, each lower than the one before and every
// second one turned over and scaled by elasticity. With vibrato 3 there are 4 arches of heights 1,
// 0.75, 0.5 and 0.25; at t = 0.375, halfway through the second, the result is -0.75 * elasticity.
float PunchWave(float t, int vibrato, float elasticity) {
    // Written as a negation so that NaN also gives 0.
    if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
    const int arches = std::max(1, vibrato) + 1;
    const float e = elasticity > 0.0f ? std::min(elasticity, 1.0f) : 0.0f;
    const float along = t * static_cast<float>(arches);
    // The product can round up to the arch count when t is just below 1; the limit keeps k on the
    // last arch, whose height is still above 0.
    const int k = std::min(static_cast<int>(along), arches - 1);
    const float within = along - static_cast<float>(k);
    const float height = 1.0f - static_cast<float>(k) / static_cast<float>(arches);
    const float side = k % 2 == 0 ? 1.0f : -e;
    return side * height * std::sin(std::numbers::pi_v<float> * within);
}

// --- Tween ------------------------------------------------------------------------------------

Tween::Tween(Tweens& owner, uint64_t id, Kind kind, SceneObject& target, float duration,
             uint64_t firstFrame)
    : owner_(&owner),
      id_(id),
      kind_(kind),
      target_(target),
      duration_(NonNegative(duration)),
      firstFrame_(firstFrame) {
    // The punch wave shapes the motion itself, so it starts with even time. A later SetEase or
    // SetCurve still bends the time fed into the wave.
    if (kind == Kind::PunchLocalScale) ease_ = Ease::Linear;
}

// Builds a spare: it is dead from the start and only lends its memory to a later tween. Make
// destroys it and constructs a real one in its place.
Tween::Tween(Tweens& owner)
    : owner_(&owner), id_(0), kind_(Kind::Float), duration_(0), firstFrame_(0), dead_(true) {}

Tween& Tween::SetDelay(float seconds) {
    delay_ = NonNegative(seconds);
    return *this;
}

// ApplyAt prefers a curve over the ease, so the curve has to be cleared for the new ease to take
// effect. The later of SetEase and SetCurve therefore wins, and an empty curve passed to SetCurve
// brings the ease back.
Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    curve_ = nullptr;
    return *this;
}

Tween& Tween::SetCurve(std::function<float(float)> curve) {
    curve_ = std::move(curve);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    // Any negative count is stored as -1, meaning endless, and 0 becomes one play. loops_ is thus
    // never 0, which the last-play index loops_ - 1 relies on.
    loops_ = count < 0 ? -1 : std::max(1, count);
    loopType_ = type;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

bool Tween::IsActive() const {
    return owner_->Alive(*this);
}

bool Tween::IsPlaying() const {
    return begun_ && IsActive();
}

// Without complete the target keeps the value it has now and the completion callback does not run.
// With complete the tween jumps to its resting value and calls back, unless the target no longer
// resolves, in which case it just ends.
void Tween::Kill(bool complete) {
    if (dead_) return;
    SceneObject* obj = complete ? owner_->world_.Resolve(target_.id()) : nullptr;
    if (!obj) {
        dead_ = true;
        return;
    }
    // A tween killed during its delay has not read its start yet, and the resting value may be
    // that start when the last play runs backward. Begin can call the user's read function, which
    // may itself kill this tween, hence the second check.
    if (!begun_) {
        begun_ = true;
        Begin(*obj);
        if (dead_) return;
    }
    // An endless tween has no last play, so it settles at the end of the play now under way; a
    // counted one goes where its final play would end. Plays are numbered from 0.
    const bool atEnd = loops_ < 0 ? !Backward(loopsDone_) : !Backward(loops_ - 1);
    if (loops_ > 0) loopsDone_ = loops_;
    Finish(*obj, atEnd);
}

// The start is read when the motion begins, not when the tween is made, so a delayed tween sets
// off from wherever its target is by then. Tweens with a given start arrive with startKnown_ set
// and keep it.
void Tween::Begin(SceneObject& obj) {
    if (startKnown_) return;
    switch (kind_) {
        case Kind::LocalPosition:
            start_ = obj.localPosition();
            break;
        case Kind::WorldPosition:
            start_ = obj.WorldPosition();
            break;
        case Kind::LocalY:
            start_ = {0, obj.localPosition().y, 0};
            break;
        case Kind::LocalScale:
            start_ = obj.localScale();
            break;
        case Kind::PunchLocalScale:
            // Both ends are the resting scale, so finishing at either one restores it.
            start_ = end_ = obj.localScale();
            break;
        case Kind::Float:
            start_ = {readFloat_ ? readFloat_() : 0.0f, 0, 0};
            break;
        case Kind::Vector:
            break;
    }
    startKnown_ = true;
}

void Tween::Write(SceneObject& obj, Vec3 v) {
    switch (kind_) {
        case Kind::LocalPosition:
            obj.SetLocalPosition(v);
            break;
        case Kind::WorldPosition:
            obj.SetWorldPosition(v);
            break;
        case Kind::LocalY:
            // x and z are read again on each write, so other code or another tween can move them
            // at the same time.
            obj.SetLocalPosition({obj.localPosition().x, v.y, obj.localPosition().z});
            break;
        case Kind::LocalScale:
        case Kind::PunchLocalScale:
            obj.SetLocalScale(v);
            break;
        case Kind::Float:
            if (setFloat_) setFloat_(v.x);
            break;
        case Kind::Vector:
            if (setVector_) setVector_(v);
            break;
    }
}

// The shaped share s may lie outside 0 to 1, and the blend then runs past the ends: from 2 to 6
// with s = 1.1 it writes 6.4. A punch uses s as the time within its wave instead.
void Tween::ApplyAt(SceneObject& obj, float p) {
    const float s = curve_ ? curve_(p) : Evaluate(ease_, p);
    if (kind_ == Kind::PunchLocalScale) {
        Write(obj, start_ + punch_ * PunchWave(s, vibrato_, elasticity_));
    } else {
        Write(obj, start_ + (end_ - start_) * s);
    }
}

// Writes the stored end itself rather than a blend, which avoids rounding and does not depend on a
// custom curve giving 1 at 1.
void Tween::ApplyExact(SceneObject& obj, bool atEnd) {
    Write(obj, atEnd ? end_ : start_);
}

void Tween::Finish(SceneObject& obj, bool atEnd) {
    ApplyExact(obj, atEnd);
    if (dead_) return;  // its own setter killed it
    // Marked dead and emptied of its callback before the call, so a callback that kills this same
    // tween returns at once and cannot run a second time.
    dead_ = true;
    std::function<void()> callback = std::move(onComplete_);
    onComplete_ = nullptr;
    if (callback) callback();
}

// Moves one tween on by dt: first through the delay, then through its plays. It writes at most one
// value per call, even when the step spans several plays.
void Tween::Step(SceneObject& obj, double dt) {
    if (!begun_) {
        delayElapsed_ += dt;
        if (delayElapsed_ + kSlack < delay_) return;
        // With a delay of 0.5 and 0.48 already waited, a step of 0.05 leaves 0.03 for the play, so
        // a delay does not lose time to the frame rate.
        dt = std::max(0.0, delayElapsed_ - delay_);  // what is left of the step plays on
        begun_ = true;
        Begin(obj);
        if (dead_) return;
    }
    const bool endless = loops_ < 0;
    if (duration_ <= 0) {
        // Every play is over at once; an endless one rests on the end of its first play.
        if (endless) {
            // The tween stays alive and writes the end again on every step until it is killed or
            // its target goes.
            ApplyExact(obj, true);
        } else {
            loopsDone_ = loops_;
            Finish(obj, !Backward(loops_ - 1));
        }
        return;
    }
    playElapsed_ += dt;
    const double reached = playElapsed_ + kSlack;
    if (reached >= duration_) {
        // Counts whole plays in one long step. With a duration of 0.5 and 1.2 elapsed, 2 plays are
        // done and 0.2 is left; this step shows the end of the second play, and the next one
        // continues from 0.2.
        const double plays = std::floor(reached / duration_);
        if (!endless && plays >= static_cast<double>(loops_ - loopsDone_)) {
            loopsDone_ = loops_;
            Finish(obj, !Backward(loops_ - 1));
            return;
        }
        // Land exactly on the end of the play just finished; the rest carries into the next.
        loopsDone_ += static_cast<int64_t>(plays);
        // The slack can count a play that is up to 1e-9 short of its end, which would leave a tiny
        // negative remainder.
        playElapsed_ = std::max(0.0, playElapsed_ - plays * duration_);
        ApplyExact(obj, !Backward(loopsDone_ - 1));
        return;
    }
    const float u = static_cast<float>(playElapsed_ / duration_);
    // A backward play runs the progress in reverse before easing, so it retraces the same curve
    // instead of easing afresh from the other end.
    ApplyAt(obj, Backward(loopsDone_) ? 1.0f - u : u);
}

// --- Tweens -----------------------------------------------------------------------------------

Tweens::Tweens(World& world) : world_(world) {
    spare_.reserve(kSpares);  // the list of spares never grows in play
    // Some spares and room in the list from the start, so the first tweens of play (a catch's
    // punch) allocate nothing either.
    for (size_t i = 0; i < kReadySpares; ++i)
        spare_.push_back(std::unique_ptr<Tween>(new Tween(*this)));
    // Holds pointers, so if the list does grow past this, the tweens themselves stay put and
    // references to them remain valid.
    tweens_.reserve(kSpares);
}

Tweens::~Tweens() = default;

Tween& Tweens::Make(Tween::Kind kind, SceneObject& target, float duration) {
    // Made during a frame, a tween first moves in the next one.
    const FrameTime& time = world_.Time();
    const uint64_t firstFrame = world_.InFrame() ? time.frameCount + 1 : time.frameCount;
    std::unique_ptr<Tween> t;
    if (spare_.empty()) {
        // Ids only rise and new tweens go to the back, which keeps the list sorted by id as
        // FindActive's binary search requires.
        t.reset(new Tween(*this, nextId_++, kind, target, duration, firstFrame));
    } else {
        Tween* storage = spare_.back().release();
        spare_.pop_back();
        // The old tween is destroyed in full before the new one is built in the same memory, so no
        // callback, curve or loop setting carries over. The storage came from an ordinary new, so
        // the unique_ptr can delete it later as usual.
        storage->~Tween();
        t.reset(new (storage) Tween(*this, nextId_++, kind, target, duration, firstFrame));
    }
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

Tween& Tweens::LocalMove(SceneObject& obj, Vec3 to, float duration) {
    Tween& t = Make(Tween::Kind::LocalPosition, obj, duration);
    t.end_ = to;
    return t;
}

Tween& Tweens::LocalMoveFrom(SceneObject& obj, Vec3 from, float duration) {
    Tween& t = Make(Tween::Kind::LocalPosition, obj, duration);
    t.start_ = from;
    // The present position becomes the end, so it must be read before the object is moved to from.
    // That move happens at once, not after the delay, so the object already stands at from while
    // it waits.
    t.end_ = obj.localPosition();
    t.startKnown_ = true;
    obj.SetLocalPosition(from);
    return t;
}

Tween& Tweens::Move(SceneObject& obj, Vec3 to, float duration) {
    Tween& t = Make(Tween::Kind::WorldPosition, obj, duration);
    t.end_ = to;
    return t;
}

Tween& Tweens::MoveFrom(SceneObject& obj, Vec3 from, float duration) {
    Tween& t = Make(Tween::Kind::WorldPosition, obj, duration);
    t.start_ = from;
    t.end_ = obj.WorldPosition();
    t.startKnown_ = true;
    obj.SetWorldPosition(from);
    return t;
}

Tween& Tweens::LocalMoveY(SceneObject& obj, float to, float duration) {
    Tween& t = Make(Tween::Kind::LocalY, obj, duration);
    t.end_ = {0, to, 0};
    return t;
}

Tween& Tweens::LocalMoveYFrom(SceneObject& obj, float from, float duration) {
    Tween& t = Make(Tween::Kind::LocalY, obj, duration);
    t.start_ = {0, from, 0};
    t.end_ = {0, obj.localPosition().y, 0};
    t.startKnown_ = true;
    // Only y jumps to the start; the other two coordinates are written back as they are.
    obj.SetLocalPosition({obj.localPosition().x, from, obj.localPosition().z});
    return t;
}

Tween& Tweens::Scale(SceneObject& obj, Vec3 to, float duration) {
    Tween& t = Make(Tween::Kind::LocalScale, obj, duration);
    t.end_ = to;
    return t;
}

Tween& Tweens::ScaleFrom(SceneObject& obj, Vec3 from, float duration) {
    Tween& t = Make(Tween::Kind::LocalScale, obj, duration);
    t.start_ = from;
    t.end_ = obj.localScale();
    t.startKnown_ = true;
    obj.SetLocalScale(from);
    return t;
}

Tween& Tweens::PunchScale(SceneObject& obj, Vec3 punch, float duration, int vibrato,
                          float elasticity) {
    Tween& t = Make(Tween::Kind::PunchLocalScale, obj, duration);
    t.punch_ = punch;
    t.vibrato_ = vibrato;
    t.elasticity_ = elasticity;
    return t;
}

// The owner is not moved; it only ties the tween's life to an object. Once the owner no longer
// resolves, apply is not called again.
Tween& Tweens::Float(SceneObject& owner, float from, float to, float duration,
                     std::function<void(float)> apply) {
    Tween& t = Make(Tween::Kind::Float, owner, duration);
    t.start_ = {from, 0, 0};
    t.end_ = {to, 0, 0};
    t.startKnown_ = true;
    t.setFloat_ = std::move(apply);
    return t;
}

// read is called once, when the delay is over, so the tween starts from the value of that moment.
// If it is empty, the start is 0.
Tween& Tweens::FloatTo(SceneObject& owner, std::function<float()> read, float to, float duration,
                       std::function<void(float)> apply) {
    Tween& t = Make(Tween::Kind::Float, owner, duration);
    t.end_ = {to, 0, 0};
    t.readFloat_ = std::move(read);
    t.setFloat_ = std::move(apply);
    return t;
}

Tween& Tweens::Vector(SceneObject& owner, Vec3 from, Vec3 to, float duration,
                      std::function<void(Vec3)> apply) {
    Tween& t = Make(Tween::Kind::Vector, owner, duration);
    t.start_ = from;
    t.end_ = to;
    t.startKnown_ = true;
    t.setVector_ = std::move(apply);
    return t;
}

// Asks the world as well as the flag, so a tween whose target has gone counts as inactive even
// before Advance marks it dead.
bool Tweens::Alive(const Tween& t) const {
    return !t.dead_ && world_.Resolve(t.target_.id()) != nullptr;
}

// Finds the first id not below the handle's, then checks for equality: a tween that was swept out
// leaves a gap, and the search would land on its neighbour. A recycled tween has a new id, so an
// old handle does not match it.
const Tween* Tweens::FindActive(TweenHandle handle) const {
    auto it =
        std::lower_bound(tweens_.begin(), tweens_.end(), handle.id,
                         [](const std::unique_ptr<Tween>& t, uint64_t id) { return t->id_ < id; });
    if (it == tweens_.end() || (*it)->id_ != handle.id || !Alive(**it)) return nullptr;
    return it->get();
}

Tween* Tweens::Find(TweenHandle handle) {
    return const_cast<Tween*>(FindActive(handle));
}

bool Tweens::IsActive(TweenHandle handle) const {
    return FindActive(handle) != nullptr;
}

bool Tweens::IsPlaying(TweenHandle handle) const {
    const Tween* t = FindActive(handle);
    return t && t->begun_;
}

void Tweens::Kill(TweenHandle handle, bool complete) {
    if (Tween* t = Find(handle)) t->Kill(complete);
}

// Only sets flags and leaves the list as it is, so it can be called from a callback during
// Advance. Values stay where they are, no completion callbacks run, and tweens already dead are
// not counted.
int Tweens::KillAll(const SceneObject& obj) {
    int killed = 0;
    for (const auto& t : tweens_) {
        if (t->dead_ || t->target_.id() != obj.id()) continue;
        t->dead_ = true;
        ++killed;
    }
    return killed;
}

int Tweens::ActiveCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [this](const auto& t) { return Alive(*t); }));
}

int Tweens::ActiveCount(const SceneObject& obj) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        return !t->dead_ && t->target_.id() == obj.id();
    }));
}

void Tweens::Advance() {
    const FrameTime& time = world_.Time();
    // A negative or NaN step counts as 0, so time never runs backward.
    const double dt = time.deltaTime > 0 ? time.deltaTime : 0.0;
    const uint64_t frame = time.frameCount;
    // Tweens made by callbacks below sit past `count` and wait for the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Indexed rather than iterated, because a callback may add a tween and reallocate the
        // list. The reference survives that, since only the pointers move.
        Tween& t = *tweens_[i];
        if (t.dead_ || t.firstFrame_ > frame) continue;
        SceneObject* obj = world_.Resolve(t.target_.id());
        if (!obj) {
            t.dead_ = true;  // the target is gone: end without a word
            continue;
        }
        t.Step(*obj, dt);
    }
    // The finished ones out, in order; a few kept for the next ones made.
    size_t kept = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->dead_) {
            // A spare keeps its setters and what they capture until Make rebuilds it. Once the
            // spares are full, a dead tween stays in its slot and is freed when the slot is
            // overwritten or cut off.
            if (spare_.size() < kSpares) spare_.push_back(std::move(tweens_[i]));
        } else if (kept++ != i) {
            tweens_[kept - 1] = std::move(tweens_[i]);
        }
    }
    tweens_.resize(kept);
}

// --- Shorthands -------------------------------------------------------------------------------

Tween& TweenLocalMove(SceneObject& obj, Vec3 to, float duration) {
    return obj.world().Get<Tweens>().LocalMove(obj, to, duration);
}
Tween& TweenLocalMoveFrom(SceneObject& obj, Vec3 from, float duration) {
    return obj.world().Get<Tweens>().LocalMoveFrom(obj, from, duration);
}
Tween& TweenMove(SceneObject& obj, Vec3 to, float duration) {
    return obj.world().Get<Tweens>().Move(obj, to, duration);
}
Tween& TweenMoveFrom(SceneObject& obj, Vec3 from, float duration) {
    return obj.world().Get<Tweens>().MoveFrom(obj, from, duration);
}
Tween& TweenLocalMoveY(SceneObject& obj, float to, float duration) {
    return obj.world().Get<Tweens>().LocalMoveY(obj, to, duration);
}
Tween& TweenLocalMoveYFrom(SceneObject& obj, float from, float duration) {
    return obj.world().Get<Tweens>().LocalMoveYFrom(obj, from, duration);
}
Tween& TweenScale(SceneObject& obj, Vec3 to, float duration) {
    return obj.world().Get<Tweens>().Scale(obj, to, duration);
}
Tween& TweenScaleFrom(SceneObject& obj, Vec3 from, float duration) {
    return obj.world().Get<Tweens>().ScaleFrom(obj, from, duration);
}
Tween& PunchScale(SceneObject& obj, Vec3 punch, float duration, int vibrato, float elasticity) {
    return obj.world().Get<Tweens>().PunchScale(obj, punch, duration, vibrato, elasticity);
}
int KillTweens(const SceneObject& obj) {
    // Uses Find and tests the pointer, so in a world without a tween runner the answer is simply
    // 0.
    Tweens* tweens = obj.world().Find<Tweens>();
    return tweens ? tweens->KillAll(obj) : 0;
}

}  // namespace fc
