/*
 * Turns the boxes' running counts and the counters' texts into scale punches and a flash by
 * polling. Each frame OnFrame compares a box or label with the snapshot kept at the same index,
 * hands a change to Pop or the flash, and stores the new values. Snapshots are matched by index
 * alone, so the order of both lists has to stay fixed once frames run.
 */
#include "collection/catch_feedback.h"

#include "collection/collector_box.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_text.h"

namespace fc {

namespace {

constexpr const char* kBodyName = "Body";
constexpr float kCatchPop = 0.25f, kCatchSeconds = 0.3f;
constexpr int kCatchVibrato = 4;
constexpr float kMissShake = 0.6f, kMissSeconds = 0.6f;
constexpr int kMissVibrato = 10;
constexpr float kCounterPop = 0.35f, kCounterSeconds = 0.35f;

// The caught number of a counter's "caught/target" text.
std::string CaughtPart(const std::string& text) {
    // "3/17" gives "3"; without a slash, find returns npos and the whole text comes back.
    return text.substr(0, text.find('/'));
}

}  // namespace

void CatchFeedback::Pop(SceneObject& obj, Vec3 rest, float strength, float seconds, int vibrato) {
    // A punch cut short would leave the object off its size, so the resting scale is restored
    // before the next one begins.
    world().Get<Tweens>().KillAll(obj);
    obj.SetLocalScale(rest);
    world().Get<Tweens>().PunchScale(obj, rest * strength, seconds, vibrato, 0.5f);
}

void CatchFeedback::OnFrame() {
    seenBoxes_.resize(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        CollectorBox* box = boxes[i].get();
        if (!box) continue;
        Seen& seen = seenBoxes_[i];
        // The box's body pops, never the box: its trigger scales with it, and a look must not
        // change what the box catches.
        SceneObject* body = box->object().FindChild(kBodyName);
        // First sight only records, so counts already standing set off nothing. The body's scale
        // at this moment becomes the rest scale for later pops.
        if (!seen.known) {
            seen = {true, box->Catches(), box->Misses(), body ? body->localScale() : Vec3::One()};
            continue;
        }
        // A miss outranks a catch in the same frame, and several catches between two frames make
        // one pop.
        if (box->Misses() > seen.misses) {
            if (body) Pop(*body, seen.restScale, kMissShake, kMissSeconds, kMissVibrato);
            flash_.Start(world(), body, box->LastMissed());
        } else if (body && box->Catches() > seen.catches)
            Pop(*body, seen.restScale, kCatchPop, kCatchSeconds, kCatchVibrato);
        seen.catches = box->Catches();
        seen.misses = box->Misses();
    }

    // Unscaled time keeps the flash going while game time is slowed or stopped.
    flash_.Step(world(), world().Time().unscaledDeltaTime);

    seenCounters_.resize(counters.size());
    for (size_t i = 0; i < counters.size(); ++i) {
        UiText* label = counters[i].get();
        if (!label) continue;
        SeenText& seen = seenCounters_[i];
        if (!seen.known) {
            seen = {true, label->text, label->object().localScale()};
            continue;
        }
        if (label->text == seen.text) continue;
        // Only a count that rose pops: "0/0" becoming "0/17" at the start is no catch.
        const bool rose = CaughtPart(label->text) != CaughtPart(seen.text);
        seen.text = label->text;
        if (!rose) continue;
        Pop(label->object(), seen.restScale, kCounterPop, kCounterSeconds, kCatchVibrato);
    }
}

}  // namespace fc
