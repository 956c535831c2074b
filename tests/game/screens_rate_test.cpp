/*
 * Plays whole levels to pin down when the rating popup is offered, how it slides in, which button
 * the stars bring up and what an answer leaves behind. The helpers launch a level, complete it and
 * step frames past the popup's delay; the tests then tap controls by name or call the popup's
 * instance directly. The stored answer under kIsRatedKey outlives a launch and a retry, so a test
 * that needs the popup again must delete the key first. Opened store pages are read back from the
 * fake link opener.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/services/fake_link_opener.h"
#include "platform/tween/easing.h"
#include "run/game_enums.h"
#include "screens/rate_pop_handler.h"
#include "screens/rate_settings.h"
#include "tests/game/screens_game_fixture.h"

namespace fc::test {
namespace {

class RatePopup : public ScreensGame {
protected:
    void SetUp() override {
        ScreensGame::SetUp();
        // The services hold a pointer, so the opener is a fixture member and is later reset by
        // assignment, which keeps its address valid.
        services.links = &links;
    }

    // Completes the level and waits past the popup's moment (one second after the page).
    void CompleteAndWait() {
        Complete();
        Run(1.1f);
    }
    // Launched at the offering level (index 2 when it offers at level number 3), popup open.
    void OpenAtTheRateLevel() {
        Launch(2);
        ASSERT_EQ(RateSettings::instance->Ratelvlnum, 3);
        CompleteAndWait();
        ASSERT_TRUE(Shown("RatePopup"));
        Run(0.5f);  // slid in
    }
    bool Filled(int star) { return Shown(("RateStar" + std::to_string(star) + "Fill").c_str()); }

    FakeLinkOpener links;

private:
};

TEST_F(RatePopup, IsOfferedAfterItsLevelOnly) {
    struct Case {
        const char* fault;
        int levelIndex;
        bool offered;
    } cases[] = {
        {.fault = "the first level does not offer it", .levelIndex = 0, .offered = false},
        {.fault = "the level before does not offer it", .levelIndex = 1, .offered = false},
        {.fault = "level number 3 offers it", .levelIndex = 2, .offered = true},
        {.fault = "the level after does not offer it", .levelIndex = 3, .offered = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Launch(c.levelIndex);
        Complete();
        // The two runs straddle the popup's second: 0.9 s is still too early, and 0.2 s more makes
        // 1.1 s.
        Run(0.9f);
        EXPECT_FALSE(Shown("RatePopup")) << "offered before its second";
        Run(0.2f);
        EXPECT_EQ(Shown("RatePopup"), c.offered);
        // The log gives the level number, one above the index, so index 2 is looked up as 3.
        EXPECT_TRUE(log.Contains(Cat(c.levelIndex + 1, "Level Numberfalse")));
    }
}

TEST_F(RatePopup, SlidesInFromAboveOnTheSpringCurve) {
    Launch(2);
    Complete();
    // Stops at the delay and then goes frame by frame, so the panel is first read before the slide
    // has moved it.
    Run(1.0f);
    while (!Shown("RatePopup")) Tick();
    SceneObject& panel = Obj("RatePanel");
    EXPECT_FLOAT_EQ(panel.localPosition().y, 1000.0f) << "starts at the top";
    float lowest = 1000;
    for (int i = 0; i < 30; ++i) {
        Tick();
        lowest = std::min(lowest, panel.localPosition().y);
    }
    // The panel comes down from 1000 to rest at 0, so an overshoot shows as a negative y.
    EXPECT_LT(lowest, 0.0f) << "the spring overshoots past its place";
    EXPECT_FLOAT_EQ(panel.localPosition().y, 0.0f) << "and settles on it";
    EXPECT_FLOAT_EQ(EvaluateSpringSlide(1.0f), 1.0f);
}

// The last tap alone picks the button, from four stars up the store, while the fill only grows.
// Taps 5 then 2 leave five stars filled but show the thank-you button.
TEST_F(RatePopup, StarsChooseTheAnswerButton) {
    struct Case {
        const char* fault;
        std::vector<int> taps;
        int filled;
        bool rate;
    } cases[] = {
        {.fault = "one star thanks", .taps = {1}, .filled = 1, .rate = false},
        {.fault = "three stars thank", .taps = {3}, .filled = 3, .rate = false},
        {.fault = "four stars lead to the store", .taps = {4}, .filled = 4, .rate = true},
        {.fault = "five stars lead to the store", .taps = {5}, .filled = 5, .rate = true},
        {.fault = "a lower star after five keeps the stars and thanks",
         .taps = {5, 2},
         .filled = 5,
         .rate = false},
        {.fault = "a higher star after a low one offers the store",
         .taps = {2, 4},
         .filled = 4,
         .rate = true},
    };
    OpenAtTheRateLevel();
    RatePopHandler& popup = *RatePopHandler::instance.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Reopening resets stars and buttons, which lets the cases share one launch.
        popup.Open();
        EXPECT_FALSE(Shown("RateButton"));
        EXPECT_FALSE(Shown("ThankYouButton"));
        for (int star = 1; star <= 5; ++star) EXPECT_FALSE(Filled(star)) << "Open clears the stars";
        for (int star : c.taps) popup.StarClick(star);
        for (int star = 1; star <= 5; ++star) EXPECT_EQ(Filled(star), star <= c.filled) << star;
        EXPECT_EQ(Shown("RateButton"), c.rate);
        EXPECT_EQ(Shown("ThankYouButton"), !c.rate);
    }
    EXPECT_EQ(Comp<UiText>("RateText").text, RateSettings::instance->Ratetext);
}

TEST_F(RatePopup, AnAnswerIsKeptAndNeverAskedAgainWhileClosingAsksAgain) {
    struct Case {
        const char* fault;
        int star;
        const char* answer;  // the button tapped, or the close control
        bool answered;
        bool storePage;
    } cases[] = {
        {.fault = "rating opens the store and is remembered",
         .star = 5,
         .answer = "RateButton",
         .answered = true,
         .storePage = true},
        {.fault = "thank-you is remembered",
         .star = 2,
         .answer = "ThankYouButton",
         .answered = true,
         .storePage = false},
        {.fault = "closing without an answer asks again",
         .star = 4,
         .answer = "RateCloseButton",
         .answered = false,
         .storePage = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // An earlier case may have stored "true", and the popup would then not open for this one.
        Store().DeleteKey(kIsRatedKey.name);
        links = FakeLinkOpener();
        OpenAtTheRateLevel();
        int raised = 0;  // subscribed after the launch, which starts the event empty
        const auto id = RatePopHandler::RateSuccessCallBack.Add([&raised] { ++raised; });
        RatePopHandler::instance->StarClick(c.star);
        ASSERT_TRUE(Tap(c.answer));
        // The callback refers to this iteration's counter, so it must be removed before the
        // counter goes out of scope.
        RatePopHandler::RateSuccessCallBack.Remove(id);
        EXPECT_FALSE(Shown("RatePopup"));
        // The default "absent" tells a key that was not written from a stored "false".
        EXPECT_EQ(Store().GetString(kIsRatedKey, "absent"), c.answered ? "true" : "absent");
        EXPECT_EQ(raised, c.answered ? 1 : 0);
        EXPECT_EQ(links.Opened().size(), c.storePage ? 1u : 0u);
        if (c.storePage) {
            EXPECT_EQ(links.Opened()[0], StoreAppPage("com.fishcatch.game"));
        }

        // Completes the same level again: only the case closed without an answer gets the popup a
        // second time.
        Retry();
        CompleteAndWait();
        EXPECT_EQ(Shown("RatePopup"), !c.answered);
    }
}

TEST_F(RatePopup, RatingWithoutALinkOpenerIsStillRemembered) {
    // Cleared before the launch, so the whole run goes without an opener.
    services.links = nullptr;
    OpenAtTheRateLevel();
    RatePopHandler::instance->StarClick(5);
    ASSERT_TRUE(Tap("RateButton"));
    EXPECT_EQ(Store().GetString(kIsRatedKey, "false"), "true");
    EXPECT_FALSE(Shown("RatePopup"));
}

}  // namespace
}  // namespace fc::test
