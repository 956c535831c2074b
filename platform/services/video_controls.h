// What the full-screen video page needs from a rewarded-video service whose "video" is drawn
// by the game itself. Any thread may call these.
#pragma once

namespace fc {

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

}  // namespace fc
