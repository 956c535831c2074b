// Opens links in a new tab of the browser (the page itself keeps playing). Built only into
// the web build.
//
// Links are checked as the desktop checks them (IsOpenableLink): web pages go to a new tab as
// they are; a store link ("market:...") goes to the store's web page, which `storePage` makes
// from it (a browser cannot open the store app). Nothing else is opened: javascript:, data:,
// file: and the rest are refused with an error line. The new tab gets no handle on the game's
// page (noopener, no referrer).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/services/link_opener.h"

namespace fc {

class BrowserLinkOpener : public LinkOpener {
public:
    // `storePage` maps a store link to its web page ("" when it has none).
    explicit BrowserLinkOpener(std::function<std::string(std::string_view)> storePage);

    void Open(std::string_view url) override;
    // Open that tells the outcome: false when the link is refused or the browser would not
    // open a tab (a pop-up blocker), both logged.
    bool TryOpen(std::string_view url);

private:
    std::function<std::string(std::string_view)> storePage_;
};

}  // namespace fc
