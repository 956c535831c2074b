/*
 * Assembles the whole game scene from the shared assets: track and scenery, run controller,
 * carrier with its boxes and camera, spawner, sound, UI and feedback. BuildGameScene fixes the
 * order, because later parts hold pointers to earlier ones or look them up. Objects that live
 * through the scene are created directly, while coins, obstacles, enemies and specials are made as
 * templates and handed to the spawner. Materials are shared by pointer, so repainting a slot
 * material changes each object that wears it.
 */
#include "content/game_scene.h"
#include "content/fish_look.h"
#include "content/loading_look.h"

#include <cmath>

#include "audio/sound_manager.h"
#include "collection/box_slider.h"
#include "collection/boxes_in_view.h"
#include "collection/catch_feedback.h"
#include "collection/collector_box.h"
#include "collection/score_manager.h"
#include "content/assets.h"
#include "content/sounds.h"
#include "content/store_notice.h"
#include "platform/audio/audio_source.h"
#include "platform/core/physics.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/path/path_object.h"
#include "platform/render/renderers.h"
#include "run/game_manager.h"
#include "track/coin_behaviour.h"
#include "track/follow_path.h"
#include "track/obstacles.h"
#include "track/spawner.h"

namespace fc::content {
namespace {

// The common way to make a drawn object here: mesh, material and local position under an optional
// parent. With isTemplate set, the object is made as a template instead of a live part of the
// scene.
SceneObject& Visual(World& w, const char* name, SceneObject* parent, const MeshPtr& mesh,
                    const MaterialPtr& mat, Vec3 pos = {}, bool isTemplate = false) {
    SceneObject& o = isTemplate ? w.CreateTemplate(name, parent) : w.Create(name, parent);
    o.SetLocalPosition(pos);
    o.Add<MeshFilter>().SetSharedMesh(mesh);
    o.Add<MeshRenderer>().SetMaterial(mat);
    return o;
}

// One collector box: its own renderer wears the coin material of its slot (that name decides
// what it accepts); the body and the bolts wear the box materials of the slot.
CollectorBox& BuildBox(World& w, SceneObject& group, const char* name, int slot, float x) {
    const GameAssets& a = Assets();
    // The visible band is the box object itself, so the renderer that names its colour sits beside
    // the CollectorBox. Giving it a box material instead would change the name the box judges by,
    // as from "red" to "red box body".
    SceneObject& box = Visual(w, name, &group, a.boxBand, a.coinMats[slot], {x, 0.55f, 0});
    auto& trigger = box.Add<BoxCollider>();
    // With the box at height 0.55, the trigger spans 0.1 to 1.1 in the group. It is 0.7 wide
    // against a body of 0.8, which leaves a gap between the triggers of neighbouring boxes.
    trigger.center = {0, 0.05f, 0};
    trigger.size = {0.7f, 1.0f, 0.9f};
    Visual(w, "Body", &box, a.boxMesh, a.boxMats[slot], {0, 0.2f, 0});
    // Bolts on the band's back and front faces, heads out.
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side and the high bit the face: 0 is left back, 1 right back,
        // 2 left front, 3 right front.
        const float bx = i % 2 ? 0.3f : -0.3f, bz = i / 2 ? 0.47f : -0.47f;
        SceneObject& bolt = Visual(w, "Bolt", &box, a.bolt, a.boxBoltMats[slot], {bx, 0.19f, bz});
        // Bolts on the back face are turned half round so that their heads point away from the
        // box.
        if (bz < 0) bolt.SetLocalRotation(Quat::AngleAxis(180, Vec3::Up()));
    }
    SceneObject& point = w.Create("CollectingPoint", &box);
    point.SetLocalPosition({0, -0.05f, 0});
    // A child of the box, so the burst plays where the box is at that moment.
    auto& hit = w.Create("HitEffect", &box).Add<ParticleEffect>();
    hit.duration = 0.4f;
    hit.burst = 12;
    auto& cb = box.Add<CollectorBox>();
    cb.collectingPoint = &point;
    cb._hitEffect = &hit;
    return cb;
}

// Builds the moving rig: visuals, boxes, trigger volumes, camera and end effect are its children
// and so travel with it along the track. Returns the carrier, hands the box slider back through
// `slider`, and sets the controller's camera and end effect on the way.
SceneObject& BuildCarrier(World& w, GameManager& gm, BoxSlider*& slider) {
    const GameAssets& a = Assets();
    SceneObject& carrier = w.Create("Carrier");
    carrier.tag = "Player";
    auto& follow = carrier.Add<FollowPath>();
    follow.endOfPathInstruction = EndOfPath::Loop;
    follow.speedMultiple = 1.25f;
    Visual(w, "CarrierBody", &carrier, a.carrierBody, a.carrierMat, {0, 0.35f, -0.6f});
    Visual(w, "CarrierGlass", &carrier, a.carrierGlass, a.glassMat, {0, 0.35f, -0.6f});
    // The fish chosen in the shop rides on the roof.
    SceneObject& rider =
        Visual(w, "RiderFish", &carrier, Fish().shapes[0], Fish().skins[0], {0, 1.2f, -1.6f});
    rider.SetLocalScale({1.1f, 1.1f, 1.1f});  // side on, so it reads from the camera
    rider.Add<FishRider>();
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side and the high bit the axle, which puts two wheels at z
        // -1.5 and two at 0.3.
        SceneObject& wheel = Visual(w, "Wheel", &carrier, a.wheel, a.obstacleMat,
                                    {i % 2 ? 0.85f : -0.85f, 0.2f, i / 2 ? 0.3f : -1.5f});
        wheel.SetLocalRotation(Quat::AngleAxis(90, Vec3::Forward()));
    }
    SceneObject& group = w.Create("BoxGroup", &carrier);
    group.SetLocalPosition({0, kBoxGroupRestY, kBoxGroupForward});
    auto& s = group.Add<BoxSlider>();
    s.gManager = &gm;
    // The numbers are colour slots, not positions: red is slot 1, yellow 2 and green 0, while the
    // boxes stand red, yellow, green along x with yellow in the middle.
    s.red = &BuildBox(w, group, "RedBox", 1, -kBoxSpacing);
    s.yellow = &BuildBox(w, group, "YellowBox", 2, 0);
    s.green = &BuildBox(w, group, "GreenBox", 0, kBoxSpacing);
    slider = &s;

