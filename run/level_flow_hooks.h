// Seams between the level flow and the screens and ads that are built beside it.
//
// The completion sequence reads how many level-complete pages have been shown since the last
// chest reward (it decides which key icon flies in), and a completion offers the rate popup.
// Both belong to components the run controller does not include. Their code plugs in here,
// once, before the game scene runs (from the scene builder, or from a component's creation):
//
//     LevelFlowHooks::completionsForKeys = [] { return levelcompleteui::lvlCompleteForKeys; };
//     LevelFlowHooks::rateLevelNumber = []() -> std::optional<int> {
//         AdManager* ads = AdManager::Instance.get();
//         if (!ads) return std::nullopt;
//         return ads->Ratelvlnum;
//     };
//     LevelFlowHooks::openRatePopup = [] { /* show Ratepopup, then Open() the popup */ };
//
// Until then the count reads the stand-in counter below, and there is no ad manager: the
// rate offer is skipped with an error line. A fresh launch puts the stand-in counter back to 0
// and leaves installed hooks alone. Frame thread only.
#pragma once

#include <functional>
#include <optional>

namespace fc {

struct LevelFlowHooks {
    // Level-complete pages shown since the last chest reward; read by the completion sequence
    // (a key icon flies in at 2, 5 and 8). The default reads the stand-in counter.
    static inline int fallbackCompletionsForKeys = 0;
    static inline std::function<int()> completionsForKeys = [] {
        return fallbackCompletionsForKeys;
    };

    // The level number (1 for the first level) whose completion offers the rate popup, as the
    // ad manager holds it; nullopt, or no hook at all, when there is no ad manager.
    static inline std::function<std::optional<int>()> rateLevelNumber;

    // Shows the ad manager's rate popup page and opens the popup on it. Returns false when a
    // piece is missing (no page, or no popup registered once the page is shown).
    static inline std::function<bool()> openRatePopup;
};

}  // namespace fc
