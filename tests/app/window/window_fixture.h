// The real window on SDL's offscreen video (no display needed), opened on a progress file of
// its own that is removed afterwards, with the steps the window tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/desktop/desktop_app.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace fc::app {

class OpenWindow : public ::testing::Test {
protected:
    // `name` tells this suite's progress file apart; `seed` seeds the run.
    OpenWindow(const char* name, uint64_t seed) : name_(name), seed_(seed) {}

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log::SetEcho(false);
        store = "/tmp/fishcatch-" + name_ + "-test-" + std::to_string(getpid()) + ".db";
        Options o;
        o.window = true;
        o.seed = seed_;
        o.store = store;
        std::string why;
        ASSERT_EQ(app.Open(o, &why), DesktopApp::Start::Ok) << why;
    }
    void TearDown() override {
        log::SetEcho(true);
        for (const char* suffix : {"", "-wal", "-shm", ".lock"})
            std::remove((store + suffix).c_str());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Step(1.0f / 60);
    }
    bool Shown(const char* name) {
        SceneObject* o = app.world().FindByName(name, true);
        return o && o->ActiveInHierarchy();
    }
    // A tap on the shown, interactable button of that name; false when there is none.
    bool Tap(const char* name) {
        UiSystem& ui = app.world().Get<UiSystem>();
        UiButton* b = ui.FindShownButtonByName(name);
        return b && ui.Click(*b);
    }
    // The shortcut key: the level counts as complete at once.
    void PressCompleteKey() {
        app.world().GetInput().FeedKeyDown("F");
        Frames(1);
        app.world().GetInput().FeedKeyUp("F");
    }

    std::string store;
    DesktopApp app;

private:
    std::string name_;
    uint64_t seed_;
};

}  // namespace fc::app
