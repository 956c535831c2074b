#include "app/desktop/desktop_app.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/cli/headless_play.h"
#include "app/cli/program.h"
#include "app/desktop/screenshot.h"
#include "app/shared/letterbox.h"
#include "content/services_setup.h"
#include "content/sounds.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl_device.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "platform/ui/ui_canvas.h"
#include "tools/scenario.h"

namespace fc::app {
namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr long long kScreenshotFrames = 120;
constexpr int kSilentMixRate = 8000;  // nothing listens: mix cheaply

// Where the driver's linked programs are kept between runs: the user's cache folder
// ($XDG_CACHE_HOME when an absolute path, else ~/.cache), nowhere without one.
std::string ProgramCacheFolder() {
    const std::string folder = ProgressStorePlace().folder;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/" + folder + "/programs";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/" + folder + "/programs";
    return "";
}

GlProgramCache ProgramCache() {
    ProgramBinaryApi api;
    api.get =
        reinterpret_cast<ProgramBinaryApi::Get>(SDL_GL_GetProcAddress("glGetProgramBinaryOES"));
    api.load =
        reinterpret_cast<ProgramBinaryApi::Load>(SDL_GL_GetProcAddress("glProgramBinaryOES"));
    return GlProgramCache(ProgramCacheFolder(), api);
}

// Large blocks (the sounds' pieces as they are made, the font's bitmaps until they are on the
// GPU, the driver's buffers) go back to the system when freed: by default the allocator raises
// that limit to the largest block freed so far and keeps such blocks in the heap, resident,
// for good.
void KeepTheHeapTight() {
#if defined(__GLIBC__)
    static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1; }();
    (void)once;
#endif
}

// After a scene load: the old scene's objects are freed and the new one's made, which leaves
// free pages through the heap that the allocator would otherwise keep resident.
void GiveBackFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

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

DesktopApp::DesktopApp() = default;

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
    services_.Shutdown();
}

DesktopApp::Start DesktopApp::Open(const Options& o, std::string* why) {
    options_ = o;
    KeepTheHeapTight();
    // A screenshot or a script is not for anyone's eyes: fixed steps, silent, progress in memory.
    fixedStep_ = !o.screenshot.empty() || !o.script.empty();
    log::SetEcho(!o.quiet);
    // The sound device opens once the first frame is up (OpenSound); the mix is made for it
    // from the start, and goes quiet should it not open. Said before the sounds are made: a
    // run that nobody hears makes them silent.
    soundPending_ = !fixedStep_;
    content::Game::SetAudioSampleRate(soundPending_ ? AudioOutput::kSampleRate : kSilentMixRate);
    content::Game::SetAudioListened(soundPending_);
    // The music takes longer to make than the window to open: it is made once the first frame
    // is up, and comes in when made.
    content::MakeLongSoundsLater(true);
    // The assets, the other sounds and the font take as long as the window: made meanwhile.
    // Once the display is known to be there, the store opens and the game launches on it on
    // the same thread, still while the window opens: neither touches SDL or GL (the store locks
    // its own calls, so the thread that opens it need not be the one that uses it, and the
    // world is this thread's once the thread is done).
    struct Prepared {
        bool ok = false;
        std::vector<std::string> errors;
        FontAtlas font;
        std::string fontNotice;
    };
    std::promise<bool> display;
    bool told = false;
    auto tell = [&](bool there) {
        if (told) return;
        told = true;
        display.set_value(there);
    };
    std::future<Prepared> preparing =
        std::async(std::launch::async, [this, shown = display.get_future(), path = o.store,
                                        memory = fixedStep_, seed = o.seed]() mutable {
            Prepared p;
            p.ok = content::Game::Prepare(p.errors);
            p.font = LoadUiFont(kFontVariable, &p.fontNotice);
            MakeCoverageMips(p.font);
            if (!p.ok || !shown.get()) return p;
            std::unique_ptr<KeyValueStore> store;
            if (!path.empty())
                store = OpenProgressStore(path);
            else if (memory)
                store = std::make_unique<MemoryStore>();  // a screenshot run leaves progress alone
            else
                store = OpenProgressStore(DefaultStorePath(ProgressStorePlace()));
            content::ServiceSettings settings = content::ServiceSettingsFromEnv();
            settings.userAgent = kUserAgent;
            content::FillDesktopServices(services_, settings, std::move(store));
            game_.UseServices(services_);
            game_.Launch(content::kFirstScene, seed);
            return p;
        });
    const GameWindow::Outcome outcome = window_.Open(fixedStep_, why, [&] { tell(true); });
    tell(false);  // no display: nothing is launched
    switch (outcome) {
        case GameWindow::Outcome::NoDisplay:
            return Start::NoDisplay;
        case GameWindow::Outcome::Failed:
            return Start::Failed;
        case GameWindow::Outcome::Ok:
            break;
    }
    if (window_.Offscreen() && fixedStep_) Say("no display: rendering offscreen");

    open_ = true;

    Prepared prepared = preparing.get();
    if (!prepared.ok) {
        for (const auto& e : prepared.errors) Say(e);
        if (why) *why = "the level table is broken; the game will not start";
        return Start::Failed;
    }
    if (!prepared.fontNotice.empty()) Say(prepared.fontNotice);

    // The first frame draws nothing: the programs and the font's texture come after it
    // (FinishRenderer), or at the first draw that needs them.
    device_ = GlDevice::CreateForLater(std::move(prepared.font), ProgramCache());
    world().Get<GlRenderer>().Attach(device_.get());
    // Nothing reads back what was played here: keep only a moment of it, not ten seconds.
    world().Get<AudioMixer>().SetHistorySeconds(0.25);
    Resized();
    if (o.autoplay) {
        // The end pages stay up a moment, so someone watching sees how the level went.
        autoplay_ = std::make_unique<tools::AutoplaySession>(
            tools::SessionSettings{.levels = o.levelsGiven ? o.levels : 0,
                                   .pageSeconds = fixedStep_ ? 0.5 : 1.5,
                                   .startFrames = 0},
            tools::PrintLevelLine);
    }
    pacer_ = FramePacer(window_.RefreshHz(), window_.Vsync());
    return Start::Ok;
}

