#include "screens/hud_hooks.h"

#include <utility>

#include "platform/core/process.h"
#include "screens/levelcomplete_ui.h"

namespace fc {

namespace {

RewardedVideoHook& Hook() {
    static RewardedVideoHook hook;
    return hook;
}

}  // namespace

// The HUD and the level-complete page share one counter: the page's own.
FC_ON_FRESH_LAUNCH([] {
    levelcompleteui::lvlCompleteForKeys = 0;
    levelcompleteui::lvlcompleteCount = 0;
});

int& LevelsCompletedForKeys() {
    return levelcompleteui::lvlCompleteForKeys;
}

bool ShowRewardedVideoIfPresent(int rewardCode) {
    const RewardedVideoHook& hook = Hook();
    return hook && hook(rewardCode);
}

RewardedVideoHook SetRewardedVideoHook(RewardedVideoHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

}  // namespace fc
