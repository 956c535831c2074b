// Why a progress file cannot be written, in the player's words: the end of the notice
// "progress can't be saved: …".
#pragma once

#include <string>

namespace fc {

// rc is SQLite's result for the failed open or write, sysErrno the system's error when one is
// known (SQLite does not always keep it: what the file system says about path stands in).
std::string SaveProblem(int rc, int sysErrno, const std::string& path);

}  // namespace fc
