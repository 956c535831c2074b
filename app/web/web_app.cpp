#include "app/web/web_app.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/cli/program.h"
#include "app/shared/letterbox.h"
#include "app/web/baked_font.h"
#include "app/web/browser_page.h"
#include "collection/box_slider.h"
#include "collection/collector_box.h"
#include "content/services_setup.h"
#include "economy/store_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/render/font_atlas.h"
#include "platform/render/font_pack.h"
#include "platform/render/gl_device.h"
#include "platform/render/gl_renderer.h"
#include "platform/store/browser_store.h"
#include "platform/ui/ui_canvas.h"
#include "run/game_manager.h"
#include "tools/json.h"

namespace fc::app {
namespace {

// The game's own shape, and the most pixels its area needs across (its reference width).
constexpr int kGameWidth = 1080, kGameHeight = 1920;
// Frames of start-up (the first scene's build, the first uploads) left out of maxWorkMs.
constexpr long long kSettleFrames = 30;

void Say(const std::string& line) {
    std::fprintf(stderr, "fishcatch: %s\n", line.c_str());
}

}  // namespace

WebApp::WebApp() = default;

WebApp::~WebApp() {
    if (!open_) return;
    autoplay_.reset();
    game_ = {};
    device_.reset();
    services_.Shutdown();
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebApp::Open(const Options& o, std::string* why) {
    options_ = o;
    // The log goes to the page's console: its lines through TakeLog, errors as errors.
    log::SetEcho(false);
    auto fail = [&](const std::string& reason) {
        TakeLog();
        Say(reason);
        page::ShowProblem(reason);
        if (why) *why = reason;
        return false;
    };
    page::Listen();

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // as the desktop's window: no multisampling
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    // The page's canvas (Module.canvas, page::Listen), else the contract's <canvas id="game">.
    for (const char* target : {"!canvas", "#game"}) {
        context_ = emscripten_webgl_create_context(target, &attrs);
        if (context_ > 0) break;
    }
    if (context_ <= 0 ||
        emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS)
        return fail(
            "This browser cannot draw the game: WebGL is off or missing. Turn on hardware "
            "acceleration, or try another browser.");

    // The mix runs at the page's own rate; nothing is heard until the first touch or key.
    const int rate = page::OpenSound();
    content::Game::SetAudioSampleRate(rate > 0 ? rate : 8000);
    content::Game::SetAudioListened(rate > 0);
    if (rate <= 0) log::Info("no Web Audio in this browser; playing silent");

    std::vector<std::string> errors;
    if (!content::Game::Prepare(errors)) {
        for (const auto& e : errors) Say(e);
        return fail("The game's level table is broken; the game cannot start.");
    }
    FontAtlas font;
    std::string fontWhy;
    if (!UnpackFontAtlas(BakedUiFont(), &font, &fontWhy)) {
        log::Error("font: the baked font " + fontWhy + "; text is drawn in the built-in face");
        font = BuiltInFontAtlas();
    }
    MakeCoverageMips(font);
    std::string glWhy;
    device_ = GlDevice::Create(std::move(font), &glWhy);
    if (!device_) return fail("The game's renderer cannot start: " + glWhy);

    std::unique_ptr<BrowserStore> store =
        BrowserStore::Open([](const std::string& line) { page::ShowProblem(line); });
    store_ = store.get();
    content::ServiceSettings settings;  // the page has no environment: the defaults
    settings.userAgent = kUserAgent;
    content::FillWebServices(services_, settings, std::move(store));
    open_ = true;
    game_.UseServices(services_);
    game_.Launch(content::kFirstScene, o.seed);
    world().Get<GlRenderer>().Attach(device_.get());
    mixer_ = &world().Get<AudioMixer>();
    mixer_->SetHistorySeconds(0.25);
    mixer_->EnableDeviceOutput(rate > 0);
    if (o.autoplay) {
        // As on the desktop: the end pages stay up a moment for whoever watches.
        autoplay_ = std::make_unique<tools::AutoplaySession>(
            tools::SessionSettings{
                .levels = o.levelsGiven ? o.levels : 0, .pageSeconds = 1.5, .startFrames = 0},
            tools::PrintLevelLine);
    }
    hidden_ = page::Hidden();
    paused_ = hidden_;
    FollowSize();
    TakeLog();
    return true;
}

void WebApp::FollowSize() {
    const page::CanvasSize css = page::MeasureCanvas();
    if (css.cssWidth == cssSize_[0] && css.cssHeight == cssSize_[1] &&
        css.pixelRatio == pixelRatio_)
        return;
    cssSize_[0] = css.cssWidth;
    cssSize_[1] = css.cssHeight;
    pixelRatio_ = css.pixelRatio;
    // The drawing buffer follows the screen's pixels, but never holds more across the game's
    // area than the game's own width: a phone at three device pixels per CSS pixel draws at
    // the game's resolution, not beyond it.
    const double cw = std::max(1.0, css.cssWidth), ch = std::max(1.0, css.cssHeight);
    const GameArea cssArea =
        FitGameArea(static_cast<int>(std::lround(cw)), static_cast<int>(std::lround(ch)),
                    kGameWidth, kGameHeight);
    const double cap = std::max(1.0, static_cast<double>(kGameWidth) / cssArea.width);
    const double ratio = std::clamp(css.pixelRatio, 0.5, cap);
    backing_[0] = std::max(1, static_cast<int>(std::lround(cw * ratio)));
    backing_[1] = std::max(1, static_cast<int>(std::lround(ch * ratio)));
    page::SetBackingSize(backing_[0], backing_[1]);
    const GameArea area = FitGameArea(backing_[0], backing_[1], kGameWidth, kGameHeight);
    areaOrigin_ = {static_cast<float>(area.x), static_cast<float>(area.y)};
    world().GetInput().SetScreenSize(
        {static_cast<float>(area.width), static_cast<float>(area.height)});
    device_->SetViewport(area.width, area.height);
    device_->SetFramebuffer(backing_[0], backing_[1], area.x, backing_[1] - area.y - area.height);
}

void WebApp::TakeLog() {
    // The game's log is the page's console log, its error lines marked as on the desktop; the
    // page's error stream is kept for what goes wrong with the page itself (Say).
    for (const LogLine& line : log_.Take())
        std::printf("%s%s\n", line.level == LogLevel::Error ? "error: " : "", line.text.c_str());
    std::fflush(stdout);
}

void WebApp::Pause() {
    if (paused_) return;
    paused_ = true;
    // A held pointer would be left hanging: it lets go where it was.
    if (pointerHeld_) {
        pointerHeld_ = false;
        world().GetInput().FeedPointerUp(lastPointer_);
    }
    page::PauseSound(true);
    if (store_) store_->Flush();
    TakeLog();
}

void WebApp::Resume() {
    if (!paused_) return;
    paused_ = false;
    pacer_.Reset();  // no step covers the time away
    page::PauseSound(false);
}

void WebApp::SetHidden(bool hidden) {
    if (!open_) return;
    hidden_ = hidden;
    if (hidden)
        Pause();
    else
        Resume();
}

void WebApp::Key(const std::string& name, bool down) {
    if (!open_) return;
    if (down)
        world().GetInput().FeedKeyDown(name);
    else
        world().GetInput().FeedKeyUp(name);
}

void WebApp::PullSound(float* out, size_t frames) {
    if (mixer_ && !paused_) {
        mixer_->PullDeviceOutput(out, frames);
    } else {
        std::fill(out, out + 2 * frames, 0.0f);
    }
}

void WebApp::Frame() {
    if (!open_) return;
    if (hidden_ || page::Hidden()) {
        SetHidden(true);
        return;
    }
    Resume();
    FollowSize();
    Input& input = world().GetInput();
    const double sx = backing_[0] / std::max(1.0, cssSize_[0]);
    const double sy = backing_[1] / std::max(1.0, cssSize_[1]);
    for (const page::PointerEvent& e : page::TakePointerEvents()) {
        // The bot has the pointer while it plays.
        if (autoplay_ && !autoplayOver_) continue;
        const Vec2 p =
            Vec2{static_cast<float>(e.x * sx), static_cast<float>(e.y * sy)} - areaOrigin_;
        switch (e.kind) {
            case page::PointerEvent::Down:
                input.FeedPointerDown(p);
                pointerHeld_ = true;
                break;
            case page::PointerEvent::Move:
                if (pointerHeld_) input.FeedPointerMove(p);
                break;
            case page::PointerEvent::Up:
            case page::PointerEvent::Cancel:
                if (pointerHeld_) input.FeedPointerUp(p);
                pointerHeld_ = false;
                break;
        }
        lastPointer_ = p;
    }

    const FramePacer::Clock::time_point begin = FramePacer::Clock::now();
    const float dt = pacer_.BeginFrame(begin);
    const bool bot = autoplay_ && !autoplayOver_;
    if (bot) autoplay_->BeforeTick(world());
    world().Tick(dt);
    if (bot && !autoplay_->AfterTick(dt)) {
        // The levels asked for are played (or a level failed all its tries): the player has
        // the game from here.
        autoplayOver_ = true;
        const tools::AutoplayReport& r = autoplay_->Report();
        std::printf("autoplay: %d levels complete%s\n", r.completed,
                    r.gaveUp ? ", gave up on a level that failed all its tries" : "");
    }
    ++frames_;
    // The game's own work in the frame (the browser's compositing comes after): the longest
    // once the start-up's first frames are past.
    lastWorkMs_ =
        std::chrono::duration<double, std::milli>(FramePacer::Clock::now() - begin).count();
    if (frames_ > kSettleFrames) maxWorkMs_ = std::max(maxWorkMs_, lastWorkMs_);
    if (frames_ == 1) page::FirstFrameDrawn();

    // Completions, counted as the level-complete page comes up.
    GameManager* gm = GameManager::Instance.get();
    const bool shown = gm && gm->lcompletePanel && gm->lcompletePanel->ActiveInHierarchy();
    if (shown && !completeShown_) ++levelsCompleted_;
    completeShown_ = shown;
    TakeLog();
}

std::string WebApp::StatusJson() {
    using tools::JsonBool;
    using tools::JsonNumber;
    using tools::JsonString;
    std::ostringstream j;
    const bool launched = open_ && game_.Launched();
    j << "{\"frames\":" << frames_
      << ",\"gameTime\":" << JsonNumber(launched ? world().Time().time : 0.0)
      << ",\"level\":" << GameManager::level << ",\"levelsCompleted\":" << levelsCompleted_
      << ",\"coins\":" << StoreManager::totalCoins << ",\"pages\":[";
    bool first = true;
    if (launched) {
        for (UiCanvas* canvas : world().FindAll<UiCanvas>())
            for (SceneObject* p : canvas->object().Children()) {
                if (!p->ActiveInHierarchy()) continue;
                j << (first ? "" : ",") << JsonString(p->name);
                first = false;
            }
    }
    j << "],\"paused\":" << JsonBool(paused_) << ",\"hidden\":" << JsonBool(hidden_)
      << ",\"audio\":" << JsonString(page::SoundState())
      << ",\"storage\":" << JsonString(store_ && store_->IsPersistent() ? "local" : "memory")
      << ",\"boxX\":[";
    first = true;
    float sliderX = 0;
    if (launched) {
        if (BoxSlider* slider = world().FindFirst<BoxSlider>()) {
            sliderX = slider->object().localPosition().x;
            for (CollectorBox* box :
                 {slider->red.get(), slider->yellow.get(), slider->green.get()}) {
                j << (first ? "" : ",") << JsonNumber(box ? box->object().WorldPosition().x : 0.0f);
                first = false;
            }
        }
    }
    // sliderX: the boxes' group across the road, which only a drag moves (their world x
    // follows the road as well).
    j << "],\"sliderX\":" << JsonNumber(sliderX) << ",\"workMs\":" << JsonNumber(lastWorkMs_)
      << ",\"maxWorkMs\":" << JsonNumber(maxWorkMs_);
    if (autoplay_) j << ",\"autoplay\":" << JsonBool(!autoplayOver_);
    j << "}";
    return j.str();
}

}  // namespace fc::app
