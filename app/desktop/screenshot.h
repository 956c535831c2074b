// Writes a picture of the framebuffer as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fc::app {

// `rgba`: width * height * 4 bytes, rows top first. False (with the reason) when the file
// cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* why);

}  // namespace fc::app
