// Tweens: values of scene objects (positions, scales, or anything reached through a setter)
// moved from a start to an end over a stretch of game time along an ease curve.
//
// One Tweens service per world (world.Get<Tweens>()), advanced in stage 6 of every frame by the
// frame's game-time step, so a tween stands still while the global time scale is 0.
//
// Timing. A tween's clock starts with the frame after the one it was made in: made between
// frames, the next Tick moves it; made during a frame (a per-frame callback, a sequence, another
// tween's callback), the frame after. Its elapsed time is the sum of the game-time steps since
// then. The start delay runs first; then each play lasts `duration`. On the frame where a play's
// elapsed time reaches its duration the value lands exactly on that play's end value (the last
// step is clamped; what is left of the step carries into the next play), and after the last
// play the tween completes: its callback runs once and it is removed.
//
// Start values. A "to" tween reads its start value when its delay is over, so a tween that waits
// behind another on the same property starts from wherever the first one left it. A "from"
// tween writes its start value at once (the object waits there through the delay) and heads for
// the value the property had when the tween was made.
//
// Lifetime. A tween names its target by a generation-checked handle: once the target object is
// gone the tween ends silently, without its callback. Tweens go on running while their target is
// hidden. Killing a tween leaves the value where it is and skips the callback. Destroying the
// world drops every tween without calling anything.
//
// References. The Tween& the makers return is for chaining settings at once; it stays valid
// until the end of the frame in which the tween ends. To ask about a tween later keep its
// TweenHandle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"
#include "platform/tween/easing.h"

namespace fc {

class SceneObject;
class Tweens;
class World;

// What a tween does after each play but the last.
enum class LoopType {
    Restart,  // jumps back to the start and plays forward again
    Yoyo,     // plays backward to the start, then forward again, and so on
};

// Names one tween for as long as it runs; resolves to nothing once it has ended.
struct TweenHandle {
    uint64_t id = 0;  // 0 never names a tween
    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const TweenHandle&) const = default;
};

// The punch's wave: the share of the punch vector applied at progress t (0…1). The wave is
// vibrato + 1 half swings of equal length, each a sine arch: the first goes out to exactly 1,
// the next back past the start, and so on, alternating. The arches shrink evenly (arch k reaches
// 1 - k / (vibrato + 1)), and the arches on the far side of the start are scaled by elasticity,
// so 0 never swings back past the start and 1 swings as far back as out. 0 at t <= 0 and t >= 1.
// vibrato below 1 counts as 1; elasticity is clamped to 0…1 (NaN as 0).
float PunchWave(float t, int vibrato, float elasticity);

class Tween {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- Settings, chained right after making the tween ------------------------------------
    // Seconds of game time before the first play (negative counts as 0). Only a tween that has
    // not begun yet is affected.
    Tween& SetDelay(float seconds);
    // The ease curve (Ease::OutQuad unless told; a punch runs at an even pace, Ease::Linear).
    // Replaces a custom curve.
    Tween& SetEase(Ease ease);
    // A custom curve s(t) for progress t in 0…1: the value is start + (end - start) * s(t).
    // Replaces the ease; an empty function goes back to the ease. The curve should give 0 at
    // t = 0 and 1 at t = 1; the ends of a play are written exactly whatever it gives there.
    Tween& SetCurve(std::function<float(float)> curve);
    // Number of plays: 1 (the default) plays once, n plays n times, -1 (or any negative) plays
    // without end and never completes. 0 counts as 1.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Runs once when the tween completes; not when it is killed or its target dies.
    Tween& OnComplete(std::function<void()> callback);

    // --- Queries ---------------------------------------------------------------------------
    TweenHandle Handle() const { return {id_}; }
    // Neither completed nor killed, and its target still alive. True during the delay.
    bool IsActive() const;
    // Active and past its delay.
    bool IsPlaying() const;
    ObjectId Target() const { return target_.id(); }
    float Duration() const { return duration_; }
    float Delay() const { return delay_; }
    Ease GetEase() const { return ease_; }
    bool HasCurve() const { return static_cast<bool>(curve_); }
    int Loops() const { return loops_; }
    LoopType GetLoopType() const { return loopType_; }
    // Plays finished so far.
    int64_t CompletedLoops() const { return loopsDone_; }

    // Ends the tween. By default the value stays where it is and the callback is skipped. With
    // `complete` the target first takes the value the tween would have ended on (for endless
    // loops, the end of the play under way) and the callback runs, if the target is alive.
    void Kill(bool complete = false);

private:
    friend class Tweens;
    enum class Kind : uint8_t {
        LocalPosition,
        WorldPosition,
        LocalY,
        LocalScale,
        PunchLocalScale,
        Float,
        Vector,
    };

    Tween(Tweens& owner, uint64_t id, Kind kind, SceneObject& target, float duration,
          uint64_t firstFrame);
    // A spare made ahead of need: ended, on no object, only ever made anew by Tweens::Make.
    explicit Tween(Tweens& owner);

    // One frame of `dt` seconds of game time.
    void Step(SceneObject& obj, double dt);
    // Reads the start value of a "to" tween (when its delay is over).
    void Begin(SceneObject& obj);
    // Writes the value at progress p (0…1 of the forward play, before the curve).
    void ApplyAt(SceneObject& obj, float p);
    // Writes the exact end (true) or start (false) value.
    void ApplyExact(SceneObject& obj, bool atEnd);
    void Write(SceneObject& obj, Vec3 v);
    // Whether the play with this index (0 for the first) runs backward.
    bool Backward(int64_t play) const { return loopType_ == LoopType::Yoyo && play % 2 == 1; }
    // Writes the final value, then ends and runs the callback.
    void Finish(SceneObject& obj, bool atEnd);

