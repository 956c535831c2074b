/*
 * Mirrors the store's notice text into a bar near the bottom of the screen. BuildStoreNotice lays
 * out the canvas, bar and label and hands them to the component, which then polls the store and
 * touches the UI only when the text changes.
 */
#include "content/store_notice.h"

#include "content/ui_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"

namespace fc::content {

void StoreNotice::OnCreated() {
    // One for the whole run: the first scene's stays, a later scene's copy goes.
    for (StoreNotice* other : world().FindAll<StoreNotice>(true)) {
        if (other != this) {
            world().Destroy(object());
            return;
        }
    }
    world().Keep(object());
    OnFrame();
}

void StoreNotice::OnFrame() {
    std::string notice = Store().Notice();
    // shown_ starts empty, so while there is no notice this returns at once and leaves the bar as
    // it was built.
    if (notice == shown_) return;
    shown_ = std::move(notice);
    if (UiText* text = message.get()) text->text = shown_;
    if (SceneObject* b = bar.get()) b->SetActive(!shown_.empty());
}

void BuildStoreNotice(World& w) {
    Ui ui{w};
    SceneObject& root = w.Create("StoreNotice");
    root.Add<UiCanvas>().sortOrder = 110;  // above the ad manager's pages
    EnsureRect(root);
    SceneObject& bar = ui.Element("StoreNoticeBar", root, {0.5f, 0.0f}, {0, 190}, {1040, 80});
    bar.Add<UiImage>().color = {0, 0, 0, 0.6f};
    auto& text = ui.Label("StoreNoticeText", bar, "", {0.5f, 0.5f}, {0, 0}, {1020, 70}, 34,
                          {1.0f, 0.85f, 0.4f, 1});
    // The bar has to start hidden here, because OnFrame hides it only when a notice changes back
    // to empty.
    bar.SetActive(false);
    auto& notice = root.Add<StoreNotice>();
    notice.bar = &bar;
    notice.message = &text;
}

}  // namespace fc::content
