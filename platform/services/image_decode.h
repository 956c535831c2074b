// Decoding downloaded pictures into RGBA.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/services/web_client.h"

namespace fc {

// Decodes a PNG, JPEG, BMP, GIF (first frame), TGA, PSD, HDR, PIC or PNM file held in `bytes`
// into `out` (RGBA, rows from the top). Fails, with the reason in `error` when given, for a
// body that is not such a picture, is truncated, or is wider or taller than `maxSide` pixels.
bool DecodeImage(std::span<const uint8_t> bytes, int maxSide, Image* out,
                 std::string* error = nullptr);

}  // namespace fc
