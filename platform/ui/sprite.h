// A picture an image shows: a texture's name and size, and optionally its pixels (RGBA, 8 bits
// a channel, rows top to bottom) when they are known in memory, e.g. a downloaded picture.
// The renderer resolves the name; the UI model only carries it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fc {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;  // width * height * 4 bytes, or none

    bool Empty() const { return name.empty() && !pixels; }
    // True when the pixels are present and exactly width * height * 4 bytes.
    bool HasValidPixels() const {
        return pixels && width > 0 && height > 0 &&
               pixels->size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
};

}  // namespace fc
