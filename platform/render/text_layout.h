// Lays text out in a label's rectangle: runs of styled text broken into lines at spaces (and at
// '\n') to fit the width, each line aligned, the block placed by the alignment's vertical part.
// A paragraph that wraps is balanced: its lines are made as even as its line count allows, so a
// short last word never stands alone.
// A word longer than the width stands on a line of its own and runs over. Text taller than the
// rectangle runs over too; nothing is cut.
//
// Units are the caller's (the UI uses canvas units, y up); `scale` multiplies every run's size,
// for labels that are themselves scaled.
#pragma once

#include <string_view>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui_box.h"
#include "platform/ui/ui_text.h"

namespace fc {

struct GlyphQuad {
    Vec2 min, max;      // the glyph's box, y up
    float shear = 0;    // how far the top edge leans right (italics)
    Vec2 uvMin, uvMax;  // uvMin at the top left of the box
    Color color;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    int lines = 0;
    float width = 0, height = 0;  // of the laid-out block
};

void LayOutText(const FontAtlas& font, const std::vector<TextRun>& runs, const UiBox& box,
                TextAlign align, float scale, TextLayout& out);

// The next codepoint of UTF-8 text at `i` (advanced past it); a malformed byte reads as
// U+FFFD and moves on by one.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace fc
