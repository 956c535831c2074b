/*
 * Checks that the pixel buffer matches the stated size, then has stb_image_write save it as
 * tightly packed RGBA rows.
 */
#include "app/desktop/screenshot.h"

#include <cerrno>
#include <cstring>

#include <stb_image_write.h>

namespace fc::app {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* why) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        if (why) *why = "no picture to write";
        return false;
    }
    // Cleared first, so a nonzero value after a failed write comes from this call and not from an
    // older error.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (why) *why = errno ? std::strerror(errno) : "cannot write the file";
        return false;
    }
    return true;
}

}  // namespace fc::app
