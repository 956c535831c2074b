// Reads and checks the level table: a text table with one level per line.
//
//   # comments and blank lines are skipped
//   reds,greens,yellows,obstacleFreq,specialFreq,columnProbability,bufferSpace,moveSpeed,...
//   5,5,5,0,0,30,12,18,#BFE3FF,#FFFFFF,0 1 2,false
//
// The first line that is not a comment names the columns, in any order; a column that is
// missing, or a cell left empty, takes the record's initial value. Colours are #RRGGBB or
// #RRGGBBAA, colour indexes a space-separated list, switches true/false (or 1/0).
//
// Everything is checked before the game may use it: a cell of the wrong type, a colour index
// outside the colour tables, fewer colour indexes than colour slots, a number that is not
// finite, or a number outside the range a level can use (LevelFieldRanges; a column
// probability 0 … 100) is an error naming the level and the field. A table with any error is
// refused whole: the game does not start rather than play a broken level.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run/level_data.h"

namespace fc {

// The values a level can really use, well around those of the shipped table (targets 13 … 33,
// periods 0 … 4, spacing 10 … 14, speeds 16 … 28). Past them a level cannot be played: a speed
// of 3.4e38 never finishes a frame, a spacing under 4 lays obstacle rows behind each other.
struct LevelFieldRanges {
    static constexpr int kMaxTarget = 500;  // reds, greens, yellows: coins to catch
    static constexpr int kMaxPeriod = 100;  // obstacleFreq, specialFreq: gaps between; 0 none
    static constexpr float kMinBufferSpace = 4;
    static constexpr float kMaxBufferSpace = 100;
    static constexpr float kMinMoveSpeed = 1;
    static constexpr float kMaxMoveSpeed = 200;
};

// A level table file larger than this is refused unread (the shipped one is a few KiB).
inline constexpr size_t kMaxLevelTableBytes = size_t{1} << 20;

struct LevelTableLimits {
    int colourSlots = 3;      // entries needed in every colorIndexes
    int colourTableSize = 3;  // valid colour indexes are 0 … size − 1
};

struct LevelTableResult {
    std::vector<LevelData> levels;
    std::vector<std::string> errors;  // "level 7, moveSpeed: must be a number above 0, not "x""
    bool Ok() const { return errors.empty() && !levels.empty(); }
};

LevelTableResult ParseLevelTable(std::string_view text, const LevelTableLimits& limits);

// The level actually played for a stored index: indexes past the table play the last level
// (and the caller logs it), negative ones the first.
int ClampLevelIndex(int storedIndex, int levelCount);

}  // namespace fc
