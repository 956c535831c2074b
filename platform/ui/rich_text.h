// Rich text: a label's text with inline style tags, parsed into runs of one style each.
//
// Tags (names in any letter case, nested freely):
//   <color=#RRGGBB>  <color=#RRGGBBAA>  <color=#RGB>  <color=#RGBA>  <color=name>  … </color>
//   <size=N> … </size>       N a positive number (font size in canvas units)
//   <b> … </b>  <i> … </i>   bold, italic
// A colour value may be put in double quotes. Colour names: black, blue, cyan, gray, grey,
// green, magenta, orange, purple, red, white, yellow.
//
// Anything else shows as written: an unknown tag, a tag with a bad value, a closing tag with
// no opening one, and an opening tag that is never closed (its content then keeps the style
// around it). A closing tag closes the nearest open tag of its kind; tags opened inside it
// and still open become plain text. A '<' that starts no tag is plain text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace fc {

struct TextStyle {
    Color color = Color::White();
    float size = 40.0f;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    std::string text;
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

// Runs in reading order; neighbours always differ in style and none is empty.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);
// The text as shown: the runs' text joined (tags that took effect removed).
std::string RichTextPlain(std::string_view text);
// A tag's colour value: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (alpha 1 when not given) or
// one of the names above. Nothing for anything else.
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace fc
