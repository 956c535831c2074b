// The real game scene, launched fresh, for the screens' flows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/game_scene.h"
#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "run/game_manager.h"
#include "tests/game/test_services.h"

namespace fc::test {

class ScreensGame : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    ScreensGame() {
        setUpWorld.SetServices(services);
        game.UseServices(services);
    }
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(content::Game::Prepare(errors)) << (errors.empty() ? "" : errors[0]);
    }

    // A fresh launch into the game scene at the stored level index.
    void Launch(int levelIndex = 0) {
        Store().SetInt(kLevelsFinishedKey, levelIndex);
        game.Launch(content::kGameSceneIndex);
        Tick();
    }

    World& w() { return game.world(); }
    GameManager& gm() { return *GameManager::Instance.get(); }
    double Now() { return w().Time().time; }
    void Tick() { w().Tick(kStep); }
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) Tick();
    }
    SceneObject& Obj(const char* name) {
        SceneObject* o = w().FindByName(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T>
    T& Comp(const char* name) {
        T* c = Obj(name).Get<T>();
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    std::string Text(const char* name) { return Comp<UiText>(name).text; }
    bool Shown(const char* name) { return Obj(name).ActiveInHierarchy(); }
    // A player's tap: only a shown, interactable button takes it.
    bool Tap(const char* name) {
        UiButton* b = Obj(name).Get<UiButton>();
        return b && w().Get<UiSystem>().Click(*b);
    }

    // Runs the completion and waits for the level-complete page; the time it appeared.
    double Complete() {
        gm().ShowLevelComplete();
        for (int i = 0; i < 600 && !Shown("LevelComplete"); ++i) Tick();
        EXPECT_TRUE(Shown("LevelComplete"));
        return Now();
    }
    // The same level again, in a new scene.
    void Retry() {
        gm().RestartButton();
        Tick();
        Tick();
    }

    TestServices services;
    // Current before the first launch (and between launches), with the same services, so that a
    // test may set up the store through Store() before it launches.
    World setUpWorld;
    LogCapture log;
    content::Game game;
};

}  // namespace fc::test
