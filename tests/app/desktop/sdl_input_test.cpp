/*
 * Checks the way from SDL window events to the game's input, first alone and then through a
 * running level. Hand-made events go to SdlInput::Handle, which converts positions to drawable
 * pixels and passes them to an Input. PointerMapping takes a snapshot after the events and reads
 * the pointer or keys from it. DragInTheGame ticks the world instead and measures how far the box
 * group has moved. Both use a 540 x 960 window with 1080 x 1920 drawable pixels, so one window
 * unit is two pixels.
 */
#include <gtest/gtest.h>

#include "app/desktop/sdl_input.h"
#include "collection/box_slider.h"
#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "run/game_manager.h"

namespace fc::app {
namespace {

// SDL_Event is a union, so the fields have to be written through the member that belongs to the
// type. A motion event leaves the button argument unused.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// SDL gives touch positions as fractions of the window, 0 to 1, not in window units as for the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class PointerMapping : public ::testing::Test {
protected:
    Input input;
    SdlInput sdl;
    void SetUp() override { sdl.SetSizes(540, 960, 1080, 1920); }  // a high-DPI screen
    // Closes one input frame: events handled since the last snapshot show up in the state
    // returned. Pressed and released belong to a single frame, so call this once per step being
    // checked.
    PointerState Frame() {
        input.Snapshot();
        return input.Pointer();
    }
};

TEST_F(PointerMapping, TheMouseReachesTheGameInFramebufferPixels) {
    sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), input);
    PointerState p = Frame();
    EXPECT_TRUE(p.pressed);
    EXPECT_EQ(p.position, (Vec2{200, 400})) << "window units are scaled to drawable pixels";
    sdl.Handle(Mouse(SDL_MOUSEMOTION, 150, 220), input);
    p = Frame();
    EXPECT_TRUE(p.held);
    EXPECT_EQ(p.position, (Vec2{300, 440}));
    sdl.Handle(Mouse(SDL_MOUSEBUTTONUP, 160, 220), input);
    p = Frame();
    EXPECT_TRUE(p.released);
    EXPECT_FALSE(p.held);
}

TEST_F(PointerMapping, OnlyThePrimaryPointerCounts) {
    struct Case {
        const char* fault;
        SDL_Event event;
    };
    const Case ignored[] = {
        {"the right button acts as the pointer",
         Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)},
        {"a mouse press made up from a touch counts twice",
         Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        {"hovering acts as a drag", Mouse(SDL_MOUSEMOTION, 10, 10)},
    };
    // The rows share one SdlInput, with no pointer down at any point. The motion row relies on
    // that: after an accepted press it would be a drag, not hovering.
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.fault);
        EXPECT_FALSE(sdl.Handle(c.event, input));
        EXPECT_FALSE(Frame().pressed);
    }

    // The first finger is the pointer; a second one changes nothing until the first lifts.
    sdl.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), input);
    // 0.25 * 1080 = 270 and 0.5 * 1920 = 960.
    PointerState p = Frame();
    EXPECT_TRUE(p.pressed);
    EXPECT_EQ(p.position, (Vec2{270, 960})) << "touches come as fractions of the window";
    EXPECT_FALSE(sdl.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), input));
    EXPECT_FALSE(sdl.Handle(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), input));
    EXPECT_FALSE(sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), input)) << "no mouse mid-touch";
    EXPECT_FALSE(sdl.Handle(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), input));
    // Finger 8 lifting must not end the drag that finger 7 began, which is why the finger's id has
    // to be remembered.
    EXPECT_TRUE(Frame().held);
    sdl.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), input);
    EXPECT_EQ(Frame().position, (Vec2{540, 960}));
    sdl.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), input);
    EXPECT_TRUE(Frame().released);
}

// The button-up may go to another window once focus is lost, so the loss itself has to release the
// pointer, or the drag would stay stuck.
TEST_F(PointerMapping, LosingFocusLetsGoOfADrag) {
    sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), input);
    Frame();
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // True because the event changed the pointer, unlike the ignored events above, which return
    // false.
    EXPECT_TRUE(sdl.Handle(lost, input));
    PointerState p = Frame();
    EXPECT_TRUE(p.released);
    EXPECT_EQ(p.position, (Vec2{200, 200})) << "released where it last was";
    EXPECT_FALSE(sdl.PointerHeld());
}

