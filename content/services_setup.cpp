/*
 * Builds the service objects and hands them to the Services passed in, which owns them from then
 * on. FillCommonServices lays the base of store, notifications and analytics, and
 * FillPlayerServices calls it first and then adds ads, video, web and links. Both leave the
 * settings in one process-wide copy, which CurrentServiceSettings reads back later.
 */
#include "content/services_setup.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "content/services_fill.h"
#include "platform/services/services.h"
#include "platform/services/stand_in_analytics.h"
#include "platform/services/stand_in_rewarded_ads.h"
#include "platform/store/key_value_store.h"
#include "services/video_page.h"

namespace fc::content {

namespace {

// Being a function-local static, the copy is built on first use, so a call made during static
// initialisation still finds it ready.
ServiceSettings& Current() {
    static ServiceSettings settings;
    return settings;
}

// A variable set to nothing still overrides the fallback with an empty string; only an unset one
// keeps it.
std::string Env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : fallback;
}

}  // namespace

ServiceSettings ServiceSettingsFromEnv() {
    ServiceSettings s;
    s.catalogueUrl = Env("FISHCATCH_CATALOGUE", s.catalogueUrl);
    s.adUnit = Env("FISHCATCH_AD_UNIT", s.adUnit);
    s.testDevice = Env("FISHCATCH_TEST_DEVICE", s.testDevice);
    // Only the exact value "1" leaves test mode; unset, "0" or "true" all keep it on.
    s.testMode = Env("FISHCATCH_ADS_LIVE", "") != "1";
    return s;
}

const ServiceSettings& CurrentServiceSettings() {
    return Current();
}

void SetServiceSettings(const ServiceSettings& settings) {
    Current() = settings;
}

StoreNotifications& FillCommonServices(Services& s, const ServiceSettings& settings,
                                       std::unique_ptr<KeyValueStore> store, SpawnFunction spawn) {
    SetServiceSettings(settings);
    s.store = s.Own(std::move(store));
    // The notifications are built on s.store, so the store has to be in place first.
    auto* notifications = s.Own(std::make_unique<StoreNotifications>(s.store, std::move(spawn)));
    s.notifications = notifications;
    s.analytics = s.Own(std::make_unique<StandInAnalytics>());
    return *notifications;
}

void FillPlayerServices(Services& s, const ServiceSettings& settings,
                        std::unique_ptr<KeyValueStore> store, SpawnFunction spawn,
                        std::unique_ptr<WebClient> web, std::unique_ptr<LinkOpener> links) {
    StoreNotifications& notifications =
        FillCommonServices(s, settings, std::move(store), std::move(spawn));
    StandInAdSettings ad;
    ad.adUnitId = settings.adUnit;
    ad.testDeviceId = settings.testDevice;
    auto* ads = s.Own(std::make_unique<StandInRewardedAds>(ad));
    s.ads = ads;
    s.video = s.Own(std::make_unique<StandInVideoControls>(*ads));
    s.web = s.Own(std::move(web));
    s.links = s.Own(std::move(links));
    notifications.ShowDue(s.Now());
}

}  // namespace fc::content
