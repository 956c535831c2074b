// The outside services of a front end: which catalogue, ad unit and test device the game uses,
// and the service objects behind them.
//
//   FISHCATCH_CATALOGUE   the cross-promotion catalogue's address (https, or http to this
//                         machine); empty or unset: no catalogue, the game scene comes at once
//   FISHCATCH_AD_UNIT     the rewarded-video ad unit
//   FISHCATCH_TEST_DEVICE the device that gets test videos
//   FISHCATCH_ADS_LIVE    "1": real requests instead of test requests
#pragma once

#include <string>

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

// The settings the start scene reads; set by the Install functions (defaults until then).
const ServiceSettings& CurrentServiceSettings();
void SetServiceSettings(const ServiceSettings& settings);

// The desktop: the stand-in videos with their full-screen page, the web client, notifications
// kept in the key-value store (due ones shown now), the stand-in analytics and the system's
// link opener (also the screens' device opener when the front end has set none). Made once per
// process; calling again updates the settings.
void InstallDesktopServices(const ServiceSettings& settings);
// A headless run: notifications kept in the store (none shown) and the stand-in analytics; no
// videos (nobody could watch them: the video buttons act at once), no link opener, and the
// network only when a catalogue address is given.
void InstallHeadlessServices(const ServiceSettings& settings);

}  // namespace fc::content
