#include "content/services_setup.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/services/curl_web_client.h"
#include "platform/services/stand_in_analytics.h"
#include "platform/services/stand_in_rewarded_ads.h"
#include "platform/services/store_notifications.h"
#include "platform/services/system_link_opener.h"
#include "screens/device_services.h"
#include "services/service_registry.h"
#include "services/video_page.h"

namespace fc::content {

namespace {

ServiceSettings& Current() {
    static ServiceSettings settings;
    return settings;
}

std::string Env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : fallback;
}

// The services live until the process ends.
struct Installed {
    std::unique_ptr<StandInRewardedAds> ads;
    std::unique_ptr<StandInVideoControls> video;
    std::unique_ptr<CurlWebClient> web;
    std::unique_ptr<StoreNotifications> notifications;
    std::unique_ptr<StandInAnalytics> analytics;
    std::unique_ptr<SystemLinkOpener> links;
};

Installed& Services() {
    static Installed* installed = new Installed();  // never destroyed: threads may still run
    return *installed;
}

void InstallCommon(const ServiceSettings& settings, bool withScreen) {
    SetServiceSettings(settings);
    Installed& s = Services();
    if (withScreen && !s.ads) {
        StandInAdSettings ad;
        ad.adUnitId = settings.adUnit;
        ad.testDeviceId = settings.testDevice;
        s.ads = std::make_unique<StandInRewardedAds>(ad);
        s.video = std::make_unique<StandInVideoControls>(*s.ads);
    }
    if (!s.notifications) s.notifications = std::make_unique<StoreNotifications>();
    if (!s.analytics) s.analytics = std::make_unique<StandInAnalytics>();
    if (!s.web && (withScreen || !settings.catalogueUrl.empty())) {
        WebClientSettings web;
        web.userAgent = settings.userAgent;
        s.web = std::make_unique<CurlWebClient>(web);
    }
    if (withScreen && !s.links) s.links = std::make_unique<SystemLinkOpener>();
    services::SetAds(withScreen ? s.ads.get() : nullptr);
    services::SetVideo(withScreen ? s.video.get() : nullptr);
    services::SetWeb(s.web.get());
    services::SetNotifications(s.notifications.get());
    services::SetAnalytics(s.analytics.get());
    services::SetLinks(withScreen ? s.links.get() : nullptr);
    // The rate popup's store page goes through the screens' opener; share ours unless the front
    // end has its own.
    if (withScreen && !DeviceLinkOpener()) SetDeviceLinkOpener(s.links.get());
    // Reminders that fell due while the game was closed.
    if (withScreen) s.notifications->ShowDue(std::chrono::system_clock::now());
}

}  // namespace

ServiceSettings ServiceSettingsFromEnv() {
    ServiceSettings s;
    s.catalogueUrl = Env("FISHCATCH_CATALOGUE", s.catalogueUrl);
    s.adUnit = Env("FISHCATCH_AD_UNIT", s.adUnit);
    s.testDevice = Env("FISHCATCH_TEST_DEVICE", s.testDevice);
    s.testMode = Env("FISHCATCH_ADS_LIVE", "") != "1";
    return s;
}

const ServiceSettings& CurrentServiceSettings() {
    return Current();
}

void SetServiceSettings(const ServiceSettings& settings) {
    Current() = settings;
}

void InstallDesktopServices(const ServiceSettings& settings) {
    InstallCommon(settings, true);
}

void InstallHeadlessServices(const ServiceSettings& settings) {
    InstallCommon(settings, false);
}

}  // namespace fc::content
