#include "platform/services/image_decode.h"

#include <climits>
#include <cstring>
#include <utility>

// The decoder's functions stay private to this file, so another part of the program may embed
// its own copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace fc {

bool DecodeImage(std::span<const uint8_t> bytes, int maxSide, Image* out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (bytes.empty()) return fail("empty picture");
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("picture too large");
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Check the size before allocating anything for the pixels.
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        return fail(std::string("not a picture: ") + stbi_failure_reason());
    }
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        return fail("picture of " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels is out of bounds");
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (!pixels) return fail(std::string("picture does not decode: ") + stbi_failure_reason());
    out->width = width;
    out->height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    out->rgba.assign(pixels, pixels + count);
    stbi_image_free(pixels);
    return true;
}

}  // namespace fc