    // Behind the carrier: what has passed is removed. Ahead: coins move to the near layer.
    SceneObject& destroyer = w.Create("PassedVolume", &carrier);
    // Nine units behind the carrier's origin and so just behind the camera at -8.2, which keeps
    // objects from vanishing in view. The width of 14 reaches 7 to either side.
    destroyer.SetLocalPosition({0, 0, -9});
    destroyer.Add<BoxCollider>().size = {14, 10, 1.5f};
    destroyer.Add<ObjectDestroyer>();
    SceneObject& layer = w.Create("NearLayerVolume", &carrier);
    // Thirty units ahead, so a coin meets this volume well before it reaches the boxes.
    layer.SetLocalPosition({0, 0, 30});
    layer.Add<BoxCollider>().size = {14, 10, 1.5f};
    layer.Add<CoinLayerModifier>();

    SceneObject& cam = w.Create("Main Camera", &carrier);
    cam.tag = "MainCamera";
    // Above and behind the carrier, tilted 25 degrees down towards the boxes and the road ahead.
    cam.SetLocalPosition({0, 5.4f, -8.2f});
    cam.SetLocalRotation(Quat::AngleAxis(25, Vec3::Right()));
    gm.mainCam = &cam.Add<Camera>();
    gm.mainCam->fieldOfView = 50;
    cam.Add<BoxesInView>().boxes = &s;

    SceneObject& endFx = w.Create("LevelEndEffect", &carrier);
    endFx.SetLocalPosition({0, 1.5f, 3});
    auto& fx = endFx.Add<ParticleEffect>();
    // The effect plays when its object is shown, so the object is switched off below and waits for
    // the controller to show it through endEffect.
    fx.playOnShow = true;
    fx.duration = 2;
    fx.burst = 80;
    endFx.SetActive(false);
    gm.endEffect = &endFx;
    return carrier;
}

// The root carries the behaviour, while its child has the collider, the tag and the halo. The
// collider's object must wear the coin material, because a box reads the colour from the renderer
// of what touches it.
SceneObject& BuildCoinTemplate(World& w) {
    const GameAssets& a = Assets();
    SceneObject& root = w.CreateTemplate("Coin");
    SceneObject& body = Visual(w, "CoinBody", &root, a.coinHalo, a.coinMats[0]);
    body.tag = "Coin";
    body.Add<SphereCollider>().radius = 0.28f;
    // Halo and skin both start in slot 0; the behaviour gets references to both, so their looks
    // can be changed together.
    SceneObject& skin = Visual(w, "Skin", &body, a.coinMeshes[0], a.coinMats[0], {0, 0.1f, 0});
    skin.SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));  // side on to the carrier
    skin.SetLocalScale({1.4f, 1.4f, 1.4f});
    auto& cb = root.Add<CoinBehaviour>();
    cb._coin = &body;
    cb.coinSkin = &skin;
    return root;
}

