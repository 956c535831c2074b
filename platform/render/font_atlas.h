// The UI's font: glyphs baked once into one coverage bitmap, with what text layout needs to
// place them. The bitmap also holds a small solid block, so plain coloured quads and text draw
// from the same texture.
//
// The font is DejaVu Sans Bold, found at run time (the front end's font variable, then the usual
// Debian places). Without it the game still shows its text in a plain built-in face, and says
// so once. Characters the font lacks are left out, never drawn as boxes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/vec.h"

namespace fc {

struct Glyph {
    Vec2 uvMin, uvMax;  // in the bitmap, 0…1, v down from the top row
    // The glyph's box against the pen at the baseline, in bake pixels, y down.
    Vec2 offsetMin, offsetMax;
    float advance = 0;
};

struct FontAtlas {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width * height, rows top first
    // The coverage's smaller levels (MipChain), when made ahead of the upload; else empty.
    std::vector<std::vector<uint8_t>> coverageMips;
    float emPixels = 0;                          // the size baked: one em in bake pixels
    float ascent = 0, descent = 0, lineGap = 0;  // bake pixels; descent is negative
    Vec2 solidUv;                                // a fully covered texel
    std::string source;                          // the font file, or "built-in"
    std::unordered_map<uint32_t, Glyph> glyphs;

    // No glyphs: nothing was baked. (The bitmap may have been let go once uploaded.)
    bool Empty() const { return glyphs.empty(); }
    const Glyph* Find(uint32_t codepoint) const {
        auto it = glyphs.find(codepoint);
        return it == glyphs.end() ? nullptr : &it->second;
    }
    float LineHeight() const { return ascent - descent + lineGap; }
};

// Bakes the characters the game's text uses (Latin-1 and some punctuation and symbols) from a
// TrueType file's bytes, one em `emPixels` high. Empty, with `error` set, when the bytes are
// no font or the glyphs do not fit.
FontAtlas BakeFontAtlas(const std::vector<uint8_t>& ttf, float emPixels, std::string* error);
// The characters above, in codepoint order.
std::vector<uint32_t> UiFontCodepoints();
// The same for the characters in `codepoints` only (a build that knows the texts it shows).
FontAtlas BakeFontAtlas(const std::vector<uint8_t>& ttf, float emPixels,
                        const std::vector<uint32_t>& codepoints, std::string* error);
// Printable ASCII in a plain segment face made in code.
FontAtlas BuiltInFontAtlas();
// Where the UI font is: the file the environment variable `overrideVariable` names when it is
// set (the front end chooses the variable; null: none), else the first of the usual places
// that exists; "" when none does.
std::string FindUiFontFile(const char* overrideVariable);
// The UI font, baked; the built-in face when the file is missing or unreadable, with
// `notice` saying what happened (left empty when all went well).
FontAtlas LoadUiFont(const char* overrideVariable, std::string* notice);
// Fills coverageMips for a power-of-two bitmap, so the upload has only to send them: the
// slow part of the font's upload, done wherever the font is made (the loading thread).
void MakeCoverageMips(FontAtlas& font);

}  // namespace fc