    Tweens* owner_;
    uint64_t id_;
    Kind kind_;
    ObjRef target_;
    float duration_;
    float delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    std::function<float(float)> curve_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    std::function<void()> onComplete_;

    Vec3 start_;
    Vec3 end_;
    bool startKnown_ = false;           // a "from" tween or an explicit start; else read by Begin
    std::function<float()> readFloat_;  // FloatTo: the start value, read by Begin
    std::function<void(float)> setFloat_;  // Float, FloatTo
    std::function<void(Vec3)> setVector_;  // Vector
    Vec3 punch_;
    int vibrato_ = 10;
    float elasticity_ = 1;

    uint64_t firstFrame_;  // the first frame (by World::Time().frameCount) that moves it
    bool begun_ = false;
    bool dead_ = false;
    double delayElapsed_ = 0;
    double playElapsed_ = 0;
    int64_t loopsDone_ = 0;
};

class Tweens final : public FrameSystem {
public:
    explicit Tweens(World& world);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // --- Transform tweens ------------------------------------------------------------------
    // Local position to `to`.
    Tween& LocalMove(SceneObject& obj, Vec3 to, float duration);
    // Local position from `from` (written at once) back to the current local position.
    Tween& LocalMoveFrom(SceneObject& obj, Vec3 from, float duration);
    // World position to `to`, written through SetWorldPosition every frame.
    Tween& Move(SceneObject& obj, Vec3 to, float duration);
    // World position from `from` (written at once) back to the current world position.
    Tween& MoveFrom(SceneObject& obj, Vec3 from, float duration);
    // Local y only; x and z are left alone, so another tween may move them meanwhile.
    Tween& LocalMoveY(SceneObject& obj, float to, float duration);
    Tween& LocalMoveYFrom(SceneObject& obj, float from, float duration);
    // Local scale.
    Tween& Scale(SceneObject& obj, Vec3 to, float duration);
    Tween& ScaleFrom(SceneObject& obj, Vec3 from, float duration);
    // Swings the local scale around the value it has when the punch begins (after the delay)
    // and brings it back there exactly: scale = start + punch * PunchWave(t, vibrato,
    // elasticity).
    Tween& PunchScale(SceneObject& obj, Vec3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);

    // --- Values reached through a setter ----------------------------------------------------
    // Calls `apply` with the value every frame it moves, from `from` to `to`; nothing is written
    // before the delay is over. `owner` only ties the tween's life to an object (it ends
    // silently with it, KillAll(owner) kills it).
    Tween& Float(SceneObject& owner, float from, float to, float duration,
                 std::function<void(float)> apply);
    // The same, starting from what `read` gives when the delay is over.
    Tween& FloatTo(SceneObject& owner, std::function<float()> read, float to, float duration,
                   std::function<void(float)> apply);
    Tween& Vector(SceneObject& owner, Vec3 from, Vec3 to, float duration,
                  std::function<void(Vec3)> apply);

    // --- Control and queries ---------------------------------------------------------------
    // The tween, while it is active; nullptr once it has ended (or its target has died).
    Tween* Find(TweenHandle handle);
    bool IsActive(TweenHandle handle) const;
    bool IsPlaying(TweenHandle handle) const;
    // Kill(handle) is Find(handle)->Kill(complete) when the tween is active.
    void Kill(TweenHandle handle, bool complete = false);
    // Kills every active tween of `obj` (as target or owner) without completing it. Returns how
    // many were killed.
    int KillAll(const SceneObject& obj);
    // Active tweens, in all or on one object.
    int ActiveCount() const;
    int ActiveCount(const SceneObject& obj) const;

    // Stage 6.
    void Advance() override;

private:
    friend class Tween;
    Tween& Make(Tween::Kind kind, SceneObject& target, float duration);
    const Tween* FindActive(TweenHandle handle) const;
    bool Alive(const Tween& t) const;

    World& world_;
    std::vector<std::unique_ptr<Tween>> tweens_;  // in order of making, so sorted by id
    // Finished ones, made anew in their own storage by Make: a tween in play allocates nothing.
    std::vector<std::unique_ptr<Tween>> spare_;
    uint64_t nextId_ = 1;
};

// Shorthands on the target's world service.
Tween& TweenLocalMove(SceneObject& obj, Vec3 to, float duration);
Tween& TweenLocalMoveFrom(SceneObject& obj, Vec3 from, float duration);
Tween& TweenMove(SceneObject& obj, Vec3 to, float duration);
Tween& TweenMoveFrom(SceneObject& obj, Vec3 from, float duration);
Tween& TweenLocalMoveY(SceneObject& obj, float to, float duration);
Tween& TweenLocalMoveYFrom(SceneObject& obj, float from, float duration);
Tween& TweenScale(SceneObject& obj, Vec3 to, float duration);
Tween& TweenScaleFrom(SceneObject& obj, Vec3 from, float duration);
Tween& PunchScale(SceneObject& obj, Vec3 punch, float duration, int vibrato = 10,
                  float elasticity = 1);
// Kills every tween of the object without completing them; 0 when its world has no tweens.
int KillTweens(const SceneObject& obj);

}  // namespace fc
