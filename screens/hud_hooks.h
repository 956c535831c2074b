// Where the HUD meets pages and services that sit outside it: the level-complete page's key
// counter, and the rewarded-video service that pays for a skip.
#pragma once

#include <functional>

namespace fc {

// Level completions since the last chest. The level-complete page adds one each time it is
// shown; the HUD sets it back to 0 once it has reached 9. Process-wide and never stored: it
// survives scene reloads and starts at 0 on every launch.
int& LevelsCompletedForKeys();

// Shows a rewarded video that pays reward code `rewardCode` once it is earned, if an ad service
// is present. False, doing nothing, when there is none: the caller then acts at once.
bool ShowRewardedVideoIfPresent(int rewardCode);

// The ad service's side: it installs the function that writes the reward code and shows the
// video, returning false when it cannot (no live ad manager). Returns the hook it replaces.
// This is wiring, not game state: a fresh launch leaves it installed.
using RewardedVideoHook = std::function<bool(int rewardCode)>;
RewardedVideoHook SetRewardedVideoHook(RewardedVideoHook hook);

}  // namespace fc
