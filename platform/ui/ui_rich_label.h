// A rich text label: `text` carries style tags (see rich_text.h) that colour, size and
// embolden parts of it. The label's own colour and font size are the style of untagged text.
// Its alpha fades every run: a run's drawn colour is its own colour with its alpha multiplied
// by the label's drawn alpha.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/rich_text.h"
#include "platform/ui/ui_text.h"

namespace fc {

class UiRichLabel final : public UiText {
    FC_COMPONENT(UiRichLabel)
public:
    // The parsed runs of the current text (parsed again only when the text or style changed).
    const std::vector<TextRun>& Runs() const;
    // The text as shown, without the tags that took effect.
    std::string PlainText() const;
    Color DrawnRunColor(const TextRun& run) const;

private:
    TextStyle BaseStyle() const;
    mutable bool parsed_ = false;
    mutable std::string parsedText_;
    mutable TextStyle parsedStyle_;
    mutable std::vector<TextRun> runs_;
};

}  // namespace fc
