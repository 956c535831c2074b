// The level table the game ships with: content/levels.csv, built into the program when it is
// built (the build makes the source that defines this), so a program moved or installed anywhere
// still has its levels.
#pragma once

#include <string_view>

namespace fc::content {

// The table's text, byte for byte as it stands in content/levels.csv.
std::string_view ShippedLevelTable();

}  // namespace fc::content
