// A baked font in a few bytes: the glyph table and the coverage bitmap, its empty stretches
// left out, so a build can carry its UI font ready made (the browser's build has no font file
// to read at run time).
//
// Layout, little-endian: "FCF1", then u32 width, height, glyph count; f32 emPixels, ascent,
// descent, lineGap, solidUv.x, solidUv.y; per glyph u32 codepoint and f32 uvMin, uvMax,
// offsetMin, offsetMax (x, y each) and advance; then the bitmap as runs: a varint count of
// zero bytes, a varint count of bytes written out, those bytes; until width * height bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/render/font_atlas.h"

namespace fc {

std::vector<uint8_t> PackFontAtlas(const FontAtlas& font);
// False (with the reason) for bytes that are not a whole packed font, or one whose sizes or
// runs do not add up; `out` is left alone then. A font read here has `source` "baked".
bool UnpackFontAtlas(std::span<const uint8_t> bytes, FontAtlas* out, std::string* error);

}  // namespace fc
