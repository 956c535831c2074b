// The outside services of a front end: which catalogue, ad unit and test device the game uses,
// and the service objects behind them, filled into the Services the front end owns
// (platform/services/services.h).
//
//   FISHCATCH_CATALOGUE   the cross-promotion catalogue's address (https, or http to this
//                         machine); empty or unset: no catalogue, the game scene comes at once
//   FISHCATCH_AD_UNIT     the rewarded-video ad unit
//   FISHCATCH_TEST_DEVICE the device that gets test videos
//   FISHCATCH_ADS_LIVE    "1": real requests instead of test requests
#pragma once

#include <memory>
#include <string>

namespace fc {
class KeyValueStore;
struct Services;
}  // namespace fc

namespace fc::content {

struct ServiceSettings {
    std::string catalogueUrl;
    std::string adUnit = "standin-rewarded-video";
    std::string testDevice = "standin-test-device";
    bool testMode = true;
    std::string userAgent;  // how web requests introduce the game; the front end says
};

// The defaults, overridden by the environment variables above.
ServiceSettings ServiceSettingsFromEnv();

// The settings the start scene reads; set by the Fill functions (defaults until then).
const ServiceSettings& CurrentServiceSettings();
void SetServiceSettings(const ServiceSettings& settings);

// Fills `services` (which should be empty) and takes ownership of what it makes; the front end
// keeps `services` alive while its worlds run and calls Shutdown after the last one. `store`
// becomes the services' store, also the one the notifications are kept in.
//
// The desktop: the stand-in videos with their full-screen page, the web client, notifications
// kept in the store (due ones shown now), the stand-in analytics and the system's link opener
// (the store page and the promoted apps); no vibration motor.
void FillDesktopServices(Services& services, const ServiceSettings& settings,
                         std::unique_ptr<KeyValueStore> store);
// A headless run: notifications kept in the store (none shown) and the stand-in analytics; no
// videos (nobody could watch them), no link opener, and the network only when a catalogue
// address is given.
void FillHeadlessServices(Services& services, const ServiceSettings& settings,
                          std::unique_ptr<KeyValueStore> store);
// The browser: as the desktop, with the browser's own web client (fetch), link opener (a new
// tab; store links go to the store's web page) and notifications kept in the store (due ones
// written to the log: a page shows no desktop notifications). Built only into the web build.
void FillWebServices(Services& services, const ServiceSettings& settings,
                     std::unique_ptr<KeyValueStore> store);

}  // namespace fc::content
