#include "content/services_setup.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/services/curl_web_client.h"
#include "platform/services/services.h"
#include "platform/services/stand_in_analytics.h"
#include "platform/services/stand_in_rewarded_ads.h"
#include "platform/services/store_notifications.h"
#include "platform/services/system_link_opener.h"
#include "platform/store/key_value_store.h"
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

// What both front ends have: the store, notifications kept in it and the stand-in analytics.
StoreNotifications& FillCommon(Services& s, const ServiceSettings& settings,
                               std::unique_ptr<KeyValueStore> store) {
    SetServiceSettings(settings);
    s.store = s.Own(std::move(store));
    auto* notifications = s.Own(std::make_unique<StoreNotifications>(s.store));
    s.notifications = notifications;
    s.analytics = s.Own(std::make_unique<StandInAnalytics>());
    return *notifications;
}

std::unique_ptr<CurlWebClient> MakeWebClient(const ServiceSettings& settings) {
    WebClientSettings web;
    web.userAgent = settings.userAgent;
    return std::make_unique<CurlWebClient>(web);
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

void FillDesktopServices(Services& s, const ServiceSettings& settings,
                         std::unique_ptr<KeyValueStore> store) {
    StoreNotifications& notifications = FillCommon(s, settings, std::move(store));
    StandInAdSettings ad;
    ad.adUnitId = settings.adUnit;
    ad.testDeviceId = settings.testDevice;
    auto* ads = s.Own(std::make_unique<StandInRewardedAds>(ad));
    s.ads = ads;
    s.video = s.Own(std::make_unique<StandInVideoControls>(*ads));
    s.web = s.Own(MakeWebClient(settings));
    s.links = s.Own(std::make_unique<SystemLinkOpener>());
    // Reminders that fell due while the game was closed.
    notifications.ShowDue(s.Now());
}

void FillHeadlessServices(Services& s, const ServiceSettings& settings,
                          std::unique_ptr<KeyValueStore> store) {
    FillCommon(s, settings, std::move(store));
    if (!settings.catalogueUrl.empty()) s.web = s.Own(MakeWebClient(settings));
}

}  // namespace fc::content
