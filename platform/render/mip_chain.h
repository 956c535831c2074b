// The smaller levels of a power-of-two picture, each texel the mean of the 2 x 2 below it,
// made on the CPU (a software driver answers glGenerateMipmap by compiling shaders). Plain
// work on bytes, so it can be done on any thread before the picture goes to the device.
#pragma once

#include <cstdint>
#include <vector>

namespace fc {

// Levels 1 and down to 1 x 1, each half the one before (at least 1 texel a side).
std::vector<std::vector<uint8_t>> MipChain(const uint8_t* pixels, int width, int height,
                                           int channels);

}  // namespace fc