TEST_F(PointerMapping, KeysGoInByName) {
    sdl.Handle(Key(SDL_KEYDOWN, SDLK_f), input);
    input.Snapshot();
    EXPECT_TRUE(input.KeyWentDown("F")) << "the shortcut key the spawner listens for";
    // Same key with the repeat flag set, as SDL sends while a key stays down. It must neither
    // count as a press nor end the hold.
    sdl.Handle(Key(SDL_KEYDOWN, SDLK_f, true), input);
    input.Snapshot();
    EXPECT_FALSE(input.KeyWentDown("F")) << "a held key repeating is not a new press";
    EXPECT_TRUE(input.KeyHeld("F"));
    sdl.Handle(Key(SDL_KEYUP, SDLK_f), input);
    // Two presses and a release share the next snapshot; none may hide another.
    sdl.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE), input);
    sdl.Handle(Key(SDL_KEYDOWN, SDLK_SPACE), input);
    input.Snapshot();
    EXPECT_FALSE(input.KeyHeld("F"));
    EXPECT_TRUE(input.KeyWentDown("Escape"));
    EXPECT_TRUE(input.KeyWentDown("Space"));
}

// The whole path: window events in, the game's box group out.
class DragInTheGame : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests may use slider
    // without a null check.
    void SetUp() override {
        log::SetEcho(false);
        std::vector<std::string> errors;
        ASSERT_TRUE(content::Game::Prepare(errors));
        Store().SetInt(GameManager::levelsStorageKey, 3);  // past the first-play help
        game.UseServices(services);
        game.Launch(content::kFirstScene, 7);
        sdl.SetSizes(540, 960, 1080, 1920);
        // Pointer positions arrive in drawable pixels, so the world's screen size must be in the
        // same unit, not in window units.
        game.world().GetInput().SetScreenSize(sdl.DrawableSize());
        // Half a second of game time, run before the slider is looked up.
        for (int i = 0; i < 30; ++i) game.world().Tick(1.0f / 60);
        slider = game.world().FindFirst<BoxSlider>();
        ASSERT_NE(slider, nullptr);
        ASSERT_FALSE(GameManager::Instance->gameIsOver);
    }
    // Runs even when SetUp failed, so the log echo is back on for later tests.
    void TearDown() override { log::SetEcho(true); }
    float GroupX() const { return slider->object().localPosition().x; }
    // Takes the same entry point as real window events, so the scaling and filtering of SdlInput
    // are part of what is tested.
    void Feed(const SDL_Event& e) { sdl.Handle(e, game.world().GetInput()); }

    // Declared before services and game so that it is destroyed after them: services keeps a
    // pointer to it. The slider pointer belongs to the game's world and is not freed here.
    MemoryStore store;
    Services services{.store = &store};
    content::Game game;
    SdlInput sdl;
    BoxSlider* slider = nullptr;
};

TEST_F(DragInTheGame, DraggingTheMouseSlidesTheBoxes) {
    const float start = GroupX();
    // The press and each move get a tick of their own, so the game sees a press first and then a
    // drag from it.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 700));
    game.world().Tick(1.0f / 60);
    Feed(Mouse(SDL_MOUSEMOTION, 370, 700));
    game.world().Tick(1.0f / 60);
    // 100 window units are 200 drawable pixels: the slider's gain makes that 0.8 units.
    EXPECT_GT(GroupX() - start, 0.75f) << "a drag right moves the boxes right, scaled for DPI";
    EXPECT_LT(GroupX() - start, 0.95f);
    // From 370 to 170 is 200 units, twice the way out, so the group has to pass its start.
    Feed(Mouse(SDL_MOUSEMOTION, 170, 700));
    game.world().Tick(1.0f / 60);
    EXPECT_LT(GroupX(), start) << "and back left past where it started";
    Feed(Mouse(SDL_MOUSEBUTTONUP, 170, 700));
    game.world().Tick(1.0f / 60);
}

// The right-button press is dropped, which leaves the motion as mere hovering. Counted as a drag,
// its 200 window units would be 400 pixels, or about 1.6 units at the slider's gain, far beyond
// the tolerance.
TEST_F(DragInTheGame, ADragWithTheWrongButtonLeavesThemBe) {
    const float start = GroupX();
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 700, SDL_BUTTON_RIGHT));
    game.world().Tick(1.0f / 60);
    Feed(Mouse(SDL_MOUSEMOTION, 470, 700));
    game.world().Tick(1.0f / 60);
    EXPECT_NEAR(GroupX(), start, 1e-4f);
}

// Fractions are scaled straight to drawable pixels, without the window-to-drawable factor of the
// mouse, yet must meet the same gain: 108 pixels * 0.004 = 0.432 units. Only x changes, as the
// group slides sideways.
TEST_F(DragInTheGame, AFingerSlidesThemToo) {
    const float start = GroupX();
    Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.7f));
    game.world().Tick(1.0f / 60);
    Feed(Finger(SDL_FINGERMOTION, 1, 0.4f, 0.7f));
    game.world().Tick(1.0f / 60);
    // A tenth of 1080 drawable pixels to the left: about 0.43 units.
    EXPECT_LT(GroupX() - start, -0.38f);
    EXPECT_GT(GroupX() - start, -0.5f);
}

}  // namespace
}  // namespace fc::app
