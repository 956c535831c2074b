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
// outside the colour tables, fewer colour indexes than colour slots, a negative target or
// period, a column probability outside 0 … 100, a speed or spacing that is not above 0, or a
// number that is not finite is an error naming the level and the field. A table with any error
// is refused whole: the game does not start rather than play a broken level.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/level_data.h"

namespace fc {

struct LevelTableLimits {
    int colourSlots = 3;       // entries needed in every colorIndexes
    int colourTableSize = 3;   // valid colour indexes are 0 … size − 1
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
