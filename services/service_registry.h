// The outside services the start-up and ad components reach: rewarded videos, the web client,
// local notifications, analytics, the link opener and the video page's controls.
//
// The front end installs them before the first scene is built; tests install fakes. Each is
// nullptr until installed, and a component that needs a missing one writes an error line and
// goes on without it. The installer keeps ownership and keeps the service alive until it is
// replaced; every setter returns the service it replaces.
#pragma once

namespace fc {

class RewardedAds;
class WebClient;
class LocalNotifications;
class Analytics;
class LinkOpener;

// What the full-screen video page needs from a rewarded-video service whose "video" is drawn
// by the game itself. Any thread may call these.
class VideoControls {
public:
    virtual ~VideoControls() = default;
    virtual bool IsVideoShowing() const = 0;
    virtual double SecondsLeft() const = 0;
    // The countdown has run out: the reward is earned and the video closes. False when refused.
    virtual bool Finish() = 0;
    // The player left early: the video closes without a reward.
    virtual bool Close() = 0;
};

namespace services {

RewardedAds* Ads();
WebClient* Web();
LocalNotifications* Notifications();
Analytics* AnalyticsService();
// The link opener of the promoted apps and the store page; falls back to the screens' device
// opener (SetDeviceLinkOpener) when none is installed here.
LinkOpener* Links();
VideoControls* Video();

RewardedAds* SetAds(RewardedAds* ads);
WebClient* SetWeb(WebClient* web);
LocalNotifications* SetNotifications(LocalNotifications* notifications);
Analytics* SetAnalytics(Analytics* analytics);
LinkOpener* SetLinks(LinkOpener* links);
VideoControls* SetVideo(VideoControls* video);

// Everything back to absent.
void ClearAll();

}  // namespace services
}  // namespace fc
