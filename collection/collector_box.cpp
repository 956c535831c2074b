/*
 * Decides what a touch on a box does and runs the booster from start to end. OnContactBegin sorts
 * contacts by tag: a coin whose material name equals the box's stored name is scored and removed,
 * another one halts the carrier and brings up the end panel, and a special pick-up leads to
 * ActivateBooster. That method changes the carrier's speed, the skins and the steering, then
 * starts BooseterTimeUp, which puts them back in timed steps. Matching rests on the name SaveName
 * last stored, so it has to run again after each change of skin.
 */
#include "collection/collector_box.h"

#include "audio/sound_manager.h"
#include "collection/box_slider.h"
#include "collection/score_manager.h"
#include "platform/core/log.h"
#include "platform/core/physics.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"
#include "track/follow_path.h"
#include "track/spawner.h"

namespace fc {

namespace {

constexpr const char* kCoinTag = "Coin";
constexpr const char* kSpecialTag = "Special";
constexpr const char* kObstacleWord = "Obstacle";

// Effect clips of source 2.
constexpr int kClipCaught = 0;
constexpr int kClipWrong = 1;
constexpr int kClipBooster = 2;
constexpr int kClipSmashed = 3;

constexpr float kBoostFactor = 1.7f;
constexpr float kRecoilFactor = -0.5f;
constexpr float kBoostSeconds = 6.0f;
constexpr float kRecoilSeconds = 0.5f;
constexpr float kSettleSeconds = 1.0f;
constexpr float kSpawnAheadAfterBoost = 70.0f;
constexpr float kSmashedPieceLife = 1.5f;

bool Contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

FollowPath* Carrier(World& world) {
    if (GameManager* gm = RunController(world))
        if (FollowPath* f = gm->_follower.get()) return f;
    return world.FindFirst<FollowPath>();
}

Spawner* TrackSpawner(World& world) {
    if (GameManager* gm = RunController(world))
        if (Spawner* s = gm->_spawner.get()) return s;
    return world.FindFirst<Spawner>();
}

// What a contact takes off the track: the collider's parent object, which carries the whole
// coin or pick-up. A collider on a root object takes only itself.
SceneObject& RemovableOf(SceneObject& touched) {
    return touched.Parent() ? *touched.Parent() : touched;
}

SceneObject& RootOf(SceneObject& o) {
    SceneObject* r = &o;
    while (r->Parent()) r = r->Parent();
    return *r;
}

}  // namespace

std::string ColourNameOf(const SceneObject& object) {
    // An object without a mesh renderer gets an empty name, which equals only the stored name of a
    // box that has none either.
    const MeshRenderer* r = object.Get<MeshRenderer>();
    return r ? r->MaterialName() : "";
}

const MethodTable& CollectorBox::Methods() const {
    static const MethodTable table = MethodTable::For<CollectorBox>()
                                         .Add("SaveName", &CollectorBox::SaveName)
                                         .Add("ActivateBooster", &CollectorBox::ActivateBooster);
    return table;
}

void CollectorBox::SaveName() {
    myMatName = ColourNameOf(object());
}

BoxSlider* CollectorBox::Slider() const {
    // The nearest slider above the box wins, so a box finds its own group before the whole world
    // is searched.
    for (SceneObject* o = object().Parent(); o; o = o->Parent())
        if (BoxSlider* s = o->Get<BoxSlider>()) return s;
    return world().FindFirst<BoxSlider>(true);
}

void CollectorBox::OnContactBegin(Collider& other) {
    SceneObject& touched = other.object();
    World& w = world();

    if (touched.tag == kCoinTag) {
        const std::string colour = ColourNameOf(touched);
        int clip;
        if (colour == myMatName) {
            ValidateScores(myMatName);
            ++catches;
            other.SetEnabled(false);  // counted once: it touches nothing any more
            if (Contains(touched.name, kObstacleWord)) {
                // Smashed: every mesh of the piece goes; only its own particles stay visible
                // until the piece is removed.
                for (MeshRenderer* r : touched.GetAllInChildren<MeshRenderer>(true))
                    r->SetEnabled(false);
                if (ParticleEffect* burst = touched.Get<ParticleEffect>()) burst->Play();
                // The piece outlives its hidden meshes by 1.5 seconds because its particle effect
                // sits on the same object and would vanish with it.
                w.Destroy(touched, kSmashedPieceLife);
                clip = kClipSmashed;
            } else {
                // Looked up before the reparenting below. A coin without a parent is its own root,
                // and once it hangs under the collecting point RemovableOf would return that
                // point, so the box would lose it instead of the coin.
                SceneObject& removable = RemovableOf(touched);
                if (SceneObject* point = collectingPoint.get()) {
                    touched.SetWorldPosition(point->WorldPosition());
                    SceneObject& root = RootOf(touched);
                    // Never hang a tree under itself (a coin riding in the box's own tree).
                    if (!point->IsDescendantOf(&root)) root.SetParent(point, true);
                }
                w.Destroy(removable);
                clip = kClipCaught;
            }
        } else {
            ++misses;
            other.SetEnabled(false);
            if (FollowPath* carrier = Carrier(w)) carrier->movementSpeed = 0;
            // CatchFeedback reads this when it sees misses rise, to know which fish to flash.
            lastMissed = &RemovableOf(touched);
            w.Destroy(RemovableOf(touched));
            if (GameManager* gm = RunController(w)) gm->EndPanelActivation();
            clip = kClipWrong;
        }
        if (SoundManager* sound = SoundManager::obj.get()) sound->PlaySource2Clip(clip, 0);
        if (ParticleEffect* effect = _hitEffect.get()) effect->Play();
        return;
    }

    if (touched.tag == kSpecialTag) {
        w.Destroy(RemovableOf(touched));
        // A pick-up touched while the booster runs is used up for nothing.
        if (!GameManager::boosterOn) ActivateBooster();
    }
}

void CollectorBox::ValidateScores(const std::string& _name) {
    // Case-sensitive substring tests, so the material name may carry more text around the word. A
    // name with none of the three words adds nothing.
    if (Contains(_name, "red")) ++ScoreManager::targetReds;
    if (Contains(_name, "yellow")) ++ScoreManager::targetYellows;
    if (Contains(_name, "green")) ++ScoreManager::targetGreens;
    ScoreManager::ClampScores();
}

void CollectorBox::ActivateBooster() {
    World& w = world();
    // While this is set OnContactBegin starts no second booster. A second start would multiply the
    // raised speed again, 10 to 17 to 28.9, and run two timed sequences side by side.
    GameManager::boosterOn = true;
    BoxSlider* slider = Slider();
    if (slider) slider->sliderActive = false;
    Spawner* spawner = TrackSpawner(w);
    if (spawner) {
        spawner->ChangeAllCoinsMaterial();
        spawner->DestroyAllObstacles();
    }
    // Puts one skin on the three boxes and refreshes their stored names, so all of them match the
    // same coins until ApplyOrgSkins.
    if (slider) slider->ChangeSkinsTo(GameManager::boostColor);
    if (FollowPath* carrier = Carrier(w)) {
        currentFollowerSpeed = carrier->movementSpeed;
        carrier->movementSpeed = currentFollowerSpeed * kBoostFactor;
    }
    // Steering is already off, so the group keeps its starting x through the boost while the dip
    // moves only its height.
    if (slider) slider->SetToOrgPos();
    StartSequence(BooseterTimeUp());
    if (slider) slider->TrasformEffect();
    if (SoundManager* sound = SoundManager::obj.get()) sound->PlaySource2Clip(kClipBooster, 0);
}

// Counted from the pick-up: the recoil starts at 6 seconds, the level's speed and the boxes' own
// skins return at 6.5, and steering returns at 7.5.
TimedSequence CollectorBox::BooseterTimeUp() {
    co_await WaitForSeconds{kBoostSeconds};

    GameManager::boosterOn = false;
    // Backwards, at half the boosted speed.
    if (FollowPath* carrier = Carrier(world()))
        carrier->movementSpeed = carrier->movementSpeed * kRecoilFactor;

    co_await WaitForSeconds{kRecoilSeconds};

    // Everything is looked up again: the scene may have changed its mind meanwhile.
    GameManager* gm = RunController(world());
    // The speed is read from the level's record because the current one no longer holds it: 10
    // became 17 in the boost and -8.5 in the recoil.
    if (FollowPath* carrier = Carrier(world())) {
        if (gm && GameManager::level >= 0 &&
            static_cast<size_t>(GameManager::level) < gm->levels.size())
            carrier->movementSpeed = gm->levels[static_cast<size_t>(GameManager::level)].moveSpeed;
        else
            log::Error("booster: no level record to take the carrier's speed from");
    }
    BoxSlider* slider = Slider();
    if (slider) slider->ApplyOrgSkins();
    // Coins go in the same step as the skins change back, so none laid for the booster meets a box
    // that has stopped matching it.
    if (Spawner* spawner = TrackSpawner(world())) {
        spawner->DestroyAllObstacles();
        spawner->DestroyAllCoins();
        spawner->aheadOfPlayer = kSpawnAheadAfterBoost;
    }
    if (slider) slider->TrasformEffect();

    // The dip and rise take 0.6 seconds, a 0.3 delay and a 0.3 climb, so the group is at rest
    // before steering returns. A drag writes the whole position, height included, and would fight
    // the tween.
    co_await WaitForSeconds{kSettleSeconds};

    if (BoxSlider* s = Slider()) s->sliderActive = true;
}

}  // namespace fc
