// A small game scene for the run controller: a closed track, the sound manager and the older
// sound component with named clips, a camera, the pages (start, HUD with the score display and
// three key icons, level failed, level complete, skip, coming soon, two help pages), the page
// registry, the carrier, the spawner with minimal templates, and the run controller with a
// three-level table whose levels differ in every field the level set-up copies.
//
// The scene is rebuilt on every reload from the same recipe, so the parts below always name the
// current scene's objects. Materials outlive the reloads, as assets do. Every test starts from a
// fresh launch with an empty store (the world's services) and seeded draws.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "collection/score_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/path/path_object.h"
#include "platform/render/renderers.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "run/game_enums.h"
#include "run/game_manager.h"
#include "screens/ui_handler.h"
#include "tests/game/test_services.h"
#include "track/coin_behaviour.h"
#include "track/follow_path.h"
#include "track/spawner.h"

namespace fc::test {

inline constexpr float kRunFrame = 1.0f / 60.0f;

// A text label that reports each time it is shown or hidden (the run controller shows and hides
// its score label at known points of the start-up).
class ProbeLabel final : public UiText {
    FC_COMPONENT(ProbeLabel)
public:
    std::function<void(bool shown)> onChange;
    void OnShown() override {
        if (onChange) onChange(true);
    }
    void OnHidden() override {
        if (onChange) onChange(false);
    }
};

// Colour-table entries that tell table and index apart: table t (1 main, 2 glow, 3 box,
// 4 bolt), entry i.
inline Color TableColour(int table, int entry) {
    return Color{0.1f * static_cast<float>(table), 0.1f * static_cast<float>(entry), 0.5f, 1};
}
inline constexpr int kMainTable = 1, kGlowTable = 2, kBoxTable = 3, kBoltTable = 4;
inline constexpr int kColourEntries = 4;

// Three levels that differ in every field the set-up copies.
inline std::vector<LevelData> ThreeLevels() {
    LevelData a;
    a.reds = 2;
    a.greens = 3;
    a.yellows = 1;
    a.obstacleFreq = 0;
    a.specialFreq = 0;
    a.columnProbability = 40;
    a.bufferSpace = 12;
    a.moveSpeed = 18;
    a.fogColor = {0.2f, 0.3f, 0.4f, 1};
    a.enivObjects = {0.5f, 0.6f, 0.7f, 1};
    a.colorIndexes = {0, 1, 2};
    a.zigzagLevel = false;

    LevelData b;
    b.reds = 4;
    b.greens = 1;
    b.yellows = 2;
    b.obstacleFreq = 2;
    b.specialFreq = 3;
    b.columnProbability = 70;
    b.bufferSpace = 9;
    b.moveSpeed = 24;
    b.fogColor = {0.9f, 0.8f, 0.1f, 1};
    b.enivObjects = {0.1f, 0.2f, 0.3f, 1};
    b.colorIndexes = {2, 3, 0};
    b.zigzagLevel = true;

    LevelData c;
    c.reds = 1;
    c.greens = 2;
    c.yellows = 3;
    c.obstacleFreq = 1;
    c.specialFreq = 5;
    c.columnProbability = 100;
    c.bufferSpace = 15;
    c.moveSpeed = 30;
    c.fogColor = {0.6f, 0.1f, 0.6f, 1};
    c.enivObjects = {0.9f, 0.9f, 0.2f, 1};
    c.colorIndexes = {3, 2, 1};
    c.zigzagLevel = false;
    return {a, b, c};
}

class RunScene {
public:
    // What one build of the scene made.
    struct Parts {
        GameManager* gm = nullptr;
        FollowPath* carrier = nullptr;
        Spawner* spawner = nullptr;
        ScoreManager* scores = nullptr;
        AudioManager* audio = nullptr;
        SoundManager* sounds = nullptr;
        UiHandler* pages = nullptr;
        ingameui* hud = nullptr;
        Camera* camera = nullptr;
        ProbeLabel* scoreText = nullptr;
        UiLabel* highScoreText = nullptr;
        UiLabel* endScoreText = nullptr;
        UiLabel* endHighScoreText = nullptr;
        SceneObject* startPanel = nullptr;
        SceneObject* hudPage = nullptr;
        SceneObject* failPage = nullptr;
        SceneObject* completePage = nullptr;
        SceneObject* skipPage = nullptr;
        SceneObject* comingSoonPage = nullptr;
        SceneObject* endEffect = nullptr;
        std::vector<SceneObject*> helps;
        std::vector<SceneObject*> keyIcons;
    };

