#include "services/video_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/services/services.h"
#include "platform/services/stand_in_rewarded_ads.h"
#include "platform/ui/ui_text.h"

namespace fc {

const MethodTable& RewardedVideoPage::Methods() const {
    static const MethodTable table =
        MethodTable::For<RewardedVideoPage>().Add("CloseVideo", &RewardedVideoPage::CloseVideo);
    return table;
}

void RewardedVideoPage::OnFrame() {
    VideoControls* video = world().GetServices().video;
    const bool showing = video && video->IsVideoShowing();
    if (SceneObject* p = page.get(); p && p->ActiveSelf() != showing) p->SetActive(showing);
    if (!showing) return;
    // The label rounds up, so 4.2 reads 5 and 0 appears only when time is over; a negative rest
    // also reads 0.
    const double left = video->SecondsLeft();
    if (UiText* label = countdown.get())
        label->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0, left))));
    if (left <= 0) video->Finish();
}

void RewardedVideoPage::CloseVideo() {
    if (VideoControls* video = world().GetServices().video) video->Close();
    // Hidden at once instead of on the next frame; should the service still report a video,
    // OnFrame shows the panel again.
    if (SceneObject* p = page.get()) p->SetActive(false);
}

bool StandInVideoControls::IsVideoShowing() const {
    return ads_.IsVideoShowing();
}
double StandInVideoControls::SecondsLeft() const {
    return ads_.SecondsLeft();
}
bool StandInVideoControls::Finish() {
    return ads_.Finish();
}
bool StandInVideoControls::Close() {
    return ads_.Close();
}

}  // namespace fc
