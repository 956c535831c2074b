// The monkey: random presses, drags, releases, key presses and button taps, as fast as the
// machine goes, with the game's invariants checked after every frame:
//   - the wallet never holds a negative number of coins;
//   - the level being played is a level of the table;
//   - some button can always be pressed (no page leaves the player stuck for long).
// A seed replays the same events exactly, so a failure is reproduced by its seed.
#pragma once

#include <cstdint>
#include <string>

namespace fc::content {
class Game;
}

namespace fc::tools {

struct MonkeyReport {
    long long events = 0;  // events sent
    long long frames = 0;  // frames run
    int scenesLoaded = 0;  // game scene loads seen (each level change is one)
    bool failed = false;
    std::string fault;  // what broke, with the event and frame where it did
};

// Sends `events` random events to a launched game, running a few frames after each.
MonkeyReport RunMonkey(content::Game& game, long long events, uint64_t seed);

}  // namespace fc::tools
