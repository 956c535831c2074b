/*
 * Keeps the counter labels, their icon tints and the stored token count in step with the run
 * controller's current level record. The counters are static and outlive a scene reload, so the
 * scene start finds the controller, zeroes them and then starts a repeating call to SetTexts. That
 * call redraws the counts and also asks the controller whether the level is complete, so the check
 * depends on the timer. Tokens are read from the key-value store when needed, not held in a
 * member.
 */
#include "collection/score_manager.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_animation.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"

namespace fc {

// Assigns into the existing struct because the static references in the class are bound to its
// fields.
FC_ON_FRESH_LAUNCH([] { ScoreManager::state = {}; });

namespace {

constexpr float kFirstTick = 1.0f;
constexpr float kTickPeriod = 0.5f;

// The controller the manager found at its start, else the scene's (scene_lookup.h).
GameManager* Controller() {
    // The fallback serves calls made before OnSceneStart has stored a controller.
    if (GameManager* gm = ScoreManager::_gameManager.get()) return gm;
    World* world = World::Current();
    return world ? RunController(*world) : nullptr;
}

// The level being played, or nullptr when the run controller has no record for it.
const LevelData* CurrentLevel() {
    const GameManager* gm = Controller();
    // The sign is tested before the cast, since -1 would become a huge size_t. With 10 levels,
    // index 10 yields nullptr.
    if (!gm || GameManager::level < 0 ||
        static_cast<size_t>(GameManager::level) >= gm->levels.size())
        return nullptr;
    return &gm->levels[static_cast<size_t>(GameManager::level)];
}

void SetLabel(const Ref<UiText>& label, const std::string& text) {
    if (UiText* t = label.get()) t->text = text;
}

Ref<UiAnimation> AnimationOf(const Ref<UiText>& label) {
    if (UiText* t = label.get()) return t->object().Get<UiAnimation>();
    return nullptr;
}

// Two lookups: the slot picks a colour index from the level, and that index picks the colour. If
// slot 1 holds 4, the icon gets colorsUsed[4]. An index out of range leaves the icon as it was.
void Tint(const Ref<UiImage>& icon, const GameManager& gm, const LevelData& lvl, size_t slot) {
    UiImage* image = icon.get();
    if (!image || slot >= lvl.colorIndexes.size()) return;
    const int c = lvl.colorIndexes[slot];
    if (c < 0 || static_cast<size_t>(c) >= gm.colorsUsed.size()) return;
    image->color = gm.colorsUsed[static_cast<size_t>(c)];
}

int StoredTokens() {
    return Store().GetInt(kTokenKey, 0);
}

}  // namespace

// The repeating call finds SetTexts by this string, so a rename must change both places. The cast
// selects the int overload of IncrementToken, whose bare name is ambiguous.
const MethodTable& ScoreManager::Methods() const {
    static const MethodTable table =
        MethodTable::For<ScoreManager>()
            .Add("SetTexts", &ScoreManager::SetTexts)
            .Add("DefaultTargetScores", &ScoreManager::DefaultTargetScores)
            .Add("SetTargetColors", &ScoreManager::SetTargetColors)
            .Add("IncrementToken",
                 static_cast<void (ScoreManager::*)(int)>(&ScoreManager::IncrementToken))
            .Add("DecrementToken", &ScoreManager::DecrementToken);
    return table;
}

void ScoreManager::OnCreated() {
    SetLabel(tokenText, std::to_string(StoredTokens()));
    SetLabel(levelInfoTxt, "Level:?? " + std::to_string(GameManager::level + 1));
}

void ScoreManager::OnSceneStart() {
    scoreTextAnim = AnimationOf(scoreText);
    tokenTextAnim = AnimationOf(tokenText);
    bonusScoreTextAnim = AnimationOf(bonusScoreText);
    bonusScoreTextAnim2 = AnimationOf(bonusScoreText2);
    _gameManager = RunController(world());
    // Needs the controller stored just before, as the targets and tints come from its level
    // record.
    DefaultTargetScores();
    ScheduleRepeating("SetTexts", kFirstTick, kTickPeriod);
}

void ScoreManager::DefaultTargetScores() {
    targetReds = 0;
    targetGreens = 0;
    targetYellows = 0;
    SetTexts();
    SetTargetColors();
}

void ScoreManager::SetTexts() {
    if (const LevelData* lvl = CurrentLevel()) {
        SetLabel(targ1Txt, Cat(targetReds, "/", lvl->reds));
        SetLabel(targ3Txt, Cat(targetGreens, "/", lvl->greens));
        SetLabel(targ2Txt, Cat(targetYellows, "/", lvl->yellows));
    }
    if (GameManager* gm = Controller()) gm->CheckLevelComplete();
}

void ScoreManager::SetTargetColors() {
    const GameManager* gm = Controller();
    const LevelData* lvl = CurrentLevel();
    if (!gm || !lvl) return;
    // Icons run red, yellow, green while colour slots run green, red, yellow, hence slots 1, 2, 0.
    Tint(targ1, *gm, *lvl, 1);
    Tint(targ2, *gm, *lvl, 2);
    Tint(targ3, *gm, *lvl, 0);
}

// Limits each counter to 0 up to its target: with a target of 5, a count of 7 becomes 5 and -1
// becomes 0. A negative target counts as 0.
void ScoreManager::ClampScores() {
    const LevelData* lvl = CurrentLevel();
    // Without a level record the targets are unknown; the counters still never go below 0.
    auto within = [lvl](int count, int LevelData::*target) {
        count = std::max(count, 0);
        return lvl ? std::min(count, std::max(lvl->*target, 0)) : count;
    };
    targetReds = within(targetReds, &LevelData::reds);
    targetGreens = within(targetGreens, &LevelData::greens);
    targetYellows = within(targetYellows, &LevelData::yellows);
}

// Does nothing once the game is over; with no controller at all the tokens are still added.
void ScoreManager::IncrementToken(int countOfToken) {
    if (const GameManager* gm = Controller(); gm && gm->gameIsOver) return;
    Store().SetInt(kTokenKey, StoredTokens() + countOfToken);
    SetLabel(tokenText, std::to_string(StoredTokens()));
    if (UiAnimation* anim = tokenTextAnim.get()) anim->Play();
}

// Unlike IncrementToken, this also works after the game is over and plays no animation.
void ScoreManager::DecrementToken(int decreaseValue) {
    Store().SetInt(kTokenKey, StoredTokens() - decreaseValue);
    SetLabel(tokenText, std::to_string(StoredTokens()));
}

}  // namespace fc