    // Where the key icons rest on the HUD, and their own scale.
    static Vec3 KeyRest(int k) { return {100.0f + 60.0f * static_cast<float>(k), 40, 0}; }
    static constexpr Vec3 kKeyScale{0.8f, 0.8f, 0.8f};

    RunScene() {
        world.SetServices(services);
        FreshLaunch();
        SeedRandom(11);
        levels = ThreeLevels();
        for (const char* name : {"coinGreen", "coinRed", "coinYellow"})
            coinMats.push_back(std::make_shared<Material>(name));
        for (const char* name : {"boxGreen", "boxRed", "boxYellow"})
            boxMats.push_back(std::make_shared<Material>(name));
        for (const char* name : {"boltGreen", "boltRed", "boltYellow"})
            boltMats.push_back(std::make_shared<Material>(name));
        for (const char* name : {"fishGreen", "fishRed", "fishYellow"})
            coinMeshes.push_back(std::make_shared<Mesh>(name));
        roadMat = std::make_shared<Material>("road");
        enviMat = std::make_shared<Material>("envi");
        for (const char* name : {"bg", "failMusic", "completeMusic", "click", "jingle", "death"})
            clips[name] = AudioClip::Make(name, 1, AudioMixer::kDefaultSampleRate,
                                          std::vector<float>(AudioMixer::kDefaultSampleRate, 0.1f));
    }
    ~RunScene() {
        onScoreLabel = nullptr;  // the test's own state goes before the scene does
        FreshLaunch();
    }
    RunScene(const RunScene&) = delete;
    RunScene& operator=(const RunScene&) = delete;

    // Builds the scene (the run controller's start-up runs here) without starting a frame.
    void Load() {
        world.RegisterScene(1, "Game", [this](World& w) { Build(w); });
        world.LoadSceneNow(1);
    }
    // Load, then the first frame: scene starts, the page registry registers itself.
    void Start() {
        Load();
        Tick();
    }

    void Tick() { world.Tick(kRunFrame); }
    // Frames worth `seconds` of wall time (game time too, unless the time scale says otherwise).
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kRunFrame));
        for (int i = 0; i < frames; ++i) world.Tick(kRunFrame);
    }

    GameManager& gm() const { return *parts.gm; }
    const LevelData& Level(int index) const { return levels[static_cast<size_t>(index)]; }

    // Reaches every colour target of the level being played.
    void ReachTargets() const {
        const LevelData& L = gm().CurrentLevel();
        ScoreManager::targetReds = L.reds;
        ScoreManager::targetGreens = L.greens;
        ScoreManager::targetYellows = L.yellows;
    }

    // Plays of `clip` the mixer has heard start.
    int Played(const std::string& clip) {
        int n = 0;
        for (const PlayEvent& e : world.Get<AudioMixer>().Events()) n += e.clip == clip;
        return n;
    }

    // Error lines written by the run controller.
    int ControllerErrors() const {
        int n = 0;
        for (const LogLine& line : logs.Lines())
            n += line.level == LogLevel::Error && line.text.rfind("GameManager:", 0) == 0;
        return n;
    }

    int StoredLevel() const { return Store().GetInt(kLevelsFinishedKey, 0); }
    bool HasStoredLevel() const { return Store().HasKey(kLevelsFinishedKey); }

    // Set before Load().
    std::vector<LevelData> levels;
    bool isTest = false;
    int testLevel = 0;
    int scoreAtStart = 0;
    std::function<void(bool shown)> onScoreLabel;  // the probe label's report

    // Assets shared by every build.
    std::vector<MaterialPtr> coinMats, boxMats, boltMats;
    std::vector<MeshPtr> coinMeshes;
    MaterialPtr roadMat, enviMat;
    std::map<std::string, ClipPtr> clips;

    TestServices services;  // a fresh store
    LogCapture logs;
    World world;
    Parts parts;
    int builds = 0;