void DesktopApp::Resized() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window_.WindowSize(ww, wh);
    window_.DrawableSize(dw, dh);
    drawable_[0] = dw;
    drawable_[1] = dh;
    input_.SetSizes(ww, wh, dw, dh);
    // The portrait game keeps its whole canvas in view: bars fill the rest of the window.
    const GameArea area = FitGameArea(dw, dh);
    input_.SetGameArea({static_cast<float>(area.x), static_cast<float>(area.y)});
    world().GetInput().SetScreenSize(
        {static_cast<float>(area.width), static_cast<float>(area.height)});
    device_->SetViewport(area.width, area.height);
    device_->SetFramebuffer(dw, dh, area.x, dh - area.y - area.height);
}

void DesktopApp::FollowSize() {
    // Some window managers change the size without an event (a full-screen toggle among
    // them): the drawable is checked every frame.
    int dw = 0, dh = 0;
    window_.DrawableSize(dw, dh);
    if (dw != drawable_[0] || dh != drawable_[1]) {
        Resized();
        redraw_ = true;
    }
}

void DesktopApp::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) quit_ = true;
    if (e.type == SDL_APP_WILLENTERBACKGROUND) minimised_ = true;
    if (e.type == SDL_APP_DIDENTERFOREGROUND) minimised_ = false;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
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
        // A held pointer would be left hanging on a picture that moves under it.
        input_.Release(world().GetInput());
        window_.ToggleFullscreen();
        FollowSize();
        return;
    }
    // The bot has the pointer while it plays; keys still reach the game.
    if (autoplay_ && PointerEvent(e)) return;
    input_.Handle(e, world().GetInput());
}

bool DesktopApp::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    FollowSize();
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

void DesktopApp::OpenSound() {
    soundPending_ = false;
    AudioMixer& mixer = world().Get<AudioMixer>();
    std::string why;
    if (!audio_.Open(&why)) {
        // Nothing will ever hear the music: it is not made at all, and its plays keep their
        // time as silence of its length, as before it comes.
        Say("no audio device (" + why + "); playing silent");
        mixer.SetListened(false);
        return;
    }
    // The music was left for now, so the first frame did not share the processor with it.
    content::MakeLongSoundsNow();
    audio_.Attach(&mixer);
    audio_.Pause(wasPaused_);
}

