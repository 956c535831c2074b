// A small game scene for the collection, HUD and sound tests: a closed track, the run controller
// with three colour slots, the carrier with the box group (red, yellow, green boxes), a spawner
// whose chain is held, the HUD with the score display, the page registry and its pages, the
// sound manager with its sources and clips, and the older sound component.
//
// Colour slot 0 is green, 1 red, 2 yellow, as in the game. Each box's own renderer wears the
// coin material of its slot, its body and bolt the box materials.
//
// Process-wide state is put back to its launch values before and after each scene, the store is
// a fresh in-memory one, and the random generator is seeded.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "collection/box_slider.h"
#include "collection/collector_box.h"
#include "collection/score_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/physics.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/path/path_object.h"
#include "platform/render/renderers.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_animation.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "run/game_enums.h"
#include "run/game_manager.h"
#include "screens/levelcomplete_ui.h"
#include "screens/ui_handler.h"
#include "tests/game/scene_kit.h"
#include "tests/game/test_services.h"
#include "track/coin_behaviour.h"
#include "track/follow_path.h"
#include "track/spawner.h"

namespace fc::test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kPhysicsStep = 0.02f;  // one frame of this length runs one physics step

inline constexpr int kGreenSlot = 0;
inline constexpr int kRedSlot = 1;
inline constexpr int kYellowSlot = 2;

inline const Color kGreen{0, 1, 0, 1};
inline const Color kRed{1, 0, 0, 1};
inline const Color kYellow{1, 1, 0, 1};
inline const Color kBlue{0, 0, 1, 1};

inline LevelData TestLevel(int reds = 5, int greens = 5, int yellows = 5) {
    return {.reds = reds, .greens = greens, .yellows = yellows, .moveSpeed = 20};
}

inline std::string ClipName(const AudioSource* source) {
    return source && source->clip() ? source->clip()->name() : "";
}

// The sound manager and its sources, in a scene being built. Clips are named "music<i>" and
// "s<source>c<i>".
struct SoundRig {
    SoundManager* manager = nullptr;
    AudioSource* music = nullptr;
    AudioSource* effects[4] = {};  // sources 1 to 4
    AudioManager* older = nullptr;

    AudioSource& Effect(int source) const { return *effects[source - 1]; }

    static SoundRig Build(World& w) {
        SoundRig rig;
        const SoundSources sources = SoundManagerWithSources(w);
        SceneObject& root = *sources.root;
        auto& sm = *sources.manager;
        rig.music = sources.music;
        for (int i = 0; i < 4; ++i) rig.effects[i] = sources.effects[i];
        sm.bg_music_clip = {TestClip("music0", 4), TestClip("music1"), TestClip("music2")};
        sm.source1clips = {TestClip("s1c0"), TestClip("s1c1")};
        sm.source2clips = {TestClip("s2c0"), TestClip("s2c1"), TestClip("s2c2"), TestClip("s2c3")};
        sm.source3clips = {TestClip("s3c0"), TestClip("s3c1")};
        sm.source4clips = {TestClip("s4c0"), TestClip("s4c1")};
        rig.manager = &sm;

        SceneObject& olderObj = w.Create("AudioManager");
        auto& am = olderObj.Add<AudioManager>();
        // Its sources sit under the sound manager's object.
        auto oldSource = [&](const char* name) { return &Source(w, name, root, TestClip(name)); };
        am.backgroundMusic = oldSource("BackgroundMusic");
        am.deathSound = oldSource("DeathSound");
        am.skinSwitchSound = oldSource("SkinSwitchSound");
        am.buttonClickSound = oldSource("ButtonClickSound");
        rig.older = &am;
        return rig;
    }
};

struct CollectionSetup {
    std::vector<LevelData> levels = {TestLevel(), TestLevel()};
    int storedLevel = 1;  // "LevelsFinished"; level index 1 keeps the first-play help away
    bool sound = true;
    bool hitEffects = true;
    bool hud = true;
    int completionsForKeys = 0;  // the level-complete page's counter when the scene loads
    std::optional<int> storedTokens;
};

