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

// The two long clips (the music loop and the fail page's bed, most of the synthesis's time)
// made after the rest, each on a thread of its own, when the sounds are heard: Sounds() gives
// them at once as late clips (AudioClip::Late) that play silent until made, then fade up.
// Said before the first Sounds(); off to begin with.
void MakeLongSoundsLater(bool later);

// A fresh set of every sound, the long ones made later when asked (Sounds() keeps one).
GameSounds MakeSounds(bool longOnesLater);

}  // namespace fc::content
