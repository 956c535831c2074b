#include "app/desktop/desktop_app.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "app/desktop/screenshot.h"
#include "content/services_setup.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl_api.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

namespace fc::app {
namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr long long kScreenshotFrames = 120;
constexpr int kSilentMixRate = 8000;  // nothing listens: mix cheaply

bool PointerEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

}  // namespace

void Say(const std::string& line) {
    const std::string text = "fishcatch: " + line;
    if (!log::Echo()) std::fprintf(stderr, "%s\n", text.c_str());
    log::Info(text);
}

DesktopApp::~DesktopApp() {
    Close();
}

void DesktopApp::Close() {
    if (!open_) return;
    open_ = false;
    // The sound device lets go of the mixer before the world that owns it goes, and the world
    // goes (with its renderer) while the GL context is still there.
    audio_.Close();
    autoplay_.reset();
    game_ = {};
    device_.reset();
    SetStore(nullptr);
    store_.reset();
}

DesktopApp::Start DesktopApp::Open(const Options& o, std::string* why) {
    options_ = o;
    fixedStep_ = !o.screenshot.empty();
    log::SetEcho(!o.quiet);
    // The assets, the sounds and the font take as long as the window: make them meanwhile.
    struct Prepared {
        bool ok = false;
        std::vector<std::string> errors;
        FontAtlas font;
        std::string fontNotice;
    };
    std::future<Prepared> preparing = std::async(std::launch::async, [] {
        Prepared p;
        p.ok = content::Game::Prepare(p.errors);
        p.font = LoadUiFont(&p.fontNotice);
        return p;
    });
    switch (window_.Open(fixedStep_, why)) {
        case GameWindow::Outcome::NoDisplay:
            return Start::NoDisplay;
        case GameWindow::Outcome::Failed:
            return Start::Failed;
        case GameWindow::Outcome::Ok:
            break;
    }
    if (window_.Offscreen() && fixedStep_) Say("no display: rendering offscreen");

    if (!o.store.empty())
        store_ = SqliteStore::Open(o.store);
    else if (fixedStep_)
        store_ = std::make_unique<MemoryStore>();  // a screenshot run leaves progress alone
    else
        store_ = SqliteStore::Open(DefaultStorePath());
    SetStore(store_.get());
    open_ = true;

    if (!fixedStep_) {
        std::string audioWhy;
        if (!audio_.Open(&audioWhy)) Say("no audio device (" + audioWhy + "); playing silent");
    }
    content::Game::SetAudioSampleRate(audio_.IsOpen() ? AudioOutput::kSampleRate : kSilentMixRate);
    content::Game::SetAudioListened(audio_.IsOpen());

    Prepared prepared = preparing.get();
    if (!prepared.ok) {
        for (const auto& e : prepared.errors) Say(e);
        if (why) *why = "the level table is broken; the game will not start";
        return Start::Failed;
    }
    if (!prepared.fontNotice.empty()) Say(prepared.fontNotice);
    std::string glWhy;
    device_ = GlDevice::Create(std::move(prepared.font), &glWhy);
    if (!device_) {
        if (why) *why = "the renderer cannot start: " + glWhy;
        return Start::Failed;
    }

    content::InstallDesktopServices(content::ServiceSettingsFromEnv());
    game_.Launch(content::kFirstScene, o.seed);
    world().Get<GlRenderer>().Attach(device_.get());
    // Nothing reads back what was played here: keep only a moment of it, not ten seconds.
    world().Get<AudioMixer>().SetHistorySeconds(0.25);
    audio_.Attach(&world().Get<AudioMixer>());
    audio_.Pause(false);
    Resized();
    if (o.autoplay) {
        autoplay_ = std::make_unique<AutoplayDriver>(
            o.levelsGiven ? o.levels : 0, fixedStep_ ? 0.5f : 1.5f,
            [](const tools::LevelResult& r) {
                std::printf("%s\n", tools::FormatLevelLine(r).c_str());
                std::fflush(stdout);
            });
    }
    pacer_ = FramePacer(window_.RefreshHz(), window_.Vsync());
    return Start::Ok;
}

