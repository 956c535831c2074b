// The names of the keys the game keeps in the key-value store.
#pragma once

#include "platform/store/key_value_store.h"

namespace fc {

struct GameEnums {
    static constexpr const char* totalCoins = "totalCoins";
    static constexpr const char* charactersBought = "vehicleBought";
    static constexpr const char* skinsBought = "skinsBought";
    static constexpr const char* ProfileName = "_ProfileName";
    static constexpr const char* ProfilePic = "_ProfilePic";
    static constexpr const char* levelsCompleted = "challangesDone";
    static constexpr const char* InputFiledCount = "InputFiledCount";
    static constexpr const char* helpShowed = "helpShowed";
    static constexpr const char* levelsKey = "levelsUnlocked";
    static constexpr const char* bestScore = "_bestScore";
    static constexpr const char* keysCollected = "_keysCollected";
    static constexpr const char* upgradesAvailable = "_upgradesAvail";
};

// Keys owned by the game's own code rather than named in GameEnums.
inline constexpr const char* kLevelsFinishedKey = "LevelsFinished";
inline constexpr const char* kHighScoreKey = "HighScore";
inline constexpr const char* kAudioKey = "Audio";
inline constexpr const char* kTokenKey = "Token";
inline constexpr const char* kMusicIsOnKey = "musicIsOn";
inline constexpr const char* kSoundsIsOnKey = "soundsIsOn";
inline constexpr const char* kVibrationKey = "_vibration";
inline constexpr const char* kIsRatedKey = "IsRated";

}  // namespace fc