class CollectionScene {
public:
    explicit CollectionScene(CollectionSetup setup = {}) : setup_(std::move(setup)) {
        FreshStart(world, services, 11);
        levelcompleteui::lvlCompleteForKeys = setup_.completionsForKeys;
        Store().SetInt(kLevelsFinishedKey, setup_.storedLevel);
        if (setup_.storedTokens) Store().SetInt(kTokenKey, *setup_.storedTokens);
        coinMats = Materials({"green_coin", "red_coin", "yellow_coin"});
        world.RegisterScene(1, "Game", [this](World& w) { Build(w); });
        world.LoadSceneNow(1);
        world.Tick(kFrame);  // scene start; the run is on, as after the start-up
        // A quiet track: nothing spawns and the carrier stands unless a test moves it.
        if (spawner) spawner->CancelScheduled("Spawn");
        if (carrier) carrier->movementSpeed = 0;
    }
    ~CollectionScene() { FreshLaunch(); }
    CollectionScene(const CollectionScene&) = delete;
    CollectionScene& operator=(const CollectionScene&) = delete;

    void Tick(float seconds = kFrame) { world.Tick(seconds); }
    // Frames of `step` until `seconds` of frame time have been fed.
    void Run(float seconds, float step = kFrame) {
        const int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) world.Tick(step);
    }

    // The pointer, each followed by one frame.
    void Press(float x) {
        world.GetInput().FeedPointerDown({x, 900});
        Tick();
    }
    void MoveTo(float x) {
        world.GetInput().FeedPointerMove({x, 900});
        Tick();
    }
    void Release(float x) {
        world.GetInput().FeedPointerUp({x, 900});
        Tick();
    }
    float GroupX() const { return slider->object().localPosition().x; }

    // A coin (root with one tagged child that carries the collider and the renderer) placed
    // where it touches `box`. Nothing moves it; the next physics step makes the contact.
    SceneObject& PlaceCoin(const CollectorBox& box, const MaterialPtr& mat,
                           const std::string& pieceName = "CoinBody") {
        SceneObject& root = world.Create("Coin");
        root.SetWorldPosition(box.object().WorldPosition());
        SceneObject& piece = world.Create(pieceName, &root);
        piece.tag = "Coin";
        piece.Add<SphereCollider>().radius = 0.28f;
        piece.Add<MeshRenderer>().SetMaterial(mat);
        return piece;
    }

    // An obstacle piece: a block tagged "Obstacle" holding a coloured gem tagged "Coin" with its
    // own particles, placed where the gem touches `box`.
    SceneObject& PlaceObstacleGem(const CollectorBox& box, const MaterialPtr& mat) {
        SceneObject& block = world.Create("ObstacleBlock");
        block.tag = "Obstacle";
        block.SetWorldPosition(box.object().WorldPosition());
        block.Add<MeshRenderer>().SetMaterial(obstacleMat);
        SceneObject& gem = world.Create("ObstacleGem", &block);
        gem.tag = "Coin";
        gem.Add<SphereCollider>().radius = 0.22f;
        gem.Add<MeshRenderer>().SetMaterial(mat);
        gem.Add<ParticleEffect>().duration = 1.2f;
        SceneObject& facet = world.Create("Facet", &gem);
        facet.Add<MeshRenderer>().SetMaterial(mat);
        return gem;
    }

    // A booster pick-up (root with a tagged child) placed where it touches `box`.
    SceneObject& PlacePickup(const CollectorBox& box) {
        SceneObject& root = world.Create("Special");
        root.SetWorldPosition(box.object().WorldPosition());
        SceneObject& body = world.Create("SpecialBody", &root);
        body.tag = "Special";
        body.Add<SphereCollider>().radius = 0.4f;
        return body;
    }

    // A coin of the spawner's kind (it draws its colour when it starts), far from the boxes.
    CoinBehaviour& TrackCoin() {
        SceneObject& copy = world.Clone(*coinTemplate);
        copy.SetWorldPosition({0, 500, 0});
        return *copy.Get<CoinBehaviour>();
    }

    // Renderers of a box, its own first.
    static std::vector<MeshRenderer*> RenderersOf(const CollectorBox& box) {
        return box.object().GetAllInChildren<MeshRenderer>(true);
    }

    TestServices services;
    World world;
    std::vector<MaterialPtr> coinMats;
    std::vector<MaterialPtr> boxMats;
    std::vector<MaterialPtr> boltMats;
    MaterialPtr obstacleMat = std::make_shared<Material>("obstacle");

    GameManager* gm = nullptr;
    FollowPath* carrier = nullptr;
    Spawner* spawner = nullptr;
    BoxSlider* slider = nullptr;
    CollectorBox* red = nullptr;
    CollectorBox* yellow = nullptr;
    CollectorBox* green = nullptr;
    SceneObject* coinTemplate = nullptr;

    // HUD and pages.
    ScoreManager* score = nullptr;
    ingameui* hud = nullptr;
    UiHandler* registry = nullptr;
    UiText* targ1Txt = nullptr;  // red
    UiText* targ2Txt = nullptr;  // yellow
    UiText* targ3Txt = nullptr;  // green
    UiImage* targ1 = nullptr;
    UiImage* targ2 = nullptr;
    UiImage* targ3 = nullptr;
    UiText* tokenText = nullptr;
    UiAnimation* tokenAnim = nullptr;
    UiText* levelInfo = nullptr;
    UiText* levelNum = nullptr;
    std::vector<SceneObject*> keys;
    SceneObject* hudPage = nullptr;
    SceneObject* settingsPage = nullptr;
    SceneObject* completePage = nullptr;
    SceneObject* failPage = nullptr;
    SceneObject* upgradePage = nullptr;
    SceneObject* chestPage = nullptr;
    SceneObject* unlockPage = nullptr;
    SceneObject* skipPage = nullptr;
    SceneObject* comingSoonPage = nullptr;
    SceneObject* endEffect = nullptr;
    std::vector<SceneObject*> helps;

    SoundRig sound;

