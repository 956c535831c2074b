// PNG through libpng's simplified reader, which keeps its own error handling inside the
// library: a damaged file makes png_image_* return 0 with a message, never a jump through our
// frames.
#include <png.h>

#include <cstring>
#include <string>

#include "platform/services/picture_decoders.h"

namespace fc::detail {

bool DecodePng(std::span<const uint8_t> bytes, const ImageLimits& limits, Image* out,
               std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + image.message;
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return fail("PNG header does not read");
    if (!SizeAllowed(image.width, image.height, limits, error)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // Stride 0: rows packed, from the top.
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr))
        return fail("PNG does not decode");
    return true;
}

}  // namespace fc::detail
