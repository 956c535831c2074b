// The native front ends' services: the desktop's and a headless run's (services_setup.h).
#include <memory>
#include <utility>

#include "content/services_fill.h"
#include "content/services_setup.h"
#include "platform/services/curl_web_client.h"
#include "platform/services/services.h"
#include "platform/services/spawn_process.h"
#include "platform/services/system_link_opener.h"
#include "platform/store/key_value_store.h"

namespace fc::content {

namespace {

// Only the user agent is taken from the settings; the other web client fields keep their defaults.
std::unique_ptr<CurlWebClient> MakeWebClient(const ServiceSettings& settings) {
    WebClientSettings web;
    web.userAgent = settings.userAgent;
    return std::make_unique<CurlWebClient>(web);
}

}  // namespace

void FillDesktopServices(Services& s, const ServiceSettings& settings,
                         std::unique_ptr<KeyValueStore> store) {
    FillPlayerServices(s, settings, std::move(store), SpawnDetached, MakeWebClient(settings),
                       std::make_unique<SystemLinkOpener>());
}

// The notifications object returned by FillCommonServices is dropped without calling ShowDue, so
// reminders already due stay unshown here.
void FillHeadlessServices(Services& s, const ServiceSettings& settings,
                          std::unique_ptr<KeyValueStore> store) {
    FillCommonServices(s, settings, std::move(store), SpawnDetached);
    // With an empty catalogueUrl s.web is left as the caller passed it, so whoever uses it must
    // allow for there being no client.
    if (!settings.catalogueUrl.empty()) s.web = s.Own(MakeWebClient(settings));
}

}  // namespace fc::content
