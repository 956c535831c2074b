// The level table: any text through the parser; a table it accepts keeps to every range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "run/level_table.h"

// Hands the fuzzer's bytes to ParseLevelTable as one string and checks both outcomes: a refusal
// has to carry an error, and an accepted table has to keep each level's numbers and colour indexes
// inside the parser's ranges and the small limits set here. ClampLevelIndex then gets an index
// made from the input size, which can be negative: size 0 gives -3.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const fc::LevelTableLimits limits{3, 6};
    const fc::LevelTableResult r = fc::ParseLevelTable(text, limits);
    if (!r.Ok()) {
        FC_FUZZ_CHECK(!r.errors.empty());
        return 0;
    }
    using R = fc::LevelFieldRanges;
    for (const fc::LevelData& l : r.levels) {
        for (int target : {l.reds, l.greens, l.yellows})
            FC_FUZZ_CHECK(target >= 0 && target <= R::kMaxTarget);
        for (int period : {l.obstacleFreq, l.specialFreq})
            FC_FUZZ_CHECK(period >= 0 && period <= R::kMaxPeriod);
        FC_FUZZ_CHECK(l.columnProbability >= 0 && l.columnProbability <= 100);
        FC_FUZZ_CHECK(std::isfinite(l.bufferSpace) && l.bufferSpace >= R::kMinBufferSpace &&
                      l.bufferSpace <= R::kMaxBufferSpace);
        FC_FUZZ_CHECK(std::isfinite(l.moveSpeed) && l.moveSpeed >= R::kMinMoveSpeed &&
                      l.moveSpeed <= R::kMaxMoveSpeed);
        // A lower bound only: a level may list more colours than there are slots, and the loop
        // below checks the extra ones too.
        FC_FUZZ_CHECK(static_cast<int>(l.colorIndexes.size()) >= limits.colourSlots);
        for (int idx : l.colorIndexes) FC_FUZZ_CHECK(idx >= 0 && idx < limits.colourTableSize);
    }
    (void)fc::ClampLevelIndex(static_cast<int>(size) - 3, static_cast<int>(r.levels.size()));
    return 0;
}
