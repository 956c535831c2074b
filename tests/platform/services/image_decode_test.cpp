/*
 * Checks that DecodeImage turns PNG and JPEG bytes into RGBA pixels, refuses everything else with
 * a telling reason, and keeps to its size limits. The encoded files are made in memory by the
 * helpers of picture_files.h and then cut, damaged or given a false size here, so no picture files
 * are needed on disk. Bytes hands each string to the decoder as a span. A refusal is checked for
 * three things: the false result, part of the error text, and an output image that was emptied.
 */
#include "platform/services/image_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/services/picture_files.h"

namespace fc {
namespace {

using testing::JpegFile;
using testing::PngFile;
using testing::PngHeaderOnly;
using testing::Solid;

// The span owns nothing. Passing a temporary string works because it lives until the whole
// DecodeImage expression ends; a span kept longer would dangle.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The SOF marker's height and width rewritten, the rest of the file as it was.
std::string JpegClaiming(std::string file, int width, int height) {
    // Starts after the two-byte start marker, and the bound keeps all writes up to i + 8 inside
    // the file.
    for (size_t i = 2; i + 9 < file.size(); ++i) {
        const auto m = static_cast<unsigned char>(file[i + 1]);
        // 0xC0 marks a baseline frame and 0xC2 a progressive one. After the two marker bytes come
        // a two-byte length and one precision byte, which puts the height at i + 5 and the width
        // at i + 7.
        if (static_cast<unsigned char>(file[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            // Both sizes are stored high byte first: 60000 is 0xEA60 and becomes EA 60.
            file[i + 5] = static_cast<char>(height >> 8);
            file[i + 6] = static_cast<char>(height & 0xFF);
            file[i + 7] = static_cast<char>(width >> 8);
            file[i + 8] = static_cast<char>(width & 0xFF);
            return file;
        }
    }
    // ADD_FAILURE marks the test as failed and goes on; the fatal FAIL cannot be used in a
    // function that returns a value.
    ADD_FAILURE() << "no SOF marker";
    return file;
}

TEST(DecodeImage, PngAndJpegDecodeToTheirPixels) {
    // Four different pixels, so swapped rows or columns show up. The alphas 255, 128, 0 and 4 show
    // that alpha survives, and the blue pixel keeps its colour although it is fully transparent.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4};
    Image png;
    std::string error;
    ASSERT_TRUE(DecodeImage(Bytes(PngFile(2, 2, 4, rgba)), {}, &png, &error)) << error;
    EXPECT_EQ(png.width, 2);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(png.rgba, rgba) << "rows out of order, or alpha lost";

    Image grey;
    ASSERT_TRUE(DecodeImage(Bytes(PngFile(3, 1, 1, {10, 20, 30})), {}, &grey, &error)) << error;
    EXPECT_EQ(grey.rgba, (std::vector<uint8_t>{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255}))
        << "a grey PNG not widened to RGBA";

    Image jpeg;
    ASSERT_TRUE(
        DecodeImage(Bytes(JpegFile(16, 8, 3, Solid(16, 8, {200, 40, 90}))), {}, &jpeg, &error))
        << error;
    EXPECT_EQ(jpeg.width, 16);
    EXPECT_EQ(jpeg.height, 8);
    // Fatal on purpose: with a wrong size the loop below would compare the wrong bytes, or none.
    ASSERT_EQ(jpeg.rgba.size(), 16u * 8u * 4u);
    // JPEG is lossy, so each byte may be off by up to 6. The source has three channels, and the
    // decoder has to fill in 255 as alpha.
    const int want[4] = {200, 40, 90, 255};
    for (size_t i = 0; i < jpeg.rgba.size(); ++i)
        ASSERT_LE(std::abs(jpeg.rgba[i] - want[i % 4]), 6) << "pixel byte " << i;
}

TEST(DecodeImage, RefusesWhatIsNotASoundPngOrJpeg) {
    const std::string png = PngFile(8, 8, 4, Solid(8, 8, {1, 2, 3, 4}));
    const std::string jpeg = JpegFile(32, 32, 3, Solid(32, 32, {9, 99, 199}));
    std::string flipped = png;
    // XOR with a nonzero value is certain to change the byte.
    flipped[png.size() / 2] = static_cast<char>(flipped[png.size() / 2] ^ 0x55);
    std::string badCoding = jpeg;
    // Overwrites 38 bytes near the end and spares the last two, the end marker, so the file still
    // looks complete from outside.
    for (size_t i = jpeg.size() - 40; i < jpeg.size() - 2; ++i) badCoding[i] = '\xFF';
    struct Case {
        const char* fault;  // what a wrong answer would mean
        std::string bytes;
        // Rows that leave this out run with the default limits. The others cross just one limit:
        // an 8 x 8 picture against a side of 7, and 32 x 32 = 1024 pixels against 1000.
        ImageLimits limits;
        const char* error;  // part of the reason given
    };
    const Case cases[] = {
        {.fault = "an empty body taken for a picture", .bytes = "", .error = "empty"},
        {.fault = "a BMP decoded",
         .bytes = "BM" + std::string(60, '\0'),
         .error = "not a PNG or JPEG"},
        {.fault = "a GIF decoded",
         .bytes = "GIF89a" + std::string(20, '\1'),
         .error = "not a PNG or JPEG"},
        {.fault = "a PNM decoded",
         .bytes = "P6\n2 2\n65535\n" + std::string(5, '\7'),
         .error = "not a PNG or JPEG"},
        {.fault = "a truncated PNG padded out",
         .bytes = png.substr(0, png.size() - 20),
         .error = "PNG does not decode"},
        {.fault = "a PNG with a damaged body decoded", .bytes = flipped, .error = "PNG"},
        {.fault = "a PNG signature alone read as a picture",
         .bytes = png.substr(0, 8),
         .error = "PNG header does not read"},
        {.fault = "a truncated JPEG padded with grey",
         .bytes = jpeg.substr(0, jpeg.size() / 2),
         .error = "JPEG does not decode"},
        {.fault = "a JPEG with damaged entropy data decoded",
         .bytes = badCoding,
         .error = "JPEG does not decode"},
        {.fault = "a JPEG marker alone read as a picture",
         .bytes = "\xFF\xD8\xFF",
         .error = "JPEG does not decode"},
        {.fault = "a PNG past the side limit decoded",
         .bytes = png,
         .limits = {.maxSide = 7},
         .error = "wider or taller than 7"},
        {.fault = "a JPEG past the pixel limit decoded",
         .bytes = jpeg,
         .limits = {.maxSide = 4096, .maxPixels = 1000},
         .error = "more than 1000 pixels"},
        // The header alone says too much: refused before the missing pixels are looked for.
        {.fault = "a 4096 x 4096 PNG header given its pixel memory",
         .bytes = PngHeaderOnly(4096, 4096),
         .error = "picture of 4096x4096 pixels has more than 1048576 pixels"},
        {.fault = "a PNG header of 0 pixels read", .bytes = PngHeaderOnly(0, 5), .error = "PNG"},
        {.fault = "a JPEG header of 60000 x 60000 given its pixel memory",
         .bytes = JpegClaiming(jpeg, 60000, 60000),
         .error = "picture of 60000x60000 pixels"},
        {.fault = "a JPEG header of 0 height read",
         .bytes = JpegClaiming(jpeg, 32, 0),
         .error = "JPEG does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Image out;
        // Stale values put in beforehand, so the checks below prove that a failed decode clears
        // the image and does not merely leave it alone.
        out.width = 99;
        out.rgba = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(DecodeImage(Bytes(c.bytes), c.limits, &out, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(out.width, 0);
        EXPECT_TRUE(out.rgba.empty()) << "a failed decode left pixels behind";
    }
}

TEST(DecodeImage, TheDefaultLimitsAllowAMenuPictureAndNoMore) {
    // The default is met exactly by 1024 x 1024 = 1048576 pixels and passed by 1025 x 1024 =
    // 1049600. The 4096 x 16 banner has only 65536 pixels, so its long side alone must not get it
    // refused.
    const ImageLimits limits;
    Image out;
    std::string error;
    EXPECT_TRUE(DecodeImage(Bytes(PngFile(1024, 1024, 3, Solid(1024, 1024, {5, 6, 7}))), limits,
                            &out, &error))
        << error;
    EXPECT_FALSE(DecodeImage(Bytes(PngFile(1025, 1024, 3, Solid(1025, 1024, {5, 6, 7}))), limits,
                             &out, &error));
    EXPECT_TRUE(
        DecodeImage(Bytes(PngFile(4096, 16, 3, Solid(4096, 16, {5, 6, 7}))), limits, &out, &error))
        << "a wide banner within the pixel count refused: " << error;
}

}  // namespace
}  // namespace fc