void DesktopApp::Resized() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window_.WindowSize(ww, wh);
    window_.DrawableSize(dw, dh);
    input_.SetSizes(ww, wh, dw, dh);
    world().GetInput().SetScreenSize(input_.DrawableSize());
    device_->SetViewport(dw, dh);
}

void DesktopApp::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) quit_ = true;
    if (e.type == SDL_APP_WILLENTERBACKGROUND) minimised_ = true;
    if (e.type == SDL_APP_DIDENTERFOREGROUND) minimised_ = false;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Resized();
                redraw_ = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                redraw_ = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                minimised_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised_ = false;
                break;
            // A screenshot run is not for anyone's eyes: focus does not matter to it.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                unfocused_ = !fixedStep_;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                unfocused_ = false;
                break;
            default:
                break;
        }
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        window_.ToggleFullscreen();
        return;
    }
    // The bot has the pointer while it plays; keys still reach the game.
    if (autoplay_ && PointerEvent(e)) return;
    input_.Handle(e, world().GetInput());
}

bool DesktopApp::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !quit_;
}

void DesktopApp::WaitWhilePaused() {
    if (!wasPaused_) {
        wasPaused_ = true;
        input_.Release(world().GetInput());
        audio_.Pause(true);
    }
    if (redraw_ && !minimised_) {
        // Uncovered or resized while the game stands still: the same frame again.
        world().Get<GlRenderer>().Render();
        Present();
    }
    redraw_ = false;
    // (Waiting with no event to fill loses later events on some SDL versions.)
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e);
}

void DesktopApp::Resume() {
    // The clock starts afresh, so no step covers the time away.
    wasPaused_ = false;
    pacer_.Reset();
    audio_.Pause(false);
}

bool DesktopApp::Step(float dt) {
    redraw_ = false;  // the tick draws
    if (autoplay_) autoplay_->BeforeTick(world());
    world().Tick(dt);
    return !autoplay_ || autoplay_->AfterTick(dt);
}

void DesktopApp::Present() {
    window_.Swap();
}

void DesktopApp::FinishGpu() {
    glFinish();
}

bool DesktopApp::SavePicture(const std::string& path, std::string* why) {
    return WritePng(path, PictureWidth(), PictureHeight(), Picture(), why);
}

int DesktopApp::Run() {
    using Clock = FramePacer::Clock;
    const long long frames = options_.frames >= 0 ? options_.frames
                             : fixedStep_         ? kScreenshotFrames
                                                  : -1;
    long long done = 0;
    bool shown = false;
    const bool reportFirstFrame = std::getenv("FISHCATCH_REPORT_FIRST_FRAME") != nullptr;
    while (PumpEvents()) {
        if (Paused()) {
            WaitWhilePaused();
            continue;
        }
        if (wasPaused_) Resume();
        const Clock::time_point begin = Clock::now();
        const float dt = fixedStep_ ? kFixedStep : pacer_.BeginFrame(begin);
        const bool more = Step(dt);
        ++done;
        // A screenshot is taken after the last frame, whatever ended the run.
        if (fixedStep_ && (!more || done >= std::max(1LL, frames))) {
            std::string why;
            if (!SavePicture(options_.screenshot, &why)) {
                Say("cannot write " + options_.screenshot + ": " + why);
                return 1;
            }
            const RenderStats& r = LastRender();
            std::printf("wrote %s after %lld frames: %d draw calls, %zu triangles, %d objects\n",
                        options_.screenshot.c_str(), done, r.drawCalls, r.triangles, r.instances);
            return 0;
        }
        Present();
        if (!shown) {
            shown = true;
            if (reportFirstFrame) {
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    Clock::now().time_since_epoch());
                std::printf("first-frame-clock-ns %lld\n", static_cast<long long>(ns.count()));
                std::fflush(stdout);
            }
        }
        if (!more || (frames >= 0 && done >= frames)) break;
        if (!fixedStep_) std::this_thread::sleep_for(pacer_.WaitAfter(Clock::now()));
    }
    return 0;
}

}  // namespace fc::app
