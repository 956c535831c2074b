// Pieces several pages share: the balance label, the hidden coin image that coin flights copy,
// and the coins a watched video pays on a page.
#pragma once

#include "content/ui_builder.h"

namespace fc::content {

inline constexpr Color kGold{1.0f, 0.85f, 0.2f, 1};
inline constexpr Color kVideoRed{0.92f, 0.22f, 0.3f, 1};
// A flying coin's size in canvas units, and the scale a video's coins fly at.
inline constexpr float kCoinSize = 64;
inline constexpr float kVideoCoinScale = 30;

// "+" and the balance, in a page's top-right corner.
SceneObject& BalanceLabel(Ui& ui, SceneObject& page, const char* name);
// A hidden coin image the flights copy (with the coin sound when `sound`).
SceneObject& CoinTemplate(Ui& ui, SceneObject& page, const char* name, Vec2 pos, bool sound,
                          float size = kCoinSize);
// The coins a video pays on this page: they burst from the page's middle and fly to `balance`.
void AddVideoCoins(Ui& ui, SceneObject& page, SceneObject& balance, const char* prefix);

}  // namespace fc::content
