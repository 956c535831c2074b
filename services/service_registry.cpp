/*
 * Process-wide slots holding plain pointers to the installed services. Getters read a slot and
 * setters swap it, each in a single atomic step, so no lock is needed; the slots own nothing and
 * delete nothing.
 */
#include "services/service_registry.h"

#include <atomic>

#include "screens/device_services.h"

namespace fc::services {

namespace {

// Written by the front end and by tests between frames; read on the frame thread.
std::atomic<RewardedAds*> g_ads{nullptr};
std::atomic<WebClient*> g_web{nullptr};
std::atomic<LocalNotifications*> g_notifications{nullptr};
std::atomic<Analytics*> g_analytics{nullptr};
std::atomic<LinkOpener*> g_links{nullptr};
std::atomic<VideoControls*> g_video{nullptr};

}  // namespace

RewardedAds* Ads() {
    return g_ads.load();
}
WebClient* Web() {
    return g_web.load();
}
LocalNotifications* Notifications() {
    return g_notifications.load();
}
Analytics* AnalyticsService() {
    return g_analytics.load();
}
LinkOpener* Links() {
    // Read once into a local, so the pointer tested is the one returned even if SetLinks runs in
    // between.
    LinkOpener* own = g_links.load();
    return own ? own : DeviceLinkOpener();
}
VideoControls* Video() {
    return g_video.load();
}

RewardedAds* SetAds(RewardedAds* ads) {
    return g_ads.exchange(ads);
}
WebClient* SetWeb(WebClient* web) {
    return g_web.exchange(web);
}
LocalNotifications* SetNotifications(LocalNotifications* notifications) {
    return g_notifications.exchange(notifications);
}
Analytics* SetAnalytics(Analytics* analytics) {
    return g_analytics.exchange(analytics);
}
LinkOpener* SetLinks(LinkOpener* links) {
    return g_links.exchange(links);
}
VideoControls* SetVideo(VideoControls* video) {
    return g_video.exchange(video);
}

// The slots are emptied one after another, not as one step. Links can still return the device
// opener afterwards.
void ClearAll() {
    SetAds(nullptr);
    SetWeb(nullptr);
    SetNotifications(nullptr);
    SetAnalytics(nullptr);
    SetLinks(nullptr);
    SetVideo(nullptr);
}

}  // namespace fc::services
