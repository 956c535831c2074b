/*
 * Feeds raw byte strings to JsonString and compares the whole quoted result, so a stray extra
 * character fails as surely as a wrong escape. The rows run from text that must pass unchanged,
 * through escapes, to byte sequences that are not valid UTF-8.
 */
#include "tools/json.h"

#include <gtest/gtest.h>

#include <string>

namespace fc::tools {
namespace {

TEST(JsonString, WritesValidUtf8WhateverTheBytes) {
    struct Case {
        const char* fault;  // what a wrong answer would let through
        // A std::string rather than a char pointer, so that the NUL row can carry its length of 3;
        // a pointer would end the text at "a".
        std::string in;
        std::string out;  // between the quotes
    };
    const Case cases[] = {
        {.fault = "plain text changed", .in = "fish 1", .out = "fish 1"},
        {.fault = "quotes and controls left raw",
         .in = "a\"b\\c\n\t\x01",
         .out = "a\\\"b\\\\c\\n\\t\\u0001"},
        {.fault = "two-, three- and four-byte letters mangled",
         .in = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F",
         .out = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F"},
        {.fault = "a lone high byte written raw", .in = "a\xFFz", .out = "a\\ufffdz"},
        {.fault = "a stray continuation byte written raw", .in = "\x80", .out = "\\ufffd"},
        {.fault = "a sequence cut off at the end written raw",
         .in = "ok\xE2\x82",
         .out = "ok\\ufffd\\ufffd"},
        {.fault = "a sequence cut off by ASCII swallowing it",
         .in = "\xE2\x82x",
         .out = "\\ufffd\\ufffdx"},
        {.fault = "an overlong slash let through", .in = "\xC0\xAF", .out = "\\ufffd\\ufffd"},
        {.fault = "an overlong three-byte form let through",
         .in = "\xE0\x80\xAF",
         .out = "\\ufffd\\ufffd\\ufffd"},
        {.fault = "a surrogate half let through",
         .in = "\xED\xA0\x80",
         .out = "\\ufffd\\ufffd\\ufffd"},
        {.fault = "a code point past U+10FFFF let through",
         .in = "\xF4\x90\x80\x80",
         .out = "\\ufffd\\ufffd\\ufffd\\ufffd"},
        {.fault = "a NUL byte ending the string", .in = std::string("a\0b", 3), .out = "a\\u0000b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(JsonString(c.in), "\"" + c.out + "\"");
    }
}

}  // namespace
}  // namespace fc::tools
