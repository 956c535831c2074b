// The real window, drawn by the real renderer, on SDL's offscreen video (no display needed).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "content/sounds.h"
#include "platform/core/log.h"
#include "platform/render/renderers.h"
#include "run/game_manager.h"
#include "tests/app/window/window_fixture.h"

namespace fc::app {
namespace {

// Window events go in through Push and have their effect only when the test calls
// app.PumpEvents(), as the application's loop would.
class Window : public OpenWindow {
protected:
    Window() : OpenWindow("window", 3) {}
    // The event carries this window's id, as one from the system would. SDL copies it into its
    // queue, so the local may go out of scope.
    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = SDL_GetWindowID(app.Window().sdl());
        SDL_PushEvent(&e);
    }
};

// The music is left out of the start, so the first frame does not wait on it: once the
// first frame is up it is made, and comes in. (A run that never started making it would play
// a silent loop for ever.)
TEST_F(Window, TheMusicLeftOutOfTheStartComesOnceTheFirstFrameIsUp) {
    const ClipPtr music = content::Sounds().music;
    ASSERT_TRUE(music);
    EXPECT_GE(music->LengthSeconds(), 40.0) << "plays of it would not keep their time";
    Frames(2);
    // One deadline serves both waits below: if the music takes 20 of the 30 seconds, 10 are left
    // for the fail page's bed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!music->Ready() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(music->Ready()) << "never made";
    double heard = 0;  // its first half-second, made before it is Ready
    // Absolute values are summed, because a wave's positive and negative samples could cancel out
    // to nothing.
    for (size_t i = 0; i < 24000; ++i) heard += std::abs(music->Frame(i).left);
    EXPECT_GT(heard, 0.0) << "made silent";
    // The fail page's bed is made after it, on the same thread.
    const ClipPtr fail = content::Sounds().failMusic;
    while (!fail->Ready() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(fail->Ready()) << "the fail page's bed was never made";
}

TEST_F(Window, ABusyFrameDrawsInFewCallsFromTheMainCamera) {
    // Four seconds of game time, each frame pumped, stepped and presented, so the run is well
    // under way when the counts are read.
    for (int i = 0; i < 240; ++i) {
        ASSERT_TRUE(app.PumpEvents());
        app.Step(1.0f / 60);
        app.Present();
    }
    const RenderStats& r = app.LastRender();
    EXPECT_GT(r.instances, 20) << "the carrier, its boxes, the road and the scenery";
    EXPECT_GT(r.triangles, 1000u);
    EXPECT_LT(r.drawCalls, 100);
    EXPECT_LE(r.meshBatches, 40) << "one batch per material";
}

TEST_F(Window, AwayFromTheWindowTheGameStandsStillAndComesBackWithoutAJump) {
    app.Step(1.0f / 60);
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(app.PumpEvents());
    EXPECT_TRUE(app.Paused()) << "out of focus, no steps";
    const double before = app.world().Time().time;
    // Stands in for five turns of a paused loop. The time is then compared exactly, as a single
    // step would already have moved it.
    for (int i = 0; i < 5; ++i) app.WaitWhilePaused();
    EXPECT_EQ(app.world().Time().time, before);
    Push(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(app.PumpEvents());
    EXPECT_FALSE(app.Paused());
    Push(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(app.PumpEvents());
    EXPECT_TRUE(app.Paused()) << "minimised, no steps";
    Push(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(app.PumpEvents());
    EXPECT_FALSE(app.Paused());
    // A pause made by setting the time scale to zero could overwrite a value the game had chosen,
    // so the scale must come through untouched.
    EXPECT_EQ(app.world().Time().timeScale, 1.0f) << "the game's own time scale is left alone";
}

TEST_F(Window, ThePictureIsTheCamerasBackgroundWithTheSceneOnIt) {
    for (int i = 0; i < 60; ++i) app.Step(1.0f / 60);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    const Camera* cam = gm->mainCam.get();
    ASSERT_NE(cam, nullptr);
    const std::vector<uint8_t> px = app.Picture();
    const int w = app.PictureWidth(), h = app.PictureHeight();
    ASSERT_EQ(px.size(), static_cast<size_t>(w) * h * 4);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    // Camera colours run from 0 to 1 and picture bytes from 0 to 255. A channel of 0.5 becomes
    // 127.5, so bytes from 122 to 133 pass.
    auto near = [](const uint8_t* p, Color c) {
        return std::abs(p[0] - c.r * 255) < 6 && std::abs(p[1] - c.g * 255) < 6 &&
               std::abs(p[2] - c.b * 255) < 6;
    };
    // The top edge is mostly sky: the camera's background, the level's fog colour.
    int sky = 0;
    for (int x = 0; x < w; ++x) sky += near(at(x, 1), cam->backgroundColor);
    // Only more than half the row is asked for, which leaves room for scenery that reaches the top
    // edge.
    EXPECT_GT(sky, w / 2) << "the frame is not cleared to the camera's background";
    // Straight down the middle, near the bottom, the road: dark and grey.
    const uint8_t* road = at(w / 2 - 40, h - 60);
    EXPECT_LT(road[0], 140);
    // In a grey the red and blue bytes lie close together, so a tinted surface fails even when it
    // is dark enough.
    EXPECT_LT(std::abs(road[0] - road[2]), 30) << "asphalt is grey";
}

TEST_F(Window, ALandscapeWindowShowsTheWholePortraitGameBetweenBarsAndFullScreenGoesBothWays) {
    // Events are pumped before each step, so a change of the window's size is taken in before the
    // game's next frame.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(app.PumpEvents());
            app.Step(1.0f / 60);
        }
    };
    frames(30);
    const Vec2 portrait = app.world().GetInput().ScreenSize();
    SDL_SetWindowSize(app.Window().sdl(), 960, 540);
    frames(2);
    ASSERT_EQ(app.PictureWidth(), 960);
    ASSERT_EQ(app.PictureHeight(), 540);
    const Vec2 screen = app.world().GetInput().ScreenSize();
    // At a height of 540 the game is 540 * 1080 / 1920 = 303.75 wide, which leaves bars of about
    // 328 on either side. The columns sampled below, 10 and 949, lie well inside them.
    EXPECT_NEAR(screen.x / screen.y, 1080.0f / 1920.0f, 0.01f) << "the game is stretched or cut";
    EXPECT_EQ(screen.y, 540);
    const std::vector<uint8_t> px = app.Picture();
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 960 + x) * 4]; };
    auto black = [](const uint8_t* p) { return p[0] < 3 && p[1] < 3 && p[2] < 3; };
    int bars = 0, game = 0;
    // The rows 0, 20, up to 520 make 27 samples. Both bars must be black in all of them, while the
    // middle may be dark in up to six, as the scene has dark spots of its own.
    for (int y = 0; y < 540; y += 20) {
        bars += black(at(10, y)) && black(at(949, y));
        game += !black(at(480, y));
    }
    EXPECT_EQ(bars, 27) << "the sides are not bars";
    EXPECT_GT(game, 20) << "the middle is not the game";

    app.Window().ToggleFullscreen();
    frames(2);
    app.Window().ToggleFullscreen();
    frames(2);
    EXPECT_FALSE(app.Window().Fullscreen());
    EXPECT_EQ(app.PictureWidth(), 960) << "the window does not come back from full screen";
    // Compared exactly with the size from before full screen, so a size left over from the
    // full-screen mode shows up.
    EXPECT_EQ(app.world().GetInput().ScreenSize(), screen) << "a second F11 leaves it wrong";
    SDL_SetWindowSize(app.Window().sdl(), 540, 960);
    frames(2);
    EXPECT_EQ(app.world().GetInput().ScreenSize(), portrait);
}

}  // namespace
}  // namespace fc::app
