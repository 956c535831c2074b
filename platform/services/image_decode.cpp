/*
 * Picks a decoder by the leading bytes of a picture, never by a name or declared type, and gives
 * the decoders a shared size check. DecodeImage owns the final state of the output.
 */
#include "platform/services/image_decode.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/services/picture_decoders.h"

namespace fc {

PictureFormat SniffPicture(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test must come first, as std::equal reads eight bytes without checking the end of
    // the span.
    if (bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin()))
        return PictureFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

namespace detail {

// Sides are checked before the product. With the default limits, 4096x4096 passes the side test
// but fails on its 16777216 pixels.
bool SizeAllowed(long long width, long long height, const ImageLimits& limits, std::string* error) {
    std::string why;
    if (width < 1 || height < 1)
        why = "has no pixels";
    else if (width > limits.maxSide || height > limits.maxSide)
        why = "is wider or taller than " + std::to_string(limits.maxSide) + " pixels";
    else if (width * height > limits.maxPixels)
        why = "has more than " + std::to_string(limits.maxPixels) + " pixels";
    if (why.empty()) return true;
    if (error)
        *error =
            "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels " + why;
    return false;
}

}  // namespace detail

bool DecodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits, Image* out,
                 std::string* error) {
    *out = Image{};
    bool ok = false;
    switch (SniffPicture(bytes)) {
        case PictureFormat::Png:
            ok = detail::DecodePng(bytes, limits, out, error);
            break;
        case PictureFormat::Jpeg:
            ok = detail::DecodeJpeg(bytes, limits, out, error);
            break;
        case PictureFormat::Unknown:
            if (error) *error = bytes.empty() ? "empty picture" : "not a PNG or JPEG picture";
            break;
    }
    // A decoder can fail after sizing and partly filling the output, so leftovers are cleared
    // here.
    if (!ok) *out = Image{};
    return ok;
}

}  // namespace fc
