// The game's sounds, synthesized at start-up: no recorded asset comes from anywhere else.
#pragma once

#include "platform/audio/audio_clip.h"

namespace fc::content {

struct GameSounds {
    ClipPtr music;                        // background loop
    ClipPtr failMusic;                    // level failed, once
    ClipPtr completeMusic;                // level complete, once
    ClipPtr coin, wrong, booster, smash;  // effect source 2
    ClipPtr click, jingle;                // effect source 3
    ClipPtr star, chestCoin;
    ClipPtr death, skinSwitch;  // the older sound component
};

// Made once per process and shared by every scene load.
const GameSounds& Sounds();

}  // namespace fc::content
