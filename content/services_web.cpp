// The browser's services (services_setup.h); built only into the web build.
#include <memory>
#include <string>
#include <utility>

#include "content/services_fill.h"
#include "content/services_setup.h"
#include "platform/services/browser_link_opener.h"
#include "platform/services/browser_web_client.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "services/ad_manager.h"

namespace fc::content {

namespace {

// A page has no desktop notifier: a reminder that falls due is written to the log (the
// console), as the desktop does where it has none.
bool NoNotifier(const std::vector<std::string>&, std::string* error) {
    if (error) *error = "the browser shows no desktop notifications";
    return false;
}

// "market://details?id=<package>" (or "market:details?id=...") is the store page of a package.
std::string StorePageOf(std::string_view link) {
    const std::string_view marker = "id=";
    const size_t at = link.find(marker);
    if (at == std::string_view::npos) return {};
    std::string_view package = link.substr(at + marker.size());
    package = package.substr(0, package.find_first_of("&#"));
    if (package.empty()) return {};
    for (char c : package) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return {};
    }
    return StoreWebPage(std::string(package));
}

}  // namespace

void FillWebServices(Services& s, const ServiceSettings& settings,
                     std::unique_ptr<KeyValueStore> store) {
    WebClientSettings web;
    web.userAgent = settings.userAgent;  // the browser sends its own; kept for the record
    FillPlayerServices(s, settings, std::move(store), NoNotifier,
                       std::make_unique<BrowserWebClient>(web),
                       std::make_unique<BrowserLinkOpener>(StorePageOf));
}

}  // namespace fc::content
