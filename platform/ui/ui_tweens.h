// Alpha fades on the tween runner: images, labels (plain or rich), rects and groups.
//
// Each fade starts from the alpha its target has when the tween's delay is over (so a fade
// queued behind another starts where that one left off) and writes through the target's
// SetAlpha, which keeps the value within 0…1 even on an overshooting curve. The tween belongs
// to the target's object: it ends silently when the object goes, and KillTweens(object) stops
// it. The returned Tween& takes the usual settings (delay, ease, callback) at once.
#pragma once

#include "platform/tween/tween.h"

namespace fc {

class UiGroup;
class UiImage;
class UiRect;
class UiText;

Tween& TweenImageAlpha(UiImage& image, float to, float duration);
Tween& TweenLabelAlpha(UiText& label, float to, float duration);
Tween& TweenRectAlpha(UiRect& rect, float to, float duration);
Tween& TweenGroupAlpha(UiGroup& group, float to, float duration);

}  // namespace fc