// A row obstacle: a dark block in one of three shapes holding a gem of one colour slot. The gem
// counts as a catch for the box of its colour and fails the level in any other box.
SceneObject& BuildObstacleTemplate(World& w, int slot) {
    const GameAssets& a = Assets();
    SceneObject& root = w.CreateTemplate("ObstacleRow");
    SceneObject& block = Visual(w, "ObstacleBlock", &root, a.cube, a.obstacleMat);
    // Block and gem carry different tags, so a contact with the dark block can be told from a
    // contact with the gem inside it.
    block.tag = "Obstacle";
    block.Add<BoxCollider>().size = {0.45f, 0.45f, 0.45f};
    // The same three shapes that assets.cpp builds as cages; the block starts as the cube.
    block.Add<Obstacle>().meshes = {a.cube, a.prism, a.ball};
    // The gem wears the slot's coin material, whose name is the colour a box compares with its
    // own. Its burst uses the same material and so follows a repaint of the slot.
    SceneObject& gem = Visual(w, "ObstacleGem", &block, a.gem, a.coinMats[slot], {0, 0, 0});
    gem.tag = "Coin";
    gem.SetLocalScale({1.3f, 1.3f, 1.3f});
    gem.Add<SphereCollider>().radius = 0.22f;
    auto& burst = gem.Add<ParticleEffect>();
    burst.duration = 1.2f;
    burst.burst = 30;
    burst.material = a.coinMats[slot];
    return root;
}

// Three levels: a rider that follows the path, a holder with the box collider, and a body with the
// mesh, the sphere collider and the skin change. Holder and body both carry the Enemy tag, so a
// hit on either collider reads as an enemy.
SceneObject& BuildEnemyTemplate(World& w) {
    const GameAssets& a = Assets();
    SceneObject& rider = w.CreateTemplate("EnemyRider");
    auto& follow = rider.Add<EnemyFollowPath>();
    follow.movementSpeed = 9;
    SceneObject& holder = w.CreateTemplate("EnemyHolder", &rider);
    holder.tag = "Enemy";
    holder.Add<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
    holder.Add<Enemy>();
    SceneObject& body = Visual(w, "EnemyBody", &holder, a.enemyA, a.enemyMat, {0, 0.35f, 0});
    body.tag = "Enemy";
    body.Add<SphereCollider>().radius = 0.35f;
    body.Add<ParticleEffect>().burst = 16;
    body.Add<EnemySkinChange>().enemyMeshes = {a.enemyA, a.enemyB};
    return rider;
}

// The star's collider and tag share one object, as on the coin, so a contact finds the tag
// directly.
SceneObject& BuildSpecialTemplate(World& w) {
    const GameAssets& a = Assets();
    SceneObject& root = w.CreateTemplate("Special");
    SceneObject& body = Visual(w, "SpecialBody", &root, a.star, a.boosterMat);
    body.tag = "Special";
    body.Add<SphereCollider>().radius = 0.4f;
    return root;
}

// Places one tree or rock every 18 units along the track, on alternating sides.
void BuildScenery(World& w, const TrackPathObject& track) {
    const GameAssets& a = Assets();
    const float length = track.Length();
    int i = 0;
    for (float d = 0; d < length; d += 18.0f, ++i) {
        // Deterministic placement so every load looks the same.
        float side = (i % 2 ? 1.0f : -1.0f) * (6.0f + static_cast<float>((i * 37) % 9));
        Quat q = track.LevelRotationAtDistance(d, EndOfPath::Loop);
        Vec3 p = track.PointAtDistance(d, EndOfPath::Loop) + q.Right() * side;
        // False for each third item, so the row runs rock, tree, tree.
        bool tree = (i * 7) % 3 != 0;
        SceneObject& o = Visual(w, tree ? "Tree" : "Rock", nullptr, tree ? a.tree : a.rock,
                                a.enviObjsMat, p + Vec3{0, tree ? 2.0f : 0.3f, 0});
        // Scales run from 0.8 to 1.3 in steps of 0.1; item 1 gets 0.9, as 13 % 6 is 1.
        o.SetLocalScale(Vec3::One() * (0.8f + 0.1f * static_cast<float>((i * 13) % 6)));
    }
}

