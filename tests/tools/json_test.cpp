#include "tools/json.h"

#include <gtest/gtest.h>

#include <string>

namespace fc::tools {
namespace {

TEST(JsonString, WritesValidUtf8WhateverTheBytes) {
    struct Case {
        const char* fault;  // what a wrong answer would let through
        std::string in;
        std::string out;  // between the quotes
    };
    const Case cases[] = {
        {"plain text changed", "fish 1", "fish 1"},
        {"quotes and controls left raw", "a\"b\\c\n\t\x01", "a\\\"b\\\\c\\n\\t\\u0001"},
        {"two-, three- and four-byte letters mangled", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F"},
        {"a lone high byte written raw", "a\xFFz", "a\\ufffdz"},
        {"a stray continuation byte written raw", "\x80", "\\ufffd"},
        {"a sequence cut off at the end written raw", "ok\xE2\x82", "ok\\ufffd\\ufffd"},
        {"a sequence cut off by ASCII swallowing it", "\xE2\x82x", "\\ufffd\\ufffdx"},
        {"an overlong slash let through", "\xC0\xAF", "\\ufffd\\ufffd"},
        {"an overlong three-byte form let through", "\xE0\x80\xAF", "\\ufffd\\ufffd\\ufffd"},
        {"a surrogate half let through", "\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd"},
        {"a code point past U+10FFFF let through", "\xF4\x90\x80\x80",
         "\\ufffd\\ufffd\\ufffd\\ufffd"},
        {"a NUL byte ending the string", std::string("a\0b", 3), "a\\u0000b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(JsonString(c.in), "\"" + c.out + "\"");
    }
}

}  // namespace
}  // namespace fc::tools
