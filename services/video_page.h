// The full-screen page of a rewarded video that the game draws itself (the desktop's stand-in
// ad service): a countdown and a close control over everything else. It sits on the ad
// manager's object, so it survives scene loads with it.
//
// While the service reports a video on screen the page is shown with the seconds left; when
// the countdown has run out the video is finished (the reward is earned, then it closes). The
// close control ends the video early, without a reward.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/video_controls.h"

namespace fc {

class StandInRewardedAds;
class UiText;

class RewardedVideoPage final : public Component {
    FC_COMPONENT(RewardedVideoPage)
public:
    ObjRef page;            // the full-screen panel, shown while a video plays
    Ref<UiText> countdown;  // the seconds left

    void OnFrame() override;
    void CloseVideo();
    const MethodTable& Methods() const override;
};

// The stand-in service's video as the page sees it.
class StandInVideoControls : public VideoControls {
public:
    explicit StandInVideoControls(StandInRewardedAds& ads) : ads_(ads) {}
    bool IsVideoShowing() const override;
    double SecondsLeft() const override;
    bool Finish() override;
    bool Close() override;

private:
    StandInRewardedAds& ads_;
};

}  // namespace fc
