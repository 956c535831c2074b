// The loading screen: a progress display that follows a scene load running in the background
// (a fill bar and a percentage label), and a dots sequence on the screen's own label.
//
// The load to follow is handed over through the static slot `_AsyncProcess`, written by
// whoever starts such a load. Scene changes in the game load their scenes directly today, so
// the slot stays empty and the progress display stands still; a background load that wants the
// screen fills the slot with its progress.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class UiImage;
class UiText;

// A scene load running in the background, as the loader reports it.
class BackgroundSceneLoad {
public:
    virtual ~BackgroundSceneLoad() = default;
    // 0 … 1; a load reports 0.9 once its data is in and it waits to be switched to.
    virtual float progress() const = 0;
};

// Told whenever a scene has been loaded, with the load mode ("Single", "Additive"). The world
// loads one scene at a time and raises no such notice itself; a loader that does calls
// SceneLoadedNotice::Raise.
struct SceneLoadedNotice {
    using Handler = std::function<void(std::string_view mode)>;
    using Id = uint64_t;
    static Id Add(Handler handler);
    static void Remove(Id id);
    static int Count();
    static void Raise(std::string_view mode);
};

class LoadingAnim final : public Component {
    FC_COMPONENT(LoadingAnim)
public:
    Ref<UiImage> _progressBar;  // may be absent
    Ref<UiText> _LoadingText;
    bool dotsWhenShown = false;  // starts the dots sequence each time the screen is shown

    static inline std::shared_ptr<const BackgroundSceneLoad> _AsyncProcess;

    void OnShown() override;
    void OnHidden() override;
    void OnFrame() override;
    void StartDots();
    const MethodTable& Methods() const override;

private:
    TimedSequence showTxt();
    SceneLoadedNotice::Id subscription_ = 0;
};

}  // namespace fc
