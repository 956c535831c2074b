/*
 * Builds the smaller levels of a picture by halving it repeatedly, each level made from the one
 * before. A 4 x 1 picture gives 2 x 1 and 1 x 1; a 1 x 1 picture gives no levels.
 */
#include "platform/render/mip_chain.h"

#include <algorithm>

namespace fc {
namespace {

std::vector<uint8_t> HalfSize(const uint8_t* src, int width, int height, int channels) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // On a side of one texel the second sample falls back on the first, so
                        // four samples are still summed.
                        const int sx = std::min(width - 1, 2 * x + dx),
                                  sy = std::min(height - 1, 2 * y + dy);
                        sum += src[(static_cast<size_t>(sy) * width + sx) * channels + c];
                    }
                // Adding 2 rounds to the nearest value: a sum of 7 gives 2, where plain division
                // would give 1.
                out[(static_cast<size_t>(y) * w + x) * channels + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> MipChain(const uint8_t* pixels, int width, int height,
                                           int channels) {
    std::vector<std::vector<uint8_t>> levels;
    const uint8_t* src = pixels;
    for (int w = width, h = height; w > 1 || h > 1;) {
        levels.push_back(HalfSize(src, w, h, channels));
        src = levels.back().data();
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return levels;
}

}  // namespace fc
