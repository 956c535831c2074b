#include "run/game_manager.h"

#include <cstdio>
#include <optional>

#include "audio/sound_manager.h"
#include "collection/score_manager.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "run/level_table.h"
#include "screens/levelcomplete_ui.h"
#include "screens/rate_pop_handler.h"
#include "screens/ui_handler.h"
#include "track/coin_behaviour.h"
#include "track/follow_path.h"
#include "track/spawner.h"

namespace fc {
namespace {

FC_ON_FRESH_LAUNCH([] { GameManager::state = {}; });

// The road texture repeats once across the road and 2000 times along it.
constexpr Vec2 kRoadTiling{1, 2000};

// The first coin group of every level: 5 coins in the middle column.
constexpr int kFirstGroupCoins = 5;
constexpr int kMiddleColumn = 1;

// Sound slots of the sound manager.
constexpr int kCompleteJingle = 1;  // effect source 3
constexpr int kFailMusic = 1;
constexpr int kCompleteMusic = 2;

// The completion sequence: the level-complete page comes 2 seconds after the completion, and
// 2 seconds later still when a key icon flies in.
constexpr float kCompletePageDelay = 2.0f;
constexpr float kKeyFlyTime = 1.0f;
constexpr float kKeyHold = 2.0f;
constexpr float kKeyStartScale = 3.0f;
constexpr Vec3 kKeyStartPosition{-250, -800, 0};
constexpr float kRatePopupDelay = 1.0f;

constexpr float kSkipReloadDelay = 2.0f;

// The first-play help holds the game after this many counted seconds.
constexpr int kHelpAfterSeconds = 3;

// Which key icon flies in for a completion count, or -1: the 3rd, 6th and 9th completion of a
// chest cycle (the count is read before the level-complete page adds this completion).
int KeyIconFor(int completionsForKeys) {
    switch (completionsForKeys) {
        case 2:
            return 0;
        case 5:
            return 1;
        case 8:
            return 2;
        default:
            return -1;
    }
}

// Shows or hides a page (or any object) set in the scene.
void SetShown(const ObjRef& ref, bool shown, const char* what) {
    if (SceneObject* obj = ref.get())
        obj->SetActive(shown);
    else
        log::Error(Cat("GameManager: ", what, " is not set"));
}

void SetLabelShown(const Ref<UiText>& label, bool shown, const char* what) {
    if (UiText* text = label.get())
        text->SetEnabled(shown);
    else
        log::Error(Cat("GameManager: ", what, " is not set"));
}

void SetLabelText(const Ref<UiText>& label, const std::string& text, const char* what) {
    if (UiText* t = label.get())
        t->text = text;
    else
        log::Error(Cat("GameManager: ", what, " is not set"));
}

// The scene holds one of each of the components the run controller looks up by type. They are
// found on hidden objects too: the score display sits on the HUD, which the fail page hides
// before the best-score check reads the score.
constexpr bool kIncludeHidden = true;

AudioManager* SceneAudio(const World& world, const char* skipped) {
    AudioManager* audio = world.FindFirst<AudioManager>(kIncludeHidden);
    if (!audio) log::Error(Cat("GameManager: no AudioManager in the scene; ", skipped));
    return audio;
}

void PlayClick(const World& world) {
    if (AudioManager* audio = SceneAudio(world, "no button click")) audio->ButtonClickSound();
}

SoundManager* Sounds(const char* skipped) {
    SoundManager* sounds = SoundManager::obj.get();
    if (!sounds) log::Error(Cat("GameManager: no sound manager; ", skipped));
    return sounds;
}

void ReloadGameScene(World& world) {
    world.LoadScene(world.ActiveScene());
}

void ShowHelpPage(const std::vector<ObjRef>& helps, size_t page, bool shown) {
    if (page < helps.size() && helps[page])
        helps[page]->SetActive(shown);
    else
        log::Error(Cat("GameManager: help page ", page, " is not set"));
}

// The saved level index as the level flow steps it. A negative one (a damaged store) reads as
// the first level, so the next change stores 1 rather than replaying the first level.
int LevelsFinished(const KeyValueStore& store) {
    const int stored = store.GetInt(GameManager::levelsStorageKey, 0);
    if (stored >= 0) return stored;
    log::Error(Cat("GameManager: the saved level index ", stored, " reads as 0"));
    return 0;
}

template <class T>
T* FindOrLog(const World& world, const char* what) {
    T* found = world.FindFirst<T>(kIncludeHidden);
    if (!found) log::Error(Cat("GameManager: no ", what, " in the scene"));
    return found;
}

}  // namespace

const MethodTable& GameManager::Methods() const {
    static const MethodTable table =
        MethodTable::For<GameManager>()
            .Add("Initialize", &GameManager::Initialize)
            .Add("HighScoreCheck", &GameManager::HighScoreCheck)
            .Add("StartButton", &GameManager::StartButton)
            .Add("StartPanelActivation", &GameManager::StartPanelActivation)
            .Add("AudioCheck", &GameManager::AudioCheck)
            .Add("CheckLevelComplete", &GameManager::CheckLevelComplete)
            .Add("ShowLevelComplete", &GameManager::ShowLevelComplete)
            .Add("EndPanelActivation", &GameManager::EndPanelActivation)
            .Add("RestartButton", &GameManager::RestartButton)
            .Add("NextLevel", &GameManager::NextLevel)
            .Add("SkipLevel", &GameManager::SkipLevel)
            .Add("ResetGame", &GameManager::ResetGame)
            .Add("AudioButton", &GameManager::AudioButton)
            .Add("callratepopup", &GameManager::callratepopup)
            .Add("HelpSlider", &GameManager::HelpSlider)
            .Add("FinishHelp", &GameManager::FinishHelp)
            .Add("RepeatCheckForSlider", &GameManager::RepeatCheckForSlider);
    return table;
}

const LevelData& GameManager::CurrentLevel() const {
    static const LevelData kNoLevel;
    if (levels.empty()) return kNoLevel;
    return levels[ClampLevelIndex(level, static_cast<int>(levels.size()))];
}

// --- Start-up and level set-up ------------------------------------------------------------

void GameManager::OnCreated() {
    Instance = this;
    level = Store().GetInt(levelsStorageKey, 0);
    if (IsTest) level = testlevelnum;

    // An index past the table (a release with fewer levels) plays the last level; the saved
    // progress itself is left as it is.
    const int count = static_cast<int>(levels.size());
    if (count == 0) {
        log::Error("GameManager: the level table is empty");
    } else if (const int playable = ClampLevelIndex(level, count); playable != level) {
        log::Error(Cat("GameManager: level index ", level, " is outside the level table (", count,
                       " levels); playing level index ", playable));
        level = playable;
    }

    Initialize();
    HighScoreCheck();
    SetDefaultValues();
    StartButton();
    HelpCheck();
}

void GameManager::Initialize() {
    SetLabelShown(scoreText, false, "scoreText");
    if (FollowPath* carrier = FindOrLog<FollowPath>(world(), "FollowPath")) {
        carrier->SetEnabled(false);
        if (!_follower) _follower = carrier;
    }
    if (Spawner* spawner = FindOrLog<Spawner>(world(), "Spawner")) {
        spawner->SetEnabled(false);
        if (!_spawner) _spawner = spawner;
    }
}

void GameManager::HighScoreCheck() {
    KeyValueStore& store = Store();
    if (ScoreManager* scores = FindOrLog<ScoreManager>(world(), "ScoreManager")) {
        if (store.GetInt(kHighScoreKey, 0) < scores->score)
            store.SetInt(kHighScoreKey, scores->score);
    }
    const std::string best = Cat("BEST ", store.GetInt(kHighScoreKey, 0));
    SetLabelText(highScoreText, best, "highScoreText");
    SetLabelText(endHighScoreText, best, "endHighScoreText");
}

void GameManager::SetDefaultValues() {
    boosterOn = false;
    if (levels.empty()) {
        log::Error("GameManager: no level to set up");
        return;
    }
    const LevelData& L = CurrentLevel();

    CoinBehaviour::spawnedSofar = 0;
    CoinBehaviour::indexx = kMiddleColumn;
    CoinBehaviour::totalTobeSpawned = kFirstGroupCoins;
    CoinBehaviour::columnProbability = L.columnProbability;

    if (FollowPath* carrier = _follower.get())
        carrier->movementSpeed = L.moveSpeed;
    else
        log::Error("GameManager: no carrier to set the speed of");

    if (Spawner* spawner = _spawner.get()) {
        spawner->bufferSpace = L.bufferSpace;
        spawner->obstacleFreq = static_cast<float>(L.obstacleFreq);
        spawner->specialFreq = static_cast<float>(L.specialFreq);
    } else {
        log::Error("GameManager: no spawner to set up");
    }

    if (roadMat) {
        roadMat->mainTextureScale = kRoadTiling;
        roadMat->Touch();
    } else {
        log::Error("GameManager: roadMat is not set");
    }

    world().Get<RenderSettings>().fogColor = L.fogColor;
    if (Camera* cam = mainCam.get())
        cam->backgroundColor = L.fogColor;
    else
        log::Error("GameManager: mainCam is not set");

    if (enviObjsMat) {
        enviObjsMat->color = L.enivObjects;
        enviObjsMat->Touch();
    } else {
        log::Error("GameManager: enviObjsMat is not set");
    }

    CoinBehaviour::isZigzag = L.zigzagLevel;

    for (size_t slot = 0; slot < coinMats.size(); ++slot) PaintColourSlot(slot, L);
}

// Paints colour slot `slot` with the colour-table entry the level picks for it. The materials
// are shared, so everything wearing them, coins made later included, shows the level's colours.
void GameManager::PaintColourSlot(size_t slot, const LevelData& L) {
    if (slot >= L.colorIndexes.size()) {
        log::Error(Cat("GameManager: the level has no colour index for slot ", slot));
        return;
    }
    const int c = L.colorIndexes[slot];
    const auto entry = static_cast<size_t>(c);
    if (c < 0 || entry >= colorsUsed.size() || entry >= colorsSecondry.size() ||
        entry >= boxSecondary.size() || entry >= boxBoltColors.size()) {
        log::Error(Cat("GameManager: colour index ", c, " of slot ", slot,
                       " is outside the colour tables"));
        return;
    }
    if (Material* coin = coinMats[slot].get()) {
        coin->color = colorsUsed[entry];
        coin->SetColor(kEmissionColor, colorsSecondry[entry]);
    } else {
        log::Error(Cat("GameManager: coinMats[", slot, "] is not set"));
    }
    if (Material* box = slot < boxMats.size() ? boxMats[slot].get() : nullptr) {
        box->color = boxSecondary[entry];
        box->Touch();
    } else {
        log::Error(Cat("GameManager: boxMats[", slot, "] is not set"));
    }
    if (Material* bolt = slot < boxBoltMats.size() ? boxBoltMats[slot].get() : nullptr) {
        bolt->color = boxBoltColors[entry];
        bolt->Touch();
    } else {
        log::Error(Cat("GameManager: boxBoltMats[", slot, "] is not set"));
    }
}

void GameManager::StartButton() {
    SetLabelShown(scoreText, true, "scoreText");
    SetShown(startPanel, false, "startPanel");
    SetShown(ingamePanel, true, "ingamePanel");
    PlayClick(world());
    if (FollowPath* carrier = FindOrLog<FollowPath>(world(), "FollowPath"))
        carrier->SetEnabled(true);
    if (Spawner* spawner = FindOrLog<Spawner>(world(), "Spawner")) spawner->SetEnabled(true);
    gameIsOver = false;
}

void GameManager::SetFollowSpeed(float val) {
    if (FollowPath* carrier = _follower.get())
        carrier->movementSpeed = val;
    else
        log::Error("GameManager: no carrier to set the speed of");
}

// --- Level flow ---------------------------------------------------------------------------

void GameManager::CheckLevelComplete() {
    if (levels.empty()) return;
    const LevelData& L = CurrentLevel();
    if (ScoreManager::targetReds >= L.reds && ScoreManager::targetGreens >= L.greens &&
        ScoreManager::targetYellows >= L.yellows && !gameIsOver)
        ShowLevelComplete();
}

void GameManager::ShowLevelComplete() {
    EndHelpHold();
    gameIsOver = true;
    resumeAfterHold = false;
    if (level == 0) firstLevelCompleted = true;
    SetShown(endEffect, true, "endEffect");
    StartSequence(Show());
}

TimedSequence GameManager::Show() {
    if (SoundManager* sounds = Sounds("no completion jingle"))
        sounds->PlaySource3Clip(kCompleteJingle, 0);
    co_await WaitForSeconds(kCompletePageDelay);

    const int completions = levelcompleteui::lvlCompleteForKeys;
    char line[40];
    std::snprintf(line, sizeof line, "lvlCompleteForKeys %d", completions);
    log::Info(line);
    if (const int key = KeyIconFor(completions); key >= 0) {
        ingameui* hud = world().FindFirst<ingameui>(kIncludeHidden);
        SceneObject* icon = nullptr;
        if (!hud)
            log::Error("GameManager: no ingameui in the scene; no key icon");
        else if (static_cast<size_t>(key) >= hud->activeKeys.size() ||
                 !(icon = hud->activeKeys[key].get()))
            log::Error(Cat("GameManager: the HUD has no key icon ", key));
        if (icon) {
            icon->SetActive(true);
            Tweens& tweens = world().Get<Tweens>();
            tweens.ScaleFrom(*icon, Vec3::One() * kKeyStartScale, kKeyFlyTime);
            tweens.LocalMoveFrom(*icon, kKeyStartPosition, kKeyFlyTime);
            co_await WaitForSeconds(kKeyHold);
        }
    }

    SetShown(startPanel, false, "startPanel");
    SetShown(ingamePanel, false, "ingamePanel");
    SetShown(lcompletePanel, true, "lcompletePanel");
    if (SoundManager* sounds = Sounds("no completion music"))
        sounds->PlayBgOf(kCompleteMusic, false, 0);
    Schedule("callratepopup", kRatePopupDelay);
}

void GameManager::EndPanelActivation() {
    gameIsOver = true;
    resumeAfterHold = false;
    if (AudioManager* audio = SceneAudio(world(), "no death sound")) audio->DeathSound();
    SetShown(startPanel, false, "startPanel");
    SetShown(endPanel, true, "endPanel");
    SetShown(ingamePanel, false, "ingamePanel");
    SetLabelShown(scoreText, false, "scoreText");
    if (UiText* score = scoreText.get()) SetLabelText(endScoreText, score->text, "endScoreText");
    HighScoreCheck();
    if (SoundManager* sounds = Sounds("no failure music")) sounds->PlayBgOf(kFailMusic, false, 0);
}

void GameManager::RestartButton() {
    PlayClick(world());
    GameManager* controller = world().FindFirst<GameManager>(kIncludeHidden);
    (controller ? controller : this)->gameIsOver = true;
    (controller ? controller : this)->resumeAfterHold = false;
    ReloadGameScene(world());
}

void GameManager::NextLevel() {
    if (levelChangeUnderWay) {
        log::Info("GameManager: a level change is already under way");
        return;
    }
    if (level >= static_cast<int>(levels.size()) - 1) {
        ShowComingSoon();
        return;
    }
    KeyValueStore& store = Store();
    const int finished = LevelsFinished(store);
    if (level >= finished) store.SetInt(levelsStorageKey, finished + 1);
    ++level;
    PlayClick(world());
    BeginLevelChange();
    ReloadGameScene(world());
}

void GameManager::SkipLevel() {
    if (levelChangeUnderWay) {
        log::Info("GameManager: a level change is already under way");
        return;
    }
    if (level >= static_cast<int>(levels.size()) - 1) {
        ShowComingSoon();
        return;
    }
    ++level;
    // Stored before the wait, so the skip counts even if the reload never comes.
    KeyValueStore& store = Store();
    store.SetInt(levelsStorageKey, LevelsFinished(store) + 1);
    PlayClick(world());
    if (UiHandler* pages = UiHandler::_instance.get())
        SetShown(pages->LSkip_Page, true, "LSkip_Page");
    else
        log::Error("GameManager: no page registry; no skip page");
    gameIsOver = true;
    BeginLevelChange();
    StartSequence(reloadScene());
}

void GameManager::BeginLevelChange() {
    levelChangeUnderWay = true;
    resumeAfterHold = false;
    EndHelpHold();
    // A group of their own locks the buttons: a page that settles in the meantime switches
    // their own flag back on, but not the group's. The reload brings fresh ones.
    for (const Ref<UiButton>& ref : levelButtons) {
        if (UiButton* button = ref.get()) {
            UiGroup* lock = button->object().Get<UiGroup>();
            if (!lock) lock = &button->object().Add<UiGroup>();
            lock->interactable = false;
        }
    }
}

TimedSequence GameManager::reloadScene() {
    co_await WaitForSeconds(kSkipReloadDelay);
    ReloadGameScene(world());
}

void GameManager::ShowComingSoon() {
    if (UiHandler* pages = UiHandler::_instance.get())
        SetShown(pages->comingSoonPage, true, "comingSoonPage");
    else
        log::Error("GameManager: no page registry; no coming-soon page");
}

void GameManager::HoldRun() {
    if (runHolds++ > 0) return;
    resumeAfterHold = !gameIsOver && !levelChangeUnderWay;
    gameIsOver = true;
}

void GameManager::ReleaseRun() {
    if (runHolds == 0) return;
    if (--runHolds > 0) return;
    if (!resumeAfterHold) return;
    resumeAfterHold = false;
    ResumeRun();
}

void GameManager::ResumeRun() {
    gameIsOver = false;
    if (Spawner* spawner = _spawner.get()) spawner->Resume();
}

void GameManager::ResetGame() {
    Store().SetInt(levelsStorageKey, 0);
    ReloadGameScene(world());
}

void GameManager::AudioButton() {
    PlayClick(world());
    KeyValueStore& store = Store();
    store.SetInt(kAudioKey, store.GetInt(kAudioKey, 0) == 0 ? 1 : 0);
}

void GameManager::callratepopup() {
    const std::string rated = Store().GetString(kIsRatedKey, "false");
    log::Error(Cat(level + 1, "Level Number", rated));
    const std::optional<int> offerLevel = RateOfferLevel();
    if (!offerLevel) {
        log::Error("GameManager: no ad manager; no rate popup");
        return;
    }
    if (level + 1 != *offerLevel || rated != "false") return;
    if (!OpenRatePopup()) log::Error("GameManager: no rate popup to open");
}

// --- First-play help ----------------------------------------------------------------------

void GameManager::HelpCheck() {
    // The help teaches the first level until it has been completed once (a retry from its
    // complete page plays it without the help).
    if (level != 0 || firstLevelCompleted) {
        // A hold carried into a level without the help could never be released (the help's
        // pages only answer on the first level): let the game run.
        if (gamePaused) {
            log::Error("GameManager: the help hold ends outside the first level");
            gamePaused = false;
            world().Time().timeScale = 1;
        }
        return;
    }
    ScheduleRepeating("RepeatCheckForSlider", 1, 1);
}

void GameManager::RepeatCheckForSlider() {
    if (gameIsOver) return;
    ++timeSinceStart;
    char line[40];  // once a second of play: no heap string
    std::snprintf(line, sizeof line, "timeSinceStart %d", timeSinceStart);
    log::Info(line);
    if (timeSinceStart < kHelpAfterSeconds) return;
    ShowHelpPage(helps, 0, true);
    timeSinceStart = 0;
    gamePaused = true;
    world().Time().timeScale = 0;
    CancelScheduled("RepeatCheckForSlider");
}

void GameManager::HelpSlider() {
    if (!gamePaused) return;
    ShowHelpPage(helps, 0, false);
    ShowHelpPage(helps, 1, true);
}

// The help's pages only answer while the run is on, so a hold left in place by a completion or
// a level change would freeze the game: the completion sequence and the skip's wait stand
// still, and nothing could release them.
void GameManager::EndHelpHold() {
    if (!gamePaused) return;
    log::Info("GameManager: the help hold ends with the level");
    for (size_t page = 0; page < helps.size(); ++page) ShowHelpPage(helps, page, false);
    gamePaused = false;
    world().Time().timeScale = 1;
}

void GameManager::FinishHelp() {
    ShowHelpPage(helps, 1, false);
    gamePaused = false;
    world().Time().timeScale = 1;
}

}  // namespace fc
