// The run controller: one per game scene. Its start-up, run at creation, reads the saved level,
// applies the level's record to the carrier, the spawner, the coin groups, the road, the fog
// and the colour materials, and starts the run at once. It also owns the level flow
// (completion, failure, restart, next, skip, start over) and the first-play help.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "run/game_enums.h"
#include "run/level_data.h"

namespace fc {

class Camera;
class FollowPath;
class Spawner;
class UiButton;
class UiText;

class GameManager;

// What every GameManager shares, for the whole run of the app.
struct GameManagerState {
    Ref<GameManager> Instance;
    int level = 0;
    bool boosterOn = false;
    bool gamePaused = false;
    // The first level has been completed since the app started: its help is not shown again.
    bool firstLevelCompleted = false;
};

class GameManager final : public Component {
    FC_COMPONENT(GameManager)
public:
    // Set in the scene.
    ObjRef startPanel;
    ObjRef endPanel;        // level failed
    ObjRef lcompletePanel;  // level complete
    ObjRef ingamePanel;     // the HUD
    Ref<Camera> mainCam;
    Ref<UiText> scoreText;
    Ref<UiText> highScoreText;
    Ref<UiText> endScoreText;
    Ref<UiText> endHighScoreText;
    bool gameIsOver = true;                // true while no run is in progress
    std::vector<MaterialPtr> coinMats;     // per colour slot
    std::vector<MaterialPtr> boxMats;      // per colour slot
    std::vector<MaterialPtr> boxBoltMats;  // per colour slot
    std::vector<MeshPtr> coinMeshes;       // per colour slot
    MaterialPtr roadMat;
    MaterialPtr enviObjsMat;
    ObjRef endEffect;
    std::vector<Color> colorsUsed;      // main colour table
    std::vector<Color> colorsSecondry;  // glow colour table
    std::vector<Color> boxSecondary;    // box colour table
    std::vector<Color> boxBoltColors;   // box-bolt colour table
    std::vector<ObjRef> helps;          // the two first-play help pages
    bool IsTest = false;
    int testlevelnum = 0;
    std::vector<LevelData> levels;  // the level table, in play order
    Ref<FollowPath> _follower;
    Ref<Spawner> _spawner;
    // The buttons that change the level (next, retry, skip): they take no tap while a level
    // change is under way.
    std::vector<Ref<UiButton>> levelButtons;

    // The process-wide state (GameManagerState), one struct: survives scene reloads, assigned back
    // to its initial values on a fresh launch.
    static inline GameManagerState state;
    static inline Ref<GameManager>& Instance = state.Instance;
    static inline int& level = state.level;
    static inline bool& boosterOn = state.boosterOn;
    static inline bool& gamePaused = state.gamePaused;
    static inline bool& firstLevelCompleted = state.firstLevelCompleted;
    static constexpr int boostColor = 2;
    static constexpr IntKey levelsStorageKey = kLevelsFinishedKey;

    // The start-up.
    void OnCreated() override;

    void Initialize();
    void HighScoreCheck();
    void StartButton();
    void StartPanelActivation() { StartButton(); }
    void AudioCheck() {}
    void SetFollowSpeed(float val);

    // Level flow.
    void CheckLevelComplete();
    void ShowLevelComplete();
    void EndPanelActivation();
    void RestartButton();
    void NextLevel();
    void SkipLevel();
    void ResetGame();
    void AudioButton();
    void callratepopup();

    // First-play help.
    void HelpSlider();
    void FinishHelp();
    // Lets the game go when the help holds it (a level change, or a page opened over the run).
    void EndHelpHold();

    // A page over the run (the fish shop, a video) holds it as the settings page does: nothing
    // moves, fails or completes behind it. Holds nest; when the last one is given back the run
    // goes on, unless it ended or a level change began in the meantime.
    void HoldRun();
    void ReleaseRun();
    bool RunHeld() const { return runHolds > 0; }
    // The run goes on: the carrier, the slider and the checks, and the coins start coming again
    // where their chain ended while the run stood.
    void ResumeRun();

    const MethodTable& Methods() const override;
    const LevelData& CurrentLevel() const;
    int TimeSinceStart() const { return timeSinceStart; }
    // A next level or a skip has begun and the reload has not come yet.
    bool LevelChangeUnderWay() const { return levelChangeUnderWay; }

private:
    int timeSinceStart = 0;
    // A next level or a skip has stored its step and waits for the reload; a second request
    // before the reload would step over a level.
    bool levelChangeUnderWay = false;
    int runHolds = 0;
    // The run was going when the first hold came and has not ended since.
    bool resumeAfterHold = false;
    void SetDefaultValues();
    void PaintColourSlot(size_t slot, const LevelData& L);
    void ShowComingSoon();
    TimedSequence Show();
    TimedSequence reloadScene();
    void HelpCheck();
    void RepeatCheckForSlider();
    void BeginLevelChange();
};

}  // namespace fc
