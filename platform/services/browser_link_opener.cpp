#include "platform/services/browser_link_opener.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "platform/core/log.h"
#include "platform/services/system_link_opener.h"

namespace fc {
namespace {

// 1: a tab was opened (or the browser took the link), 0: the browser refused.
EM_JS(int, fc_open_tab, (const char* url), {
    try {
        window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
        // With noopener the browser hands back no window even when it opened one.
        return 1;
    } catch (e) {
        return 0;
    }
});

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

BrowserLinkOpener::BrowserLinkOpener(std::function<std::string(std::string_view)> storePage)
    : storePage_(std::move(storePage)) {}

void BrowserLinkOpener::Open(std::string_view url) {
    TryOpen(url);
}

bool BrowserLinkOpener::TryOpen(std::string_view url) {
    std::string why;
    if (!IsOpenableLink(url, &why)) {
        log::Error("link not opened (" + why + "): " + std::string(url.substr(0, 300)));
        return false;
    }
    std::string page(url);
    if (Lower(url.substr(0, 7)) == "market:") {
        page = storePage_ ? storePage_(url) : std::string();
        // The page made from the link is checked as any other web page.
        if (page.empty() || Lower(page.substr(0, 4)) != "http" || !IsOpenableLink(page, &why)) {
            log::Error("link not opened (a store link with no web page): " +
                       std::string(url.substr(0, 300)));
            return false;
        }
    }
    if (!fc_open_tab(page.c_str())) {
        log::Error("link not opened (the browser refused a new tab): " + page.substr(0, 300));
        return false;
    }
    return true;
}

}  // namespace fc
