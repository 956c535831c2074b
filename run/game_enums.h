// Every key the game keeps in the key-value store, once, with the type of value it holds. Game
// code and tests name keys only through these (Store().GetInt(kTokenKey) and so on).
#pragma once

#include "platform/store/key_value_store.h"

namespace fc {

struct GameEnums {
    static constexpr IntKey totalCoins{"totalCoins"};
    static constexpr TextKey charactersBought{
        "vehicleBought"};  // a flag list (economy/flag_list.h)
    static constexpr IntKey keysCollected{"_keysCollected"};
    static constexpr IntKey upgradesAvailable{"_upgradesAvail"};
    // Names the saved data carries that the game neither reads nor writes today.
    static constexpr TextKey skinsBought{"skinsBought"};
    static constexpr TextKey ProfileName{"_ProfileName"};
    static constexpr TextKey ProfilePic{"_ProfilePic"};
    static constexpr IntKey levelsCompleted{"challangesDone"};
    static constexpr IntKey InputFiledCount{"InputFiledCount"};
    static constexpr IntKey helpShowed{"helpShowed"};
    static constexpr IntKey levelsKey{"levelsUnlocked"};
    static constexpr IntKey bestScore{"_bestScore"};
};

// Keys owned by the game's own code rather than named in GameEnums.
inline constexpr IntKey kLevelsFinishedKey{"LevelsFinished"};  // the level index to play
inline constexpr IntKey kHighScoreKey{"HighScore"};
inline constexpr IntKey kAudioKey{"Audio"};
inline constexpr IntKey kTokenKey{"Token"};
inline constexpr IntKey kMusicIsOnKey{"musicIsOn"};
inline constexpr IntKey kSoundsIsOnKey{"soundsIsOn"};
inline constexpr IntKey kVibrationKey{"_vibration"};
inline constexpr TextKey kIsRatedKey{"IsRated"};       // "true" once the rate popup is answered
inline constexpr IntKey kChosenFishKey{"chosenFish"};  // the fish chosen with SELECT
// The last good cross-promotion catalogue, shown at the next launch when the network is slow.
inline constexpr TextKey kKeptCatalogueKey{"promoCatalogue"};

}  // namespace fc
