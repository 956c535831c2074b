// Reading a small text file that a user names: a level table, a scenario script.
#pragma once

#include <cstddef>
#include <string>

namespace fc {

// Reads the whole of `path` into `text`. Only a regular file of at most `maxBytes` bytes is
// read: a device (/dev/zero), a FIFO (which would block), a folder or a larger file fails at
// once, with the reason in `error` ("<path> is not a regular file", "... is larger than N
// bytes", "cannot open <path>: ...").
bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string* text, std::string* error);

}  // namespace fc
