// Small PNG and JPEG files made in memory for the decoder's tests, and PNG headers that claim
// any size without carrying the pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace fc::testing {

inline void AppendTo(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

// `pixels` holds width × height × channels bytes, rows from the top.
inline std::string PngFile(int width, int height, int channels,
                           const std::vector<uint8_t>& pixels) {
    std::string out;
    stbi_write_png_to_func(AppendTo, &out, width, height, channels, pixels.data(),
                           width * channels);
    return out;
}

inline std::string JpegFile(int width, int height, int channels, const std::vector<uint8_t>& pixels,
                            int quality = 95) {
    std::string out;
    stbi_write_jpg_to_func(AppendTo, &out, width, height, channels, pixels.data(), quality);
    return out;
}

// One colour all over.
inline std::vector<uint8_t> Solid(int width, int height, std::vector<uint8_t> colour) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * colour.size());
    for (long i = 0; i < static_cast<long>(width) * height; ++i)
        out.insert(out.end(), colour.begin(), colour.end());
    return out;
}

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

inline void AppendChunk(std::string& out, const std::string& type, const std::string& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    out += type + data;
    PutBigEndian(out, Crc32(type + data));
}

// A PNG of an 8-bit RGBA picture of that size whose pixel data is a few bytes only: a decoder
// that reads the size from the header can refuse it before wanting the pixels.
inline std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBigEndian(ihdr, width);
    PutBigEndian(ihdr, height);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // depth 8, RGBA, no interlace
    AppendChunk(out, "IHDR", ihdr);
    AppendChunk(out, "IDAT", std::string("\x78\x9c\x03\x00", 4));
    AppendChunk(out, "IEND", "");
    return out;
}

}  // namespace fc::testing