// Sets up two separate sound components. SoundManager has shared sources with lists of clips,
// while AudioManager has one source per sound with its clip already set.
void BuildSound(World& w) {
    const GameSounds& s = Sounds();
    SceneObject& root = w.Create("SoundManager");
    // Makes a named child of the SoundManager object that holds one source.
    auto source = [&](const char* name) -> AudioSource& {
        return w.Create(name, &root).Add<AudioSource>();
    };
    auto& sm = root.Add<SoundManager>();
    AudioSource& music = source("Music");
    music.SetVolume(0.6f);
    sm.MUSICSOURCE = {&music};
    sm.SORUCE1 = &source("Effects1");
    sm.SOURCE2 = &source("Effects2");
    sm.SOURCE3 = &source("Effects3");
    sm.SOURCE4 = &source("Effects4");
    sm.bg_music_clip = {s.music, s.failMusic, s.completeMusic};
    sm.source1clips = {s.click};
    // Keep the order of these lists when adding a clip, since code that picks a clip by position
    // would otherwise play another one.
    sm.source2clips = {s.coin, s.wrong, s.booster, s.smash};
    sm.source3clips = {s.click, s.jingle};
    sm.source4clips = {s.star, s.chestCoin};

    SceneObject& older = w.Create("AudioManager");
    auto& am = older.Add<AudioManager>();
    auto oldSource = [&](const char* name, const ClipPtr& clip) -> AudioSource* {
        auto& src = w.Create(name, &older).Add<AudioSource>();
        src.SetClip(clip);
        return &src;
    };
    am.backgroundMusic = oldSource("BackgroundMusic", s.music);
    am.tokenSound = oldSource("TokenSound", s.coin);
    am.scoreSound = oldSource("ScoreSound", s.coin);
    am.deathSound = oldSource("DeathSound", s.death);
    am.buttonClickSound = oldSource("ButtonClickSound", s.click);
    am.skinSwitchSound = oldSource("SkinSwitchSound", s.skinSwitch);
}

}  // namespace

// Expects LoadAssets to have succeeded, since it uses the track and the slot lists without
// checking them.
void BuildGameScene(World& w) {
    const GameAssets& a = Assets();

    SceneObject& pathObj = w.Create("Path");
    pathObj.tag = "Path";
    auto& track = pathObj.Add<TrackPathObject>();
    track.path = a.track;
    Visual(w, "Road", nullptr, a.roadMesh, a.roadMat);
    BuildScenery(w, track);

    // The run controller first: everything after it may look it up while being created.
    SceneObject& gmObj = w.Create("GameManager");
    auto& gm = gmObj.Add<GameManager>();
    // The lists are copied, but their entries point to the same materials the boxes, coins and
    // road wear. That is how a repaint by the controller shows up in the scene.
    gm.coinMats = a.coinMats;
    gm.boxMats = a.boxMats;
    gm.boxBoltMats = a.boxBoltMats;
    gm.coinMeshes = a.coinMeshes;
    gm.roadMat = a.roadMat;
    gm.enviObjsMat = a.enviObjsMat;
    gm.colorsUsed = a.colorsUsed;
    gm.colorsSecondry = a.colorsSecondry;
    gm.boxSecondary = a.boxSecondary;
    gm.boxBoltColors = a.boxBoltColors;
    gm.levels = a.levels;

    // Filled in by BuildCarrier and needed again at the end for the feedback.
    BoxSlider* slider = nullptr;
    SceneObject& carrier = BuildCarrier(w, gm, slider);
    gm._follower = carrier.Get<FollowPath>();

    SceneObject& spawnerObj = w.Create("Spawner");
    auto& spawner = spawnerObj.Add<Spawner>();
    spawner._gManager = &gm;
    spawner.timeBetweenObstacleSpawns = kSpawnPeriod;
    spawner.firstObstacleSpawn = kFirstSpawn;
    spawner.aheadOfPlayer = kSpawnAhead;
    spawner.coins = {ObjRef(&BuildCoinTemplate(w))};
    // The first three entries are row obstacles in slot order, green, red, yellow, and the fourth
    // is the enemy. Code that picks by index depends on this order.
    spawner.obstacles = {ObjRef(&BuildObstacleTemplate(w, 0)), ObjRef(&BuildObstacleTemplate(w, 1)),
                         ObjRef(&BuildObstacleTemplate(w, 2)), ObjRef(&BuildEnemyTemplate(w))};
    spawner.special = &BuildSpecialTemplate(w);
    // Controller and spawner point at each other, so this link can be made only once both exist.
    gm._spawner = &spawner;

    BuildSound(w);
    BuildGameUi(w, gm);
    BuildStoreNotice(w);
    BuildLevelVeil(w);

    // The looks of a catch and of a wrong fish, on the boxes and the HUD's counters.
    if (slider) {
        // Placed after BuildGameUi, because FindFirst can return only a ScoreManager that already
        // exists; without one the counters stay unset.
        auto& feedback = slider->object().Add<CatchFeedback>();
        // Boxes and counters are listed in the same colour order, red, yellow, green, so that
        // equal positions belong together.
        feedback.boxes = {slider->red, slider->yellow, slider->green};
        if (ScoreManager* score = w.FindFirst<ScoreManager>(true))
            feedback.counters = {score->targ1Txt, score->targ2Txt, score->targ3Txt};
    }
}

}  // namespace fc::content
