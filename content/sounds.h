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
// left for later when the sounds are heard: Sounds() gives them at once as late clips
// (AudioClip::Late) that play silent until MakeLongSoundsNow has made them, then fade up.
// Said before the first Sounds(); off to begin with.
void MakeLongSoundsLater(bool later);
// Starts making the long clips Sounds() left for later, each on a thread of its own (the
// window's front end calls it once its first frame is up and a sound device listens; without
// one they stay silent clips of their lengths); does nothing the second time or when nothing
// was left.
void MakeLongSoundsNow();

// A fresh set of every sound; the long ones, when asked to be later, are started on their
// threads at once (Sounds() keeps one set per process).
GameSounds MakeSounds(bool longOnesLater);

}  // namespace fc::content
