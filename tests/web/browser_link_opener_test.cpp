// The browser's link opener, with the page's window.open recorded instead of opening tabs.
#include "platform/services/browser_link_opener.h"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <string>

namespace fc {
namespace {

// Swaps window.open for a recorder and back. The real function and the list of opened tabs are
// kept on Module, where the separate calls can reach them, and each switch-on starts an empty
// list.
EM_JS(void, RecordTabs, (int on), {
    if (on) {
        Module['fcRealOpen'] = window.open;
        Module['fcOpened'] = [];
        // Returns null as a browser does for a tab opened with noopener, so the opener must report
        // success without a window handle.
        window.open = function(url, target, features) {
            Module['fcOpened'].push(url + ' ' + target + ' ' + features);
            return null;
        };
    } else if (Module['fcRealOpen']) {
        window.open = Module['fcRealOpen'];
    }
});
// Writes the recorded calls into buf, one a line and cut to cap bytes with the closing NUL, and
// returns how many there were.
EM_JS(int, OpenedTabs, (char* buf, int cap), {
    var text = (Module['fcOpened'] || []).join('\n');
    stringToUTF8(text, buf, cap);
    return (Module['fcOpened'] || []).length;
});

struct Row {
    const char* link;
    const char* opens;  // the tab opened, "" for none
    const char* catches;
};

TEST(BrowserLinkOpener, OpensWebPagesInANewTabAndStoreLinksAsTheirPages) {
    const Row rows[] = {
        {.link = "https://promo.example.com/app",
         .opens = "https://promo.example.com/app _blank noopener,noreferrer",
         .catches = "a web page, in a new tab that gets no handle on the game's"},
        {.link = "market://details?id=com.example.game",
         .opens = "https://store.example/com.example.game _blank noopener,noreferrer",
         .catches = "a store link goes to its web page"},
        {.link = "market://details", .opens = "", .catches = "a store link with no page"},
        {.link = "javascript:alert(1)", .opens = "", .catches = "script in the game's page"},
        {.link = "data:text/html,<b>x</b>", .opens = "", .catches = "a made-up page"},
        {.link = "https:///nohost", .opens = "", .catches = "a web link without a host"},
    };
    BrowserLinkOpener opener([](std::string_view link) -> std::string {
        const size_t at = link.find("id=");
        return at == std::string_view::npos
                   ? std::string()
                   : "https://store.example/" + std::string(link.substr(at + 3));
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.link) + ": " + row.catches);
        RecordTabs(1);
        const bool opened = opener.TryOpen(row.link);
        char buf[512] = {};
        const int tabs = OpenedTabs(buf, sizeof buf);
        // The real window.open is put back before the checks, once the record has been copied into
        // buf.
        RecordTabs(0);
        // The returned value has to agree with what happened: true with exactly one tab, or false
        // with none.
        EXPECT_EQ(opened, row.opens[0] != '\0');
        EXPECT_EQ(tabs, row.opens[0] != '\0' ? 1 : 0);
        EXPECT_EQ(std::string(buf), row.opens);
    }
}

}  // namespace
}  // namespace fc
