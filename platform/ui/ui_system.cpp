#include "platform/ui/ui_system.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace fc {

namespace {

// The drawing order of an object: its canvas's sort order, then its place in a depth-first
// walk of the hierarchy (root index, then sibling indices down to it). Greater draws later.
struct DrawKey {
    int sortOrder = 0;
    std::vector<int> path;
    bool operator<(const DrawKey& o) const {
        if (sortOrder != o.sortOrder) return sortOrder < o.sortOrder;
        return path < o.path;  // a prefix (an ancestor) sorts first
    }
};

// The key of `object` into `key`, whose storage it reuses.
void KeyOf(const SceneObject& object, const UiCanvas* canvas,
           const std::vector<SceneObject*>& roots, DrawKey& key) {
    key.sortOrder = canvas ? canvas->sortOrder : 0;
    key.path.clear();
    const SceneObject* o = &object;
    for (; o->Parent(); o = o->Parent()) key.path.push_back(o->SiblingIndex());
    auto it = std::find(roots.begin(), roots.end(), o);
    key.path.push_back(static_cast<int>(it - roots.begin()));
    std::reverse(key.path.begin(), key.path.end());
}

// Lists kept from one look-up to the next, with room made when the UI's runner is: a press
// or a look-up in play allocates nothing, the first one included.
struct Scratch {
    std::vector<SceneObject*> roots;
    DrawKey key, bestKey;
    void Reserve() {
        if (roots.capacity() < 256) roots.reserve(256);
        if (key.path.capacity() < 32) key.path.reserve(32);
        if (bestKey.path.capacity() < 32) bestKey.path.reserve(32);
    }
};
thread_local Scratch t_scratch;

bool CanvasShown(const UiCanvas* canvas) {
    return canvas && canvas->IsActiveAndEnabled();
}

// Whether the object's rect, on a shown canvas, is under the screen point.
bool Under(const SceneObject& object, Vec2 screen, const UiCanvas*& canvasOut) {
    const auto* rect = object.Get<UiRect>();
    if (!rect) return false;
    const UiCanvas* canvas = UiCanvas::Of(object);
    if (!CanvasShown(canvas)) return false;
    canvasOut = canvas;
    return rect->CanvasRect().Contains(canvas->ScreenToCanvas(screen));
}

UiButton* NearestButton(SceneObject& target) {
    for (SceneObject* o = &target; o; o = o->Parent()) {
        if (auto* b = o->Get<UiButton>(); b && b->IsActiveAndEnabled()) return b;
        if (o->Get<UiCanvas>()) break;
    }
    return nullptr;
}

}  // namespace

// The tween runner is made here, ahead of any click: click handlers start tweens, and a frame
// system first made while the systems are being run would join that very walk.
UiSystem::UiSystem(World& world) : world_(world) {
    world_.Get<Tweens>();
    t_scratch.Reserve();
}

bool UiSystem::IsShown(const UiButton& button) {
    if (!button.IsActiveAndEnabled()) return false;
    const UiCanvas* canvas = UiCanvas::Of(button.object());
    return !canvas || canvas->IsActiveAndEnabled();
}

UiSystem::Hit UiSystem::HitTest(Vec2 screen) const {
    std::vector<SceneObject*>& roots = t_scratch.roots;
    DrawKey& key = t_scratch.key;
    DrawKey& bestKey = t_scratch.bestKey;
    world_.Roots(roots);
    SceneObject* best = nullptr;
    auto consider = [&](SceneObject& object) {
        const UiCanvas* canvas = nullptr;
        if (!Under(object, screen, canvas)) return;
        KeyOf(object, canvas, roots, key);
        if (!best || bestKey < key) {
            best = &object;
            std::swap(bestKey, key);
        }
    };
    world_.ForEach<UiButton>([&](UiButton& b) {
        if (b.IsActiveAndEnabled()) consider(b.object());
    });
    world_.ForEach<UiImage>([&](UiImage& image) {
        if (image.catchesPointer && image.IsActiveAndEnabled()) consider(image.object());
    });
    Hit hit;
    hit.target = best;
    if (best) hit.button = NearestButton(*best);
    return hit;
}

void UiSystem::BeforeFrameCallbacks() {
    const PointerState& p = world_.GetInput().Pointer();
    // A release that ends an earlier press comes before a new press in the same frame; a
    // press and release of one tap within the frame come in that order.
    if (p.released && pressActive_) Release(p.position);
    if (p.pressed) Press(p.position);
    if (p.released && p.pressed && !p.held) Release(p.position);

    if (UiButton* b = pressed_.get(); b && pressActive_ && p.held && !p.pressed) {
        b->pressed_ = IsShown(*b) && HitTest(p.position).button == b;
    }
}

void UiSystem::Press(Vec2 position) {
    pressActive_ = true;
    if (UiButton* old = pressed_.get()) old->pressed_ = false;
    pressed_ = nullptr;
    UiButton* b = HitTest(position).button;
    if (!b || !b->IsInteractable()) return;  // nothing there, or swallowed
    pressed_ = b;
    b->pressed_ = true;
}

void UiSystem::Release(Vec2 position) {
    pressActive_ = false;
    UiButton* b = pressed_.get();
    pressed_ = nullptr;
    if (!b) return;
    b->pressed_ = false;
    if (!IsShown(*b) || !b->IsInteractable()) return;
    if (HitTest(position).button != b) return;
    b->Invoke();
}

bool UiSystem::Click(UiButton& button) {
    if (!IsShown(button) || !button.IsInteractable()) {
        log::Info(Cat("click on ", button.object().name,
                      " ignored: ", IsShown(button) ? "not interactable" : "not shown"));
        return false;
    }
    button.Invoke();
    return true;
}

UiButton* UiSystem::FindShownButtonByName(std::string_view name) const {
    std::vector<SceneObject*>& roots = t_scratch.roots;
    DrawKey& key = t_scratch.key;
    DrawKey& bestKey = t_scratch.bestKey;
    world_.Roots(roots);
    UiButton* best = nullptr;
    world_.ForEach<UiButton>([&](UiButton& b) {
        if (b.object().name != name || !IsShown(b) || !b.IsInteractable()) return;
        KeyOf(b.object(), UiCanvas::Of(b.object()), roots, key);
        if (!best || bestKey < key) {
            best = &b;
            std::swap(bestKey, key);
        }
    });
    return best;
}

UiButton* UiSystem::PressedButton() const {
    return pressActive_ ? pressed_.get() : nullptr;
}

}  // namespace fc
