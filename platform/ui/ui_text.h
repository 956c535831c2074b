// What every text label has: its text, font size, alignment in its rect and colour.
// UiLabel shows the text as written; UiRichLabel reads style tags in it. The two are separate
// types on purpose: code that looks for plain labels (page fades, for one) finds no rich ones.
//
// An outline (`outline` canvas units wide, in `outlineColor`, faded with the text) rings every
// glyph and drops a soft shadow under it, so a label reads on any background: pale fog, white
// snow or a page's dark backdrop.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace fc {

enum class TextAlign {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

class UiText : public Component {
public:
    std::string text;
    float fontSize = 40.0f;  // canvas units
    TextAlign alignment = TextAlign::Center;
    Color color = Color::White();
    float outline = 0;  // canvas units; 0: none
    Color outlineColor{0.04f, 0.06f, 0.12f, 0.9f};

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha);  // clamped to 0…1, NaN → 0
    // The colour drawn: own colour × the rect's tint × the enclosing groups' alpha.
    Color DrawnColor() const;

protected:
    UiText() = default;
    UiText(const UiText&) = default;
};

}  // namespace fc
