// The two decoders behind DecodeImage. Each checks the header's size against the limits before
// it takes memory for pixels, turns every library error into a false return with the reason in
// `error`, and leaves `out` empty on failure.
#pragma once

#include <span>
#include <string>

#include "platform/services/image_decode.h"

namespace fc::detail {

// Refuses a picture of `width` × `height` beyond `limits`; the reason goes to `error`.
bool SizeAllowed(long long width, long long height, const ImageLimits& limits, std::string* error);

bool DecodePng(std::span<const uint8_t> bytes, const ImageLimits& limits, Image* out,
               std::string* error);
bool DecodeJpeg(std::span<const uint8_t> bytes, const ImageLimits& limits, Image* out,
                std::string* error);

}  // namespace fc::detail
