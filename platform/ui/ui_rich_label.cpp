/*
 * Parses tagged text into styled runs on demand, keeps them until the text or base style changes,
 * and works out each run's drawn colour.
 */
#include "platform/ui/ui_rich_label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_group.h"

namespace fc {

TextStyle UiRichLabel::BaseStyle() const {
    TextStyle s;
    // Keeping alpha out of the style also means a fade does not force a new parse.
    s.color = {color.r, color.g, color.b, 1.0f};  // the label's alpha applies when drawn
    s.size = fontSize;
    return s;
}

// The returned reference is to the cache, which a later call may refill.
const std::vector<TextRun>& UiRichLabel::Runs() const {
    const TextStyle base = BaseStyle();
    if (!parsed_ || parsedText_ != text || !(parsedStyle_ == base)) {
        runs_ = ParseRichText(text, base);
        parsedText_ = text;
        parsedStyle_ = base;
        parsed_ = true;
    }
    return runs_;
}

std::string UiRichLabel::PlainText() const {
    std::string out;
    for (const TextRun& r : Runs()) out += r.text;
    return out;
}

Color UiRichLabel::DrawnRunColor(const TextRun& run) const {
    auto unit = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    const Color tint = fc::DrawnColor(object(), Color::White());  // rect tint × groups
    const Color c = run.style.color;
    return {unit(c.r) * tint.r, unit(c.g) * tint.g, unit(c.b) * tint.b,
            unit(c.a) * unit(color.a) * tint.a};
}

}  // namespace fc
