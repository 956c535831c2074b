#include "platform/ui/ui_tweens.h"

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace fc {

namespace {

// T has Alpha() and SetAlpha(float). The closures hold handles, not pointers, so a component
// removed before its object does not leave the tween writing into freed memory.
template <class T>
Tween& FadeAlpha(T& target, float to, float duration) {
    Ref<T> ref(target);
    return target.world().template Get<Tweens>().FloatTo(
        target.object(),
        [ref] {
            T* t = ref.get();
            return t ? t->Alpha() : 0.0f;
        },
        to, duration,
        [ref](float v) {
            if (T* t = ref.get()) t->SetAlpha(v);
        });
}

}  // namespace

Tween& TweenImageAlpha(UiImage& image, float to, float duration) {
    return FadeAlpha(image, to, duration);
}

Tween& TweenLabelAlpha(UiText& label, float to, float duration) {
    return FadeAlpha(label, to, duration);
}

Tween& TweenRectAlpha(UiRect& rect, float to, float duration) {
    return FadeAlpha(rect, to, duration);
}

Tween& TweenGroupAlpha(UiGroup& group, float to, float duration) {
    return FadeAlpha(group, to, duration);
}

}  // namespace fc
