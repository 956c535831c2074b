// The browser's web client: GETs through the page's fetch, with the desktop client's limits
// (WebClientSettings). Built only into the web build.
//
// Every address is checked with IsAllowedUrl first (https, or plain http to this machine or
// to the page's own address); an address that is refused fails without a request. The
// browser follows redirects itself: an answer that comes from a refused address after them
// fails all the same. The whole request, redirects included, has totalTimeout; a body beyond
// its cap (by its announced length, or as it arrives) fails and the transfer stops. Pictures
// are decoded by the browser, PNG and JPEG only, their size checked before their pixels are
// read back.
//
// Callbacks run on the page's one thread, between frames (never inside the call that asked).
// Releasing a request keeps its callback from running; destroying the client stops its
// transfers.
#pragma once

#include <string_view>

#include "platform/services/web_client.h"

namespace fc {

class BrowserWebClient : public WebClient {
public:
    explicit BrowserWebClient(WebClientSettings settings = {});
    ~BrowserWebClient() override;
    BrowserWebClient(const BrowserWebClient&) = delete;
    BrowserWebClient& operator=(const BrowserWebClient&) = delete;

    WebRequest GetText(std::string_view url, TextCallback done) override;
    WebRequest GetImage(std::string_view url, ImageCallback done) override;

private:
    WebRequest Start(std::string_view url, bool image, TextCallback onText, ImageCallback onImage);

    const WebClientSettings settings_;
};

}  // namespace fc
