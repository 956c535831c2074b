#include "screens/hud_hooks.h"

#include <utility>

#include "platform/core/process.h"

namespace fc {

namespace {

int g_levelsCompletedForKeys = 0;

RewardedVideoHook& Hook() {
    static RewardedVideoHook hook;
    return hook;
}

}  // namespace

FC_ON_FRESH_LAUNCH([] { g_levelsCompletedForKeys = 0; });

int& LevelsCompletedForKeys() {
    return g_levelsCompletedForKeys;
}

bool ShowRewardedVideoIfPresent(int rewardCode) {
    const RewardedVideoHook& hook = Hook();
    return hook && hook(rewardCode);
}

RewardedVideoHook SetRewardedVideoHook(RewardedVideoHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

}  // namespace fc
