// Downloaded pictures: any bytes through the decoder, with the menu's limits and with tight ones.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "platform/services/image_decode.h"

// Decodes the same bytes once per set of limits, each time into a fresh Image. A success must stay
// within the limits and hold four bytes per pixel; a failure must give a message and leave the
// Image empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const fc::ImageLimits limits[] = {{}, {.maxSide = 64, .maxPixels = 64 * 64}};
    for (const fc::ImageLimits& l : limits) {
        fc::Image out;
        std::string error;
        if (fc::DecodeImage(bytes, l, &out, &error)) {
            FC_FUZZ_CHECK(out.width >= 1 && out.width <= l.maxSide);
            FC_FUZZ_CHECK(out.height >= 1 && out.height <= l.maxSide);
            // Widened before the multiply, so the product is not worked out in int.
            FC_FUZZ_CHECK(static_cast<int64_t>(out.width) * out.height <= l.maxPixels);
            FC_FUZZ_CHECK(out.rgba.size() == static_cast<size_t>(out.width) * out.height * 4);
        } else {
            FC_FUZZ_CHECK(!error.empty());
            FC_FUZZ_CHECK(out.rgba.empty() && out.width == 0 && out.height == 0);
        }
    }
    return 0;
}
