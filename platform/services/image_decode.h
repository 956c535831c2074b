// Decoding downloaded pictures into RGBA.
//
// Pictures come from the network and are not trusted: only PNG and JPEG are read, each by a
// decoder built for hostile input, and a picture's size is checked from its header before any
// pixel memory is taken. Anything else is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/services/web_client.h"

namespace fc {

struct ImageLimits {
    int maxSide = 4096;               // pixels, either way
    int64_t maxPixels = 1024 * 1024;  // width × height
};

enum class PictureFormat { Unknown, Png, Jpeg };

// The format the first bytes announce; Unknown for anything but PNG and JPEG.
PictureFormat SniffPicture(std::span<const uint8_t> bytes);

// Decodes the PNG or JPEG held in `bytes` into `out` (RGBA, rows from the top). Fails, with the
// reason in `error` when given, for any other format, a truncated or damaged body, or a picture
// beyond `limits`; `out` is then left empty.
bool DecodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits, Image* out,
                 std::string* error = nullptr);

}  // namespace fc
