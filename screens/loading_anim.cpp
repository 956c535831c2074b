/*
 * Drives two displays that work apart from each other: OnFrame polls the load in the shared slot
 * and writes the bar and percentage, while a timed sequence adds dots to the object's own label.
 * Beside them stands a process-wide list of scene-loaded handlers behind a mutex, where a screen
 * keeps one logging handler from OnShown to OnHidden. A fresh launch empties the load slot but
 * leaves the handler list alone.
 */
#include "screens/loading_anim.h"

#include <cmath>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace fc {

namespace {

// A load at this progress has all its data in.
constexpr float kLoadedProgress = 0.9f;
constexpr float kDotStep = 0.2f;
constexpr int kMaxDots = 2;

struct NoticeList {
    std::mutex mutex;
    std::vector<std::pair<SceneLoadedNotice::Id, SceneLoadedNotice::Handler>> handlers;
    // Ids start at 1, which leaves 0 free to mean "not subscribed" in LoadingAnim.
    SceneLoadedNotice::Id next = 1;
};

NoticeList& Notices() {
    static NoticeList list;
    return list;
}

}  // namespace

FC_ON_FRESH_LAUNCH([] { LoadingAnim::_AsyncProcess.reset(); });

SceneLoadedNotice::Id SceneLoadedNotice::Add(Handler handler) {
    NoticeList& n = Notices();
    std::lock_guard lock(n.mutex);
    n.handlers.emplace_back(n.next, std::move(handler));
    return n.next++;
}

// An id that isn't in the list, such as one already removed, changes nothing.
void SceneLoadedNotice::Remove(Id id) {
    NoticeList& n = Notices();
    std::lock_guard lock(n.mutex);
    for (auto it = n.handlers.begin(); it != n.handlers.end(); ++it) {
        if (it->first == id) {
            n.handlers.erase(it);
            return;
        }
    }
}

int SceneLoadedNotice::Count() {
    NoticeList& n = Notices();
    std::lock_guard lock(n.mutex);
    return static_cast<int>(n.handlers.size());
}

// Copies the handlers under the lock and calls them after releasing it, so a handler may itself
// call Add or Remove without locking the mutex twice. One removed during the round may still be
// called; one added waits for the next.
void SceneLoadedNotice::Raise(std::string_view mode) {
    std::vector<Handler> copy;
    {
        NoticeList& n = Notices();
        std::lock_guard lock(n.mutex);
        for (const auto& entry : n.handlers) copy.push_back(entry.second);
    }
    for (const Handler& h : copy)
        if (h) h(mode);
}

const MethodTable& LoadingAnim::Methods() const {
    static const MethodTable table =
        MethodTable::For<LoadingAnim>().Add("StartDots", &LoadingAnim::StartDots);
    return table;
}

void LoadingAnim::OnShown() {
    if (UiText* own = object().Get<UiText>()) own->text.clear();
    // The test keeps a second show without a hide between from subscribing twice and losing the
    // first id.
    if (subscription_ == 0)
        subscription_ = SceneLoadedNotice::Add(
            [](std::string_view mode) { log::Info(Cat("Scene loaded: ", mode)); });
    if (dotsWhenShown) StartDots();
}

void LoadingAnim::OnHidden() {
    if (subscription_ != 0) SceneLoadedNotice::Remove(subscription_);
    subscription_ = 0;
}

void LoadingAnim::OnFrame() {
    // This copy of the shared pointer keeps the load alive to the end of the call, even if the
    // slot is emptied meanwhile.
    const std::shared_ptr<const BackgroundSceneLoad> load = _AsyncProcess;
    if (!load) return;
    // Rescaled so that a load waiting to be switched to reads as full: 0.45 gives 50% and 0.9
    // gives 100%.
    const float share = load->progress() / kLoadedProgress;
    if (UiImage* bar = _progressBar.get()) bar->SetFillAmount(share);
    if (UiText* label = _LoadingText.get())
        label->text =
            "Loading.. " + std::to_string(static_cast<int>(std::floor(share * 100))) + "%";
}

void LoadingAnim::StartDots() {
    StartSequence(showTxt());
}

TimedSequence LoadingAnim::showTxt() {
    UiText* label = object().Get<UiText>();
    if (!label) {
        log::Error("LoadingAnim: no label of its own for the dots");
        co_return;
    }
    label->text = "Loading";
    int count = 0;
    for (;;) {
        label = object().Get<UiText>();
        if (!label) co_return;
        label->text += ".";
        co_await WaitForSeconds(kDotStep);
        // The test comes after the dot and its wait, so a limit of 2 shows one, two and then three
        // dots. The bare word gets its next dot at once, without a wait.
        if (++count > kMaxDots) {
            if ((label = object().Get<UiText>())) label->text = "Loading";
            count = 0;
        }
    }
}

}  // namespace fc
