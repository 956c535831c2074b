// One entry of the mixer's log of what played: a source playing a clip from one sample of the
// mixer's clock to another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fc {

// Why a play ended.
enum class PlayEnd {
    Playing,   // it hasn't: still playing
    Ended,     // a clip that doesn't loop ran out
    Stopped,   // Stop()
    Replaced,  // the source started again or was given another clip
    Silenced,  // the source lost its speaker: disabled, hidden or destroyed
};

struct PlayEvent {
    std::string source;  // the name of the source's object when the play started
    std::string clip;
    uint64_t start = 0;            // mixer clock of its first sample frame
    std::optional<uint64_t> stop;  // mixer clock of the first frame after its last; empty while
                                   // it plays
    PlayEnd end = PlayEnd::Playing;
};

}  // namespace fc