bool DesktopApp::Step(float dt) {
    // The frame before this one is up by now: the sound device's opening does not hold it.
    if (soundPending_ && stepped_) OpenSound();
    stepped_ = true;
    redraw_ = false;  // the tick draws
    if (autoplay_) autoplay_->BeforeTick(world());
    const uint64_t loads = world().SceneLoads();
    world().Tick(dt);
    if (world().SceneLoads() != loads) GiveBackFreeMemory();
    return !autoplay_ || autoplay_->AfterTick(dt);
}

void DesktopApp::Present() {
    window_.Swap();
}

void DesktopApp::FinishGpu() {
    device_->Finish();
}

std::vector<uint8_t> DesktopApp::Picture() const {
    return device_->ReadPixels();
}

int DesktopApp::PictureWidth() const {
    return device_->FramebufferWidth();
}

int DesktopApp::PictureHeight() const {
    return device_->FramebufferHeight();
}

bool DesktopApp::SavePicture(const std::string& path, std::string* why) {
    return WritePng(path, PictureWidth(), PictureHeight(), Picture(), why);
}

bool DesktopApp::ScreenshotNow(const std::string& path, std::string* why) {
    // A script's launches make new worlds: this one is drawn at the window's size, then the
    // pointer goes back to the script's own screen.
    Input& input = world().GetInput();
    const Vec2 scripted = input.ScreenSize();
    GlRenderer& renderer = world().Get<GlRenderer>();
    renderer.Attach(device_.get());
    Resized();
    renderer.Render();
    const bool ok = SavePicture(path, why);
    input.SetScreenSize(scripted);
    return ok;
}

bool DesktopApp::FinishRenderer() {
    std::string why;
    if (device_->Ready(&why)) return true;
    Say("the renderer cannot start: " + why);
    return false;
}

int DesktopApp::RunScript() {
    if (!FinishRenderer()) return 1;
    std::ifstream in(options_.script);
    if (!in) {
        Say("cannot read the script " + options_.script);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    tools::ScenarioRunner runner(game_, std::cout);
    runner.AddStep("screenshot", [this](const std::vector<std::string>& args, std::string* why) {
        if (args.size() != 1) {
            if (why) *why = "screenshot takes one file name";
            return false;
        }
        std::string writeWhy;
        if (!ScreenshotNow(args[0], &writeWhy)) {
            if (why) *why = "cannot write " + args[0] + ": " + writeWhy;
            return false;
        }
        return true;
    });
    runner.AddStep("window", [this](const std::vector<std::string>& args, std::string* why) {
        const int w = args.size() == 2 ? std::atoi(args[0].c_str()) : 0;
        const int h = args.size() == 2 ? std::atoi(args[1].c_str()) : 0;
        if (w < 1 || h < 1) {
            if (why) *why = "window takes a width and a height in pixels";
            return false;
        }
        SDL_SetWindowSize(window_.sdl(), w, h);
        // The display server resizes in its own time: a moment for it to answer; the
        // driver's buffers take the new size at a swap.
        for (int i = 0; i < 25; ++i) {
            SDL_Delay(10);
            PumpEvents();
            Present();
        }
        return true;
    });
    std::string error;
    if (options_.seed) runner.Step("seed " + std::to_string(*options_.seed), &error);
    // The world the window opened with stands until the script launches its own.
    game_.world().GetInput().SetScreenSize(UiCanvas::kReferenceSize);
    const bool ok = runner.Run(text.str(), &error);
    std::cout.flush();
    if (!ok) Say(options_.script + ": " + error);
    return ok ? 0 : 1;
}

int DesktopApp::Run() {
    if (!options_.script.empty()) return RunScript();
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
        if (done == 1 && !FinishRenderer()) return 1;
        if (!fixedStep_) std::this_thread::sleep_for(pacer_.WaitAfter(Clock::now()));
    }
    // As the headless run: a level that failed all its tries is a failed run.
    return autoplay_ && autoplay_->Report().gaveUp ? 1 : 0;
}

}  // namespace fc::app
