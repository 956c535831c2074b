/*
 * Checks the base64 encoder and decoder against each other and against fixed texts. Known pairs
 * are run in both directions, then random bytes of each length up to 64 go out and back. The last
 * test feeds the decoder malformed texts and looks for a refusal that says what is wrong and, for
 * a bad character, where.
 */
#include "platform/services/base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace fc {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    // Copies by the view's length, so zero bytes inside the text are kept.
    return {s.begin(), s.end()};
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Row {
        std::string_view plain, encoded;
    };
    // The published test vectors of the standard, plus the two alphabet characters beyond
    // letters and digits.
    const Row rows[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
        {"\xff\xff\xff", "////"},
        {std::string_view("\0\0\0", 3), "AAAA"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.encoded));
        // The two bytes fb ff split into the six-bit values 62, 63 and 60, the last one filled up
        // with two zero bits. That gives "+/8" and one padding character.
        EXPECT_EQ(Base64Encode(Bytes(row.plain)), row.encoded);
        const auto decoded = Base64Decode(row.encoded);
        // This holds for the empty text as well: it decodes to an empty list, which is not the
        // same as a refusal.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, Bytes(row.plain));
    }
}

TEST(Base64, StoredFlagListExamples) {
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string_view text;
    };
    // Seven bytes are two groups of three and one byte over, so both texts have 12 characters and
    // end in "==".
    const Row rows[] = {
        {"nine flags, only flag 0 set", {0x02, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00}, "AgkAAAABAA=="},
        {"nine flags, flags 0, 1 and 8 set",
         {0x02, 0x09, 0x00, 0x00, 0x00, 0x03, 0x01},
         "AgkAAAADAQ=="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Base64Encode(row.bytes), row.text);
        // The decoder's optional is compared directly with the bytes, so a refusal fails here
        // without a check of its own.
        EXPECT_EQ(Base64Decode(row.text), row.bytes);
    }
}

TEST(Base64, RandomBytesOfEveryLengthRoundTrip) {
    // The seed is fixed so that a failure can be repeated.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t length = 0; length <= 64; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::vector<uint8_t> bytes(length);
        for (auto& b : bytes) b = static_cast<uint8_t>(byte(rng));
        const std::string text = Base64Encode(bytes);
        // The division rounds down before the multiplication: 4 bytes give 6 / 3 * 4 = 8
        // characters, and none give 2 / 3 * 4 = 0.
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
        const auto decoded = Base64Decode(text);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, bytes);
    }
}

TEST(Base64, RejectsWhatNoEncoderWrites) {
    struct Row {
        const char* fault;
        std::string text;
        std::string errorMentions;
    };
    // The length is judged before the characters: the line break that makes nine characters is
    // reported as a bad length, the one among eight by its position. The NUL row needs its
    // explicit length, or the string would end at three characters. In "Zh==" the h stands for 33,
    // whose low four bits belong to no byte and have to be zero; g, 32, would pass.
    const Row rows[] = {
        {"length not a multiple of 4", "Zm9", "multiple of 4"},
        {"a single character", "Z", "multiple of 4"},
        {"padding dropped", "Zg", "multiple of 4"},
        {"too much padding", "Zg===", "multiple of 4"},
        {"three padding characters", "Z===", "position 1"},
        {"padding only", "====", "position 0"},
        {"padding in the middle", "Zg==Zm9v", "position 2"},
        {"padding inside a quantum", "Zm=v", "position 2"},
        {"character outside the alphabet", "Zm9*", "position 3"},
        {"URL-safe alphabet", "-_8=", "position 0"},
        {"line break", "Zm9v\nYmFy", "multiple of 4"},
        {"line break in a whole quantum", "Zm9\nYmFy", "position 3"},
        {"space", "Zm9 ", "position 3"},
        {"NUL byte", std::string("Zm9\0", 4), "position 3"},
        {"byte above 127", "Zm9\xc3", "position 3"},
        {"unused bits set before ==", "Zh==", "not zero"},
        {"unused bits set before =", "Zm9=", "not zero"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::string error;
        EXPECT_FALSE(Base64Decode(row.text, &error).has_value());
        EXPECT_NE(error.find(row.errorMentions), std::string::npos) << error;
        EXPECT_FALSE(Base64Decode(row.text).has_value()) << "the error text is optional";
    }
}

}  // namespace
}  // namespace fc
