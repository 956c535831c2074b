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
#include "tests/game/scene_kit.h"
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
    return {
        {.reds = 2,
         .greens = 3,
         .yellows = 1,
         .obstacleFreq = 0,
         .specialFreq = 0,
         .columnProbability = 40,
         .bufferSpace = 12,
         .moveSpeed = 18,
         .fogColor = {0.2f, 0.3f, 0.4f, 1},
         .enivObjects = {0.5f, 0.6f, 0.7f, 1},
         .colorIndexes = {0, 1, 2},
         .zigzagLevel = false},
        {.reds = 4,
         .greens = 1,
         .yellows = 2,
         .obstacleFreq = 2,
         .specialFreq = 3,
         .columnProbability = 70,
         .bufferSpace = 9,
         .moveSpeed = 24,
         .fogColor = {0.9f, 0.8f, 0.1f, 1},
         .enivObjects = {0.1f, 0.2f, 0.3f, 1},
         .colorIndexes = {2, 3, 0},
         .zigzagLevel = true},
        {.reds = 1,
         .greens = 2,
         .yellows = 3,
         .obstacleFreq = 1,
         .specialFreq = 5,
         .columnProbability = 100,
         .bufferSpace = 15,
         .moveSpeed = 30,
         .fogColor = {0.6f, 0.1f, 0.6f, 1},
         .enivObjects = {0.9f, 0.9f, 0.2f, 1},
         .colorIndexes = {3, 2, 1},
         .zigzagLevel = false},
    };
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
        FreshStart(world, services, 11);
        levels = ThreeLevels();
        coinMats = Materials({"coinGreen", "coinRed", "coinYellow"});
        boxMats = Materials({"boxGreen", "boxRed", "boxYellow"});
        boltMats = Materials({"boltGreen", "boltRed", "boltYellow"});
        coinMeshes = FishMeshes();
        roadMat = std::make_shared<Material>("road");
        enviMat = std::make_shared<Material>("envi");
        for (const char* name : {"bg", "failMusic", "completeMusic", "click", "jingle", "death"})
            clips[name] = TestClip(name);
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
    void Build(World& w) {
        ++builds;
        parts = {};

        CircleTrack(w, 150, 12);

        // Sound: music on the first music source, the click and the jingle on effect source 3.
        auto& sounds = *SoundManagerWithSources(w).manager;
        sounds.bg_music_clip = {clips["bg"], clips["failMusic"], clips["completeMusic"]};
        sounds.source3clips = {clips["click"], clips["jingle"]};
        parts.sounds = &sounds;

        SceneObject& olderObj = w.Create("AudioManager");
        auto& audio = olderObj.Add<AudioManager>();
        audio.deathSound = &Source(w, "Death", olderObj, clips["death"]);
        parts.audio = &audio;

        parts.camera = &MainCamera(w, nullptr, /*tagged=*/true);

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
        parts.keyIcons = KeyIcons(w, hud, controls);
        int k = 0;
        for (SceneObject* key : parts.keyIcons) {
            key->SetLocalPosition(KeyRest(k++));
            key->SetLocalScale(kKeyScale);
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
        AssignPages(registry, {.settings = &settings,
                               .complete = parts.completePage,
                               .fail = parts.failPage,
                               .hud = parts.hudPage,
                               .skip = parts.skipPage,
                               .comingSoon = parts.comingSoonPage});
        parts.pages = &registry;

        // The carrier and the spawner with its templates.
        parts.carrier = &Carrier(w);

        SceneObject& coin = CoinTemplate(w);
        SceneObject& obstacle =
            PieceTemplate(w, {.name = "Obstacle", .child = "shape", .tag = "Obstacle"});
        SceneObject& special = PieceTemplate(w, {.name = "Special", .child = "pickup"});

        auto& spawner = SpawnerOf(w, coin, &obstacle, &special);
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
        Dress(gm, {.coinMats = coinMats,
                   .boxMats = boxMats,
                   .boltMats = boltMats,
                   .coinMeshes = coinMeshes,
                   .roadMat = roadMat,
                   .enviMat = enviMat});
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
