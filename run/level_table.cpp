/*
 * Turns the text of a level table into LevelData records and gathers error messages instead of
 * stopping at the first. ParseLevelTable cuts the text into lines and cells, takes column names
 * from the first real line, and passes filled cells to the reader that Fields() keeps under the
 * column's name. A reader writes to the record only once its cell has passed, and otherwise
 * returns a reason, which the caller prefixes with level and column. Cells are views into the
 * caller's text, while the result owns its data. ClampLevelIndex is separate and maps a stored
 * index onto the table.
 */
#include "run/level_table.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/number_text.h"

namespace fc {
namespace {

// Dropping '\r' as well lets files with Windows line ends parse, since lines are cut at '\n'
// alone.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Empty cells are kept so that positions still match the header: "5,,7" gives "5", "" and "7", and
// a trailing comma adds an empty last cell. There is no quoting, so a cell cannot hold a comma.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        cells.push_back(
            Trim(line.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return cells;
}

// The whole cell must be used up: "12x" stops at the x and is refused, as is an empty cell or a
// leading '+'.
bool ParseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    // "inf" and "nan" read as numbers; those are caught by the finite check.
    return ParseFloatText(s, out);
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works on pairs of hex digits after the '#': "BF" is 11 * 16 + 15 = 191, stored as 191 / 255,
// about 0.75. With only three pairs alpha keeps its 1. On failure out is left untouched.
bool ParseColour(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool ParseBool(std::string_view s, bool& out) {
    // The comma operator stores the value first, then returns true for "parsed"; the result says
    // nothing about which value was read.
    if (s == "true" || s == "1") return out = true, true;
    if (s == "false" || s == "0") return out = false, true;
    return false;
}

struct Field {
    // Parses the cell into the record; returns "" or the reason it was refused.
    std::function<std::string(std::string_view, LevelData&, const LevelTableLimits&)> read;
};

std::string Quoted(std::string_view s) {
    return Cat("\"", s, "\"");
}

// The lambda copies the member pointer and bounds because it outlives this call, inside the static
// map.
Field IntField(int LevelData::*member, int lo, int hi) {
    return {[=](std::string_view cell, LevelData& l, const LevelTableLimits&) -> std::string {
        int v = 0;
        if (!ParseInt(cell, v)) {
            // A whole number too long for the type is out of range, not malformed.
            long long big = 0;
            // On overflow from_chars still moves p past all the digits, so p at the end means well
            // formed. "3000000000" fits long long and a 30-digit number does not, yet both get the
            // range message; "12x" gets the other one.
            auto [p, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), big);
            const bool whole = p == cell.data() + cell.size() &&
                               (ec == std::errc() || ec == std::errc::result_out_of_range);
            if (!whole) return Cat("must be a whole number, not ", Quoted(cell));
            return Cat("must be from ", lo, " to ", hi, ", not ", Quoted(cell));
        }
        if (v < lo || v > hi) return Cat("must be from ", lo, " to ", hi, ", not ", v);
        l.*member = v;
        return "";
    }};
}

Field FloatField(float LevelData::*member, float lo, float hi) {
    return {[=](std::string_view cell, LevelData& l, const LevelTableLimits&) -> std::string {
        float v = 0;
        if (!ParseFloat(cell, v)) return Cat("must be a number, not ", Quoted(cell));
        // NaN must be stopped here: it compares false with both bounds, so the range test below
        // would let it through.
        if (!std::isfinite(v)) return Cat("must be a finite number, not ", Quoted(cell));
        if (v < lo || v > hi) return Cat("must be from ", lo, " to ", hi, ", not ", Quoted(cell));
        l.*member = v;
        return "";
    }};
}

Field ColourField(Color LevelData::*member) {
    return {[=](std::string_view cell, LevelData& l, const LevelTableLimits&) -> std::string {
        Color c;
        if (!ParseColour(cell, c)) return Cat("must be a colour like #RRGGBB, not ", Quoted(cell));
        l.*member = c;
        return "";
    }};
}

// Built once, on first use. The transparent std::less<> lets a string_view be looked up without
// making a string. A new column needs an entry here, or its header name is reported as unknown.
const std::map<std::string, Field, std::less<>>& Fields() {
    using R = LevelFieldRanges;
    static const std::map<std::string, Field, std::less<>> fields = {
        {"reds", IntField(&LevelData::reds, 0, R::kMaxTarget)},
        {"greens", IntField(&LevelData::greens, 0, R::kMaxTarget)},
        {"yellows", IntField(&LevelData::yellows, 0, R::kMaxTarget)},
        {"obstacleFreq", IntField(&LevelData::obstacleFreq, 0, R::kMaxPeriod)},
        {"specialFreq", IntField(&LevelData::specialFreq, 0, R::kMaxPeriod)},
        {"columnProbability", IntField(&LevelData::columnProbability, 0, 100)},
        {"bufferSpace",
         FloatField(&LevelData::bufferSpace, R::kMinBufferSpace, R::kMaxBufferSpace)},
        {"moveSpeed", FloatField(&LevelData::moveSpeed, R::kMinMoveSpeed, R::kMaxMoveSpeed)},
        {"fogColor", ColourField(&LevelData::fogColor)},
        {"enivObjects", ColourField(&LevelData::enivObjects)},
        {"colorIndexes",
         {[](std::string_view cell, LevelData& l, const LevelTableLimits& lim) -> std::string {
             std::vector<int> idx;
             std::istringstream in{std::string(cell)};
             std::string word;
             while (in >> word) {
                 int v = 0;
                 if (!ParseInt(word, v)) return Cat("must list whole numbers, not ", Quoted(word));
                 if (v < 0 || v >= lim.colourTableSize)
                     return Cat("index ", v, " is outside the colour tables (0 to ",
                                lim.colourTableSize - 1, ")");
                 idx.push_back(v);
             }
             // Only too few indexes are refused; extra ones stay in the record.
             if (static_cast<int>(idx.size()) < lim.colourSlots)
                 return Cat("needs one index for each of the ", lim.colourSlots,
                            " colour slots, has ", idx.size());
             l.colorIndexes = std::move(idx);
             return "";
         }}},
        {"zigzagLevel",
         {[](std::string_view cell, LevelData& l, const LevelTableLimits&) -> std::string {
             bool b = false;
             if (!ParseBool(cell, b)) return Cat("must be true or false, not ", Quoted(cell));
             l.zigzagLevel = b;
             return "";
         }}},
    };
    return fields;
}

}  // namespace

LevelTableResult ParseLevelTable(std::string_view text, const LevelTableLimits& limits) {
    LevelTableResult result;
    std::vector<std::string> header;
    int lineNo = 0;
    size_t pos = 0;
    // The <= lets a last line without '\n' be handled like the others; pos then becomes size + 1,
    // which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line =
            Trim(text.substr(pos, end == std::string_view::npos ? end : end - pos));
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // Counted before the skip below, so reported numbers match the file, comments and blank
        // lines included.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> cells = SplitCells(line);
        if (header.empty()) {
            for (std::string_view name : cells) {
                if (!Fields().contains(name))
                    result.errors.push_back(
                        Cat("line ", lineNo, ": unknown column ", Quoted(name)));
                // Unknown names are stored too, otherwise later cells would shift to the wrong
                // column.
                header.emplace_back(name);
            }
            if (limits.colourSlots < 2)
                result.errors.push_back("the game needs at least two colour slots");
            continue;
        }
        // Levels are numbered from 0 in messages, unlike lines, which start at 1.
        const int level = static_cast<int>(result.levels.size());
        LevelData record;
        if (cells.size() > header.size())
            result.errors.push_back(Cat("level ", level, " (line ", lineNo, "): ", cells.size(),
                                        " cells for ", header.size(), " columns"));
        for (size_t i = 0; i < cells.size() && i < header.size(); ++i) {
            if (cells[i].empty()) continue;  // the initial value stands
            auto it = Fields().find(header[i]);
            // Already reported once at the header, so it is not repeated for every level.
            if (it == Fields().end()) continue;
            std::string why = it->second.read(cells[i], record, limits);
            if (!why.empty())
                result.errors.push_back(Cat("level ", level, ", ", header[i], ": ", why));
        }
        // The initial colour indexes must also fit these tables.
        if (static_cast<int>(record.colorIndexes.size()) < limits.colourSlots)
            result.errors.push_back(Cat("level ", level,
                                        ", colorIndexes: needs one index for each of the ",
                                        limits.colourSlots, " colour slots"));
        // Catches the initial 0, 1, 2 when no cell replaced them: with a table size of 2, index 2
        // is reported. One message per level is enough.
        for (int idx : record.colorIndexes)
            if (idx >= limits.colourTableSize) {
                result.errors.push_back(Cat("level ", level, ", colorIndexes: index ", idx,
                                            " is outside the colour tables"));
                break;
            }
        // Added even when it has errors, so later levels keep their right numbers; callers must
        // check Ok() before using the levels.
        result.levels.push_back(std::move(record));
    }
    if (header.empty())
        result.errors.push_back("the level table is empty");
    else if (result.levels.empty())
        result.errors.push_back("the level table has no level");
    return result;
}

// With 10 levels, 12 gives 9 and -1 gives 0. An empty table also gives 0, which is not a valid
// index there, so the caller must make sure a level exists.
int ClampLevelIndex(int storedIndex, int levelCount) {
    if (levelCount <= 0) return 0;
    if (storedIndex < 0) return 0;
    return storedIndex >= levelCount ? levelCount - 1 : storedIndex;
}

}  // namespace fc