private:
    static SceneObject& Page(World& w, const char* name, bool shown) {
        SceneObject& page = w.Create(name);
        page.SetActive(shown);
        return page;
    }

    AudioSource& Source(World& w, const char* name, SceneObject& parent) {
        return w.Create(name, &parent).Add<AudioSource>();
    }

    void Build(World& w) {
        ++builds;
        parts = {};

        SceneObject& pathObj = w.Create("Path");
        pathObj.tag = "Path";
        auto& track = pathObj.Add<TrackPathObject>();
        std::vector<Vec3> ring;
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 12.0f;
            ring.push_back({150.0f * std::cos(a), 0, 150.0f * std::sin(a)});
        }
        track.path = std::make_shared<TrackPath>(ring, true);

        // Sound: music on the first music source, the click and the jingle on effect source 3.
        SceneObject& soundObj = w.Create("SoundManager");
        auto& sounds = soundObj.Add<SoundManager>();
        sounds.MUSICSOURCE = {Ref<AudioSource>(&Source(w, "Music", soundObj))};
        sounds.SORUCE1 = &Source(w, "Effects1", soundObj);
        sounds.SOURCE2 = &Source(w, "Effects2", soundObj);
        sounds.SOURCE3 = &Source(w, "Effects3", soundObj);
        sounds.SOURCE4 = &Source(w, "Effects4", soundObj);
        sounds.bg_music_clip = {clips["bg"], clips["failMusic"], clips["completeMusic"]};
        sounds.source3clips = {clips["click"], clips["jingle"]};
        parts.sounds = &sounds;

        SceneObject& olderObj = w.Create("AudioManager");
        auto& audio = olderObj.Add<AudioManager>();
        AudioSource& death = Source(w, "Death", olderObj);
        death.SetClip(clips["death"]);
        audio.deathSound = &death;
        parts.audio = &audio;

        SceneObject& camObj = w.Create("Main Camera");
        camObj.tag = "MainCamera";
        parts.camera = &camObj.Add<Camera>();

        // Pages.
        parts.startPanel = &Page(w, "StartPage", true);
        parts.hudPage = &Page(w, "Hud", true);
        parts.failPage = &Page(w, "FailPage", false);
        parts.completePage = &Page(w, "CompletePage", false);
        parts.skipPage = &Page(w, "SkipPage", false);
        parts.comingSoonPage = &Page(w, "ComingSoonPage", false);
        parts.helps = {&Page(w, "Help1", false), &Page(w, "Help2", false)};
        SceneObject& settings = Page(w, "SettingsPage", false);

        parts.scoreText = &w.Create("Score", parts.hudPage).Add<ProbeLabel>();
        parts.scoreText->onChange = [this](bool shown) {
            if (onScoreLabel) onScoreLabel(shown);
        };
        parts.highScoreText = &w.Create("Best", parts.startPanel).Add<UiLabel>();
        parts.endScoreText = &w.Create("EndScore", parts.failPage).Add<UiLabel>();
        parts.endHighScoreText = &w.Create("EndBest", parts.failPage).Add<UiLabel>();

        // The HUD's own controls and key icons sit on a part of the HUD page, so a test can
        // take them away without the score display.
        SceneObject& controls = w.Create("HudControls", parts.hudPage);
        auto& hud = controls.Add<ingameui>();
        hud.Levelnum = &w.Create("LevelNumber", &controls).Add<UiLabel>();
        for (int k = 0; k < 3; ++k) {
            SceneObject& key = w.Create("Key", &controls);
            key.localPosition = KeyRest(k);
            key.localScale = kKeyScale;
            key.SetActive(false);
            hud.activeKeys.push_back(&key);
            parts.keyIcons.push_back(&key);
        }
        parts.hud = &hud;

        auto& scores = parts.hudPage->Add<ScoreManager>();
        scores.scoreText = parts.scoreText;
        scores.tokenText = &w.Create("Tokens", parts.hudPage).Add<UiLabel>();
        scores.levelInfoTxt = &w.Create("LevelInfo", parts.hudPage).Add<UiLabel>();
        scores.targ1Txt = &w.Create("Reds", parts.hudPage).Add<UiLabel>();
        scores.targ2Txt = &w.Create("Yellows", parts.hudPage).Add<UiLabel>();
        scores.targ3Txt = &w.Create("Greens", parts.hudPage).Add<UiLabel>();
        scores.targ1 = &w.Create("RedIcon", parts.hudPage).Add<UiImage>();
        scores.targ2 = &w.Create("YellowIcon", parts.hudPage).Add<UiImage>();
        scores.targ3 = &w.Create("GreenIcon", parts.hudPage).Add<UiImage>();
        scores.score = scoreAtStart;
        parts.scores = &scores;

        SceneObject& registryObj = w.Create("UiHandler");
        auto& registry = registryObj.Add<UiHandler>();
        registry.Settings_Page = &settings;
        registry.Lcomplete_Page = parts.completePage;
        registry.Lfail_Page = parts.failPage;
        registry.InagmeUI_Page = parts.hudPage;
        registry.LSkip_Page = parts.skipPage;
        registry.comingSoonPage = parts.comingSoonPage;
        parts.pages = &registry;

        // The carrier and the spawner with its templates.
        SceneObject& carrierObj = w.Create("Carrier");
        parts.carrier = &carrierObj.Add<FollowPath>();

        SceneObject& coin = w.CreateTemplate("Coin");
        coin.tag = "Coin";
        SceneObject& body = w.Create("body", &coin);
        body.Add<MeshRenderer>();
        SceneObject& skin = w.Create("skin", &body);
        skin.Add<MeshRenderer>();
        skin.Add<MeshFilter>();
        auto& coinBehaviour = coin.Add<CoinBehaviour>();
        coinBehaviour._coin = &body;
        coinBehaviour.coinSkin = &skin;
        SceneObject& obstacle = w.CreateTemplate("Obstacle");
        obstacle.tag = "Obstacle";
        w.Create("shape", &obstacle);
        SceneObject& special = w.CreateTemplate("Special");
        w.Create("pickup", &special);

        SceneObject& spawnerObj = w.Create("Spawner");
        auto& spawner = spawnerObj.Add<Spawner>();
        spawner.coins = {ObjRef(&coin)};
        spawner.obstacles = {ObjRef(&obstacle)};
        spawner.special = &special;
        spawner.timeBetweenObstacleSpawns = 0.3f;
        parts.spawner = &spawner;

        parts.endEffect = &Page(w, "EndEffect", false);

        // The run controller last: everything it reaches is there when its start-up runs.
        SceneObject& gmObj = w.Create("GameManager");
        auto& gm = gmObj.Add<GameManager>();
        gm.startPanel = parts.startPanel;
        gm.endPanel = parts.failPage;
        gm.lcompletePanel = parts.completePage;
        gm.ingamePanel = parts.hudPage;
        gm.mainCam = parts.camera;
        gm.scoreText = parts.scoreText;
        gm.highScoreText = parts.highScoreText;
        gm.endScoreText = parts.endScoreText;
        gm.endHighScoreText = parts.endHighScoreText;
        gm.coinMats = coinMats;
        gm.boxMats = boxMats;
        gm.boxBoltMats = boltMats;
        gm.coinMeshes = coinMeshes;
        gm.roadMat = roadMat;
        gm.enviObjsMat = enviMat;
        gm.endEffect = parts.endEffect;
        for (int i = 0; i < kColourEntries; ++i) {
            gm.colorsUsed.push_back(TableColour(kMainTable, i));
            gm.colorsSecondry.push_back(TableColour(kGlowTable, i));
            gm.boxSecondary.push_back(TableColour(kBoxTable, i));
            gm.boxBoltColors.push_back(TableColour(kBoltTable, i));
        }
        gm.helps = {ObjRef(parts.helps[0]), ObjRef(parts.helps[1])};
        gm.IsTest = isTest;
        gm.testlevelnum = testLevel;
        gm.levels = levels;
        gm._follower = parts.carrier;
        gm._spawner = parts.spawner;
        spawner._gManager = &gm;
        parts.gm = &gm;
    }
};

}  // namespace fc::test