private:
    CollectorBox& BuildBox(World& w, SceneObject& group, const char* name, int slot, float x) {
        SceneObject& box = w.Create(name, &group);
        box.SetLocalPosition({x, 0.55f, 0});
        box.Add<MeshRenderer>().SetMaterial(coinMats[slot]);
        auto& trigger = box.Add<BoxCollider>();
        trigger.size = {0.7f, 1.0f, 0.9f};
        w.Create("Body", &box).Add<MeshRenderer>().SetMaterial(boxMats[slot]);
        w.Create("Bolt", &box).Add<MeshRenderer>().SetMaterial(boltMats[slot]);
        SceneObject& point = w.Create("CollectingPoint", &box);
        point.SetLocalPosition({0, -0.05f, 0});
        auto& cb = box.Add<CollectorBox>();
        cb.collectingPoint = &point;
        if (setup_.hitEffects) cb._hitEffect = &w.Create("HitEffect", &box).Add<ParticleEffect>();
        return cb;
    }

    void Build(World& w) {
        // A reload builds everything afresh.
        helps.clear();
        keys.clear();
        CircleTrack(w, 200, 16);

        // The run controller first: the others read the level it sets up when they are made.
        SceneObject& gmObj = w.Create("GameManager");
        gm = &gmObj.Add<GameManager>();
        boxMats = Materials({"box_green", "box_red", "box_yellow"});
        boltMats = Materials({"bolt_green", "bolt_red", "bolt_yellow"});
        Dress(*gm, {.coinMats = coinMats, .boxMats = boxMats, .boltMats = boltMats});
        SameColourTables(*gm, {kGreen, kRed, kYellow, kBlue});
        gm->levels = setup_.levels;

        carrier = &Carrier(w);
        SceneObject& carrierObj = carrier->object();
        gm->_follower = carrier;
        gm->mainCam = &MainCamera(w, &carrierObj);
        endEffect = &w.Create("LevelEndEffect", &carrierObj);
        endEffect->SetActive(false);
        gm->endEffect = endEffect;

        SceneObject& group = w.Create("BoxGroup", &carrierObj);
        group.SetLocalPosition({0, -0.5f, 1.8f});
        slider = &group.Add<BoxSlider>();
        slider->gManager = gm;
        red = &BuildBox(w, group, "RedBox", kRedSlot, -1.3f);
        yellow = &BuildBox(w, group, "YellowBox", kYellowSlot, 0);
        green = &BuildBox(w, group, "GreenBox", kGreenSlot, 1.3f);
        slider->red = red;
        slider->yellow = yellow;
        slider->green = green;

        coinTemplate = &CoinTemplate(w, {.body = "CoinBody",
                                         .skin = "Skin",
                                         .tagBody = true,
                                         .material = coinMats[0],
                                         .radius = 0.28f});

        spawner = &SpawnerOf(w, *coinTemplate);
        spawner->_gManager = gm;
        gm->_spawner = spawner;

        // Pages: all shown as the scene author left them; the registry hides what it owns.
        settingsPage = &Page(w, "SettingsPage", true);
        completePage = &Page(w, "LevelCompletePage", true);
        failPage = &Page(w, "LevelFailPage", true);
        upgradePage = &Page(w, "UpgradePage", true);
        chestPage = &Page(w, "ChestPage", true);
        unlockPage = &Page(w, "UpgradeUnlockPage", true);
        skipPage = &Page(w, "SkipPage", true);
        comingSoonPage = &Page(w, "ComingSoonPage", false);
        gm->endPanel = failPage;
        gm->lcompletePanel = completePage;
        gm->startPanel = &Page(w, "StartPage", true);
        for (int i = 0; i < 2; ++i) helps.push_back(&Page(w, i ? "Help2" : "Help1", false));
        gm->helps = {helps[0], helps[1]};

        hudPage = &Page(w, "HUD", true);
        gm->ingamePanel = hudPage;
        gm->scoreText = &Label(w, "ScoreText", hudPage, "0");
        gm->highScoreText = &Label(w, "HighScoreText", hudPage);
        gm->endScoreText = &Label(w, "EndScoreText", failPage);
        gm->endHighScoreText = &Label(w, "EndHighScoreText", failPage);
        if (setup_.hud) BuildHud(w);

        if (setup_.sound) sound = SoundRig::Build(w);
    }

    void BuildHud(World& w) {
        score = &hudPage->Add<ScoreManager>();
        score->scoreText = gm->scoreText;
        targ1Txt = &Label(w, "RedTarget", hudPage);
        targ2Txt = &Label(w, "YellowTarget", hudPage);
        targ3Txt = &Label(w, "GreenTarget", hudPage);
        score->targ1Txt = targ1Txt;
        score->targ2Txt = targ2Txt;
        score->targ3Txt = targ3Txt;
        targ1 = &w.Create("RedIcon", hudPage).Add<UiImage>();
        targ2 = &w.Create("YellowIcon", hudPage).Add<UiImage>();
        targ3 = &w.Create("GreenIcon", hudPage).Add<UiImage>();
        score->targ1 = targ1;
        score->targ2 = targ2;
        score->targ3 = targ3;
        tokenText = &Label(w, "TokenText", hudPage);
        tokenAnim = &tokenText->object().Add<UiAnimation>();
        tokenAnim->AddClip("pop", 0.3f);
        tokenAnim->defaultClip = "pop";
        score->tokenText = tokenText;
        levelInfo = &Label(w, "LevelInfo", hudPage);
        score->levelInfoTxt = levelInfo;

        hud = &hudPage->Add<ingameui>();
        levelNum = &Label(w, "LevelNumber", hudPage);
        hud->Levelnum = levelNum;
        keys = KeyIcons(w, *hud, *hudPage);

        SceneObject& canvas = w.Create("Canvas");
        registry = &canvas.Add<UiHandler>();
        AssignPages(*registry, {.settings = settingsPage,
                                .complete = completePage,
                                .fail = failPage,
                                .hud = hudPage,
                                .upgrade = upgradePage,
                                .chest = chestPage,
                                .unlock = unlockPage,
                                .skip = skipPage,
                                .comingSoon = comingSoonPage});
        registry->RewardCoins = 5;
        registry->starsCollected = 1;
    }

    CollectionSetup setup_;
};

}  // namespace fc::test
