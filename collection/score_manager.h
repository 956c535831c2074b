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

    static inline int targetReds = 0;
    static inline int targetGreens = 0;
    static inline int targetYellows = 0;
    static inline Ref<GameManager> _gameManager;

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
