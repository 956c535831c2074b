// The caught-coin counters against the level's targets, the level label, the tokens, and the
// twice-a-second completion check.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class GameManager;
class UiAnimation;
class UiImage;
class UiText;

// What every ScoreManager shares, for the whole run of the app.
struct ScoreManagerState {
    int targetReds = 0;
    int targetGreens = 0;
    int targetYellows = 0;
    Ref<GameManager> _gameManager;
};

class ScoreManager final : public Component {
    FC_COMPONENT(ScoreManager)
public:
    Ref<UiText> scoreText;
    Ref<UiText> tokenText;
    Ref<UiText> bonusScoreText;
    Ref<UiText> bonusScoreText2;
    Ref<UiText> levelInfoTxt;
    Ref<UiText> targ1Txt;  // red
    Ref<UiText> targ2Txt;  // yellow
    Ref<UiText> targ3Txt;  // green
    Ref<UiImage> targ1;
    Ref<UiImage> targ2;
    Ref<UiImage> targ3;
    int score = 0;

    // The process-wide state (ScoreManagerState), one struct: survives scene reloads, assigned back
    // to its initial values on a fresh launch.
    static inline ScoreManagerState state;
    static inline int& targetReds = state.targetReds;
    static inline int& targetGreens = state.targetGreens;
    static inline int& targetYellows = state.targetYellows;
    static inline Ref<GameManager>& _gameManager = state._gameManager;

    void OnCreated() override;
    void OnSceneStart() override;
    void DefaultTargetScores();
    void SetTexts();
    void SetTargetColors();
    static void ClampScores();
    void IncrementToken(int countOfToken);
    void IncrementToken() { IncrementToken(1); }
    void DecrementToken(int decreaseValue);
    const MethodTable& Methods() const override;

private:
    Ref<UiAnimation> scoreTextAnim;
    Ref<UiAnimation> tokenTextAnim;
    Ref<UiAnimation> bonusScoreTextAnim;
    Ref<UiAnimation> bonusScoreTextAnim2;
};

}  // namespace fc
