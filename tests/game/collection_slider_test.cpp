/*
 * Drives the box group with a simulated pointer and checks where it ends up: the drag gain, the
 * band of 3.5 units either side, the drift after a release, and the states that freeze it. A press
 * fixes the drag's starting point and refills the drift strength; moves place the group relative
 * to that press, and a release lets the remaining strength carry it on. Each Press, MoveTo and
 * Release feeds one event and runs one frame, so the order and number of calls also set the
 * timing. The last tests cover the help call on release, the return to the starting place, the
 * skin swap and the dip.
 */
#include <gtest/gtest.h>

#include "tests/game/collection_fixture.h"

namespace fc::test {
namespace {

// In world units. At the usual gain of 0.004 units per pixel this is a fortieth of a pixel of
// travel, enough for float rounding and far below a real misplacement.
constexpr float kEps = 1e-4f;

TEST(BoxSlider, TheGroupFollowsTheFingerAtTheDragGain) {
    struct Case {
        const char* fault;
        float dragSpeed;
        float travel;  // pixels, positive to the right
        float expectedX;
        float screenWidth = 1080;  // the drag is measured in the canvas's 1080-wide pixels
    } cases[] = {
        {.fault = "250 px must move the group one unit (gain 2 x 0.002)",
         .dragSpeed = 2,
         .travel = 250,
         .expectedX = 1},
        {.fault = "the group must move with the finger, not against it",
         .dragSpeed = 2,
         .travel = -250,
         .expectedX = -1},
        {.fault = "the displacement must be proportional to the travel",
         .dragSpeed = 2,
         .travel = 125,
         .expectedX = 0.5f},
        {.fault = "dragSpeed must scale the gain", .dragSpeed = 4, .travel = 250, .expectedX = 2},
        {.fault = "a half-size window took twice the drag for the same move",
         .dragSpeed = 2,
         .travel = 125,
         .expectedX = 1,
         .screenWidth = 540},
        {.fault = "a dense screen moved the boxes too fast",
         .dragSpeed = 2,
         .travel = 500,
         .expectedX = 1,
         .screenWidth = 2160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionScene s;
        // Set before the press, so the whole drag is measured at one scale. Travel is converted to
        // the 1080-wide canvas: 125 px on a 540 window and 500 px on a 2160 screen both count as
        // 250, and 250 x 2 x 0.002 = 1 unit.
        s.world.GetInput().SetScreenSize({c.screenWidth, c.screenWidth * 16 / 9});
        s.slider->needSmoothStop = false;
        s.slider->dragSpeed = c.dragSpeed;
        s.Press(500);
        // The drag arrives in two moves, so a slider that added the full distance from the press
        // on each frame would overshoot: 0.5 + 1 instead of 1.
        s.MoveTo(500 + c.travel / 2);
        s.MoveTo(500 + c.travel);
        EXPECT_NEAR(s.GroupX(), c.expectedX, kEps);
        // XDiff runs from the finger back to the press, so its sign is opposite to the group's
        // movement.
        EXPECT_NEAR(s.slider->XDiff(), -c.expectedX, kEps);
        // y and z stay where they were.
        EXPECT_NEAR(s.slider->object().localPosition().y, -0.5f, kEps);
        EXPECT_NEAR(s.slider->object().localPosition().z, 1.8f, kEps);
    }
}

TEST(BoxSlider, PressAndReleaseWriteTheirLogLines) {
    CollectionScene s;
    // Opened after the scene is built, so the lines searched come from the drag. 100 px to the
    // right at 0.004 gives the -0.4, and the 900 is the height the fixture uses for every pointer
    // event.
    LogCapture log;
    s.Press(500);
    s.MoveTo(600);
    s.Release(600);
    EXPECT_TRUE(log.Contains(" startPos (500.0, 900.0, 0.0)"));
    EXPECT_TRUE(log.Contains("xDiff -0.4"));
}

TEST(BoxSlider, AFlickDriftsOnButAHoldOfASecondDoesNot) {
    // A flick: 100 px to the right within two frames, then let go.
    CollectionScene flick;
    flick.Press(500);
    flick.MoveTo(600);
    flick.Release(600);
    const float atRelease = flick.GroupX();
    flick.Run(1.5f);
    const float settled = flick.GroupX();
    EXPECT_GT(settled, atRelease + 0.3f) << "the drift must carry the flick on, to the right";
    EXPECT_FLOAT_EQ(flick.slider->Offset(), 0);
    flick.Run(1.0f);
    EXPECT_FLOAT_EQ(flick.GroupX(), settled) << "the drift must end once its strength is spent";

    // The same drag, held for over a second before letting go: the strength, set at the press,
    // is spent by then.
    CollectionScene hold;
    hold.Press(500);
    hold.MoveTo(600);
    // Strength fades while the finger is down. The press, the move and these 66 frames use up 68 x
    // 2/60, about 2.27, so nothing is left to drift with at the release.
    hold.Run(1.1f);
    hold.Release(600);
    const float released = hold.GroupX();
    EXPECT_NEAR(released, 0.4f, kEps) << "held still, the group must sit under the finger";
    hold.Run(1.0f);
    EXPECT_FLOAT_EQ(hold.GroupX(), released);
}

TEST(BoxSlider, DriftStrengthStartsAtThePressAndFadesByTwoPerSecond) {
    CollectionScene s;
    s.slider->maxOffset = 3;
    // Time passes before the press to show that the strength counts from the press and not from
    // the scene start. The press frame itself already takes 2/60 off, which is why the expected
    // values include one extra frame.
    s.Run(0.5f);
    s.Press(500);
    EXPECT_NEAR(s.slider->Offset(), 3 - 2 * kFrame, 1e-4f) << "reset to maxOffset at the press";
    s.Run(0.5f);
    EXPECT_NEAR(s.slider->Offset(), 3 - 2 * (0.5f + kFrame), 1e-3f);
    s.Release(500);
    s.Run(2.0f);
    EXPECT_FLOAT_EQ(s.slider->Offset(), 0) << "never below 0";
}

TEST(BoxSlider, TheBandHoldsTheGroupAndTheEdgeWaitsForTheFingerToComeBack) {
    struct Case {
        const char* fault;
        float sign;
    } cases[] = {
        {.fault = "right edge at +3.5", .sign = 1},
        {.fault = "left edge at -3.5", .sign = -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionScene s;
        s.slider->needSmoothStop = false;
        s.Press(500);
        s.MoveTo(500 + c.sign * 1000);  // 4 units: past the edge
        EXPECT_FLOAT_EQ(s.GroupX(), c.sign * 3.5f);
        // Tells an absolute position from an accumulated one: if the group moved by each frame's
        // change, coming back 100 px from the edge would put it at 3.1 rather than leave it at
        // 3.5.
        s.MoveTo(500 + c.sign * 900);  // 3.6 units: still past it
        EXPECT_FLOAT_EQ(s.GroupX(), c.sign * 3.5f)
            << "the position comes from the press, so the group waits at the edge";
        s.MoveTo(500 + c.sign * 850);  // 3.4 units
        EXPECT_NEAR(s.GroupX(), c.sign * 3.4f, kEps);
    }
}

TEST(BoxSlider, AFlickThatReachesTheEdgeStopsThere) {
    CollectionScene s;
    s.Press(500);
    // 700 px gives 2.8, inside the band, so it is the drift that has to cover the last 0.7 and be
    // stopped by the edge.
    s.MoveTo(1200);  // 2.8 units in one frame
    s.Release(1200);
    s.Run(2.0f);
    EXPECT_FLOAT_EQ(s.GroupX(), 3.5f);
}

TEST(BoxSlider, WithoutSmoothStopTheGroupStopsWhereTheFingerLeavesIt) {
    CollectionScene s;
    s.slider->needSmoothStop = false;
    s.Press(500);
    s.MoveTo(600);
    s.Release(600);
    s.Run(1.0f);
    EXPECT_NEAR(s.GroupX(), 0.4f, kEps);
}

TEST(BoxSlider, NothingMovesWhileTheRunIsOverOrTheSliderIsOff) {
    struct Case {
        const char* fault;
        bool gameOver;
        bool sliderActive;
    } cases[] = {
        {.fault = "game over must freeze the group, drift included",
         .gameOver = true,
         .sliderActive = true},
        {.fault = "an inactive slider must freeze the group, drift included",
         .gameOver = false,
         .sliderActive = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionScene s;
        s.Press(500);
        s.MoveTo(600);
        s.Release(600);  // a drift is under way
        const float frozenAt = s.GroupX();
        s.gm->gameIsOver = c.gameOver;
        s.slider->sliderActive = c.sliderActive;
        // The drag below must leave this value alone. A press that got through would refill the
        // strength to its maximum, so the later comparison catches it even if the group itself had
        // not moved.
        const float offset = s.slider->Offset();
        s.Run(0.5f);
        EXPECT_FLOAT_EQ(s.GroupX(), frozenAt);
        s.Press(500);
        s.MoveTo(900);
        s.Release(900);
        EXPECT_FLOAT_EQ(s.GroupX(), frozenAt) << "no drag either";
        EXPECT_FLOAT_EQ(s.slider->Offset(), offset) << "the drift strength waits too";

        // Switched on again, the drift carries on from where it stood.
        s.gm->gameIsOver = false;
        s.slider->sliderActive = true;
        // One frame is enough, because the drift left from the first release is still pending and
        // points to the right.
        s.Tick();
        EXPECT_GT(s.GroupX(), frozenAt);
    }
}

TEST(BoxSlider, AtTimeScaleZeroTheFingerStillMovesTheGroupButNothingDrifts) {
    CollectionScene s;
    s.world.Time().timeScale = 0;
    s.Press(500);
    s.MoveTo(750);
    EXPECT_FLOAT_EQ(s.GroupX(), 1.0f) << "the drag itself uses no frame time";
    s.Release(750);
    // Frames still run at time scale 0 but carry no scaled time, so both the drift step and the
    // fading come to nothing.
    s.Run(1.0f);
    EXPECT_FLOAT_EQ(s.GroupX(), 1.0f) << "no drift without frame time";
    EXPECT_FLOAT_EQ(s.slider->Offset(), s.slider->maxOffset) << "the strength does not fall";
}

TEST(BoxSlider, EveryReleaseOnTheFirstLevelCallsTheHelp) {
    struct Case {
        const char* fault;
        int level;
        bool tap;  // press and release in one frame
        bool secondPageExpected;
    } cases[] = {
        {.fault = "a release on the first level must move the help on",
         .level = 0,
         .tap = false,
         .secondPageExpected = true},
        {.fault = "however short the drag: a tap counts too",
         .level = 0,
         .tap = true,
         .secondPageExpected = true},
        {.fault = "no help call on other levels",
         .level = 1,
         .tap = false,
         .secondPageExpected = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionSetup setup;
        setup.storedLevel = c.level;
        CollectionScene s(setup);
        // The help holds the game with its first page shown.
        GameManager::gamePaused = true;
        s.helps[0]->SetActive(true);
        if (c.tap) {
            // Feeds the press without a frame of its own; the frame inside Release then sees press
            // and release together.
            s.world.GetInput().FeedPointerDown({500, 900});
            s.Release(500);
        } else {
            s.Press(500);
            s.MoveTo(520);
            s.Release(520);
        }
        EXPECT_EQ(s.helps[1]->ActiveSelf(), c.secondPageExpected);
        EXPECT_EQ(s.helps[0]->ActiveSelf(), !c.secondPageExpected);
    }
}

TEST(BoxSlider, SetToOrgPosMovesTheGroupOnlyAndLeavesTheDragStateAlone) {
    CollectionScene s;
    const Vec3 org = s.slider->OrgPos();
    EXPECT_FLOAT_EQ(org.y, -0.5f);
    EXPECT_FLOAT_EQ(org.z, 1.8f);
    s.Press(500);
    s.MoveTo(600);
    s.Release(600);
    const Vec3 dragged = s.slider->object().localPosition();
    // A drag changes x alone, so the height is moved by hand to prove that y is restored too, as
    // after a dip that was cut short.
    s.slider->object().SetLocalPosition({dragged.x, -2, dragged.z});
    const float xDiff = s.slider->XDiff();
    s.slider->SetToOrgPos();
    EXPECT_EQ(s.slider->object().localPosition(), org);
    EXPECT_FLOAT_EQ(s.slider->XDiff(), xDiff);
    // The drift under way goes on from the starting place.
    s.Tick();
    EXPECT_GT(s.GroupX(), org.x);
}

TEST(BoxSlider, SkinsAreCapturedGivenBackAndSwappedForTheBooster) {
    CollectionScene s;
    // The capture comes a second after the scene start.
    s.Run(1.05f);
    CollectorBox* boxes[] = {s.red, s.yellow, s.green};
    // Materials are noted per renderer, because a box's own renderer, body and bolt wear three
    // different ones. Giving all of them the box's main material back would fail the comparison
    // below.
    std::vector<std::vector<MaterialPtr>> own;
    for (CollectorBox* b : boxes) {
        std::vector<MaterialPtr> mats;
        for (MeshRenderer* r : CollectionScene::RenderersOf(*b)) mats.push_back(r->material());
        own.push_back(mats);
    }

    s.slider->ChangeSkinsTo(kYellowSlot);
    for (CollectorBox* b : boxes) {
        SCOPED_TRACE(b->object().name + ": every renderer takes the booster skin");
        for (MeshRenderer* r : CollectionScene::RenderersOf(*b))
            EXPECT_EQ(r->material(), s.coinMats[kYellowSlot]);
        EXPECT_EQ(b->MyMatName(), "yellow_coin") << "the colour name must follow the skin";
    }

    s.slider->ApplyOrgSkins();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(boxes[i]->object().name + ": each renderer gets its own material back");
        std::vector<MeshRenderer*> rs = CollectionScene::RenderersOf(*boxes[i]);
        ASSERT_EQ(rs.size(), own[i].size());
        for (size_t k = 0; k < rs.size(); ++k) EXPECT_EQ(rs[k]->material(), own[i][k]);
    }
    EXPECT_EQ(s.red->MyMatName(), "red_coin");
    EXPECT_EQ(s.yellow->MyMatName(), "yellow_coin");
    EXPECT_EQ(s.green->MyMatName(), "green_coin");
}

TEST(BoxSlider, GivingSkinsBackBeforeTheCaptureLeavesThemAsTheyAre) {
    CollectionScene s;
    // Called within the first second, when no materials have been captured yet. It must then do
    // nothing, or the boxes would lose the skins they wear.
    s.slider->ApplyOrgSkins();
    EXPECT_EQ(s.red->object().Get<MeshRenderer>()->material(), s.coinMats[kRedSlot]);
    EXPECT_EQ(s.red->MyMatName(), "red_coin");
}

TEST(BoxSlider, TheDipAndRiseDropsToMinusThreeAndComesBackToTheRestingHeight) {
    CollectionScene s;
    s.slider->TrasformEffect();
    // The checks rely on y staying bound to the group's live position; a copied value would keep
    // the height read here.
    const float& y = s.slider->object().localPosition().y;
    s.Run(0.25f);
    EXPECT_NEAR(y, -3, 1e-3f) << "down within 0.25 s";
    s.Run(0.05f);
    EXPECT_NEAR(y, -3, 1e-3f) << "it waits there until the rise starts at 0.3 s";
    // 0.4 s after the call, a third of the way through a rise that lasts from 0.3 s to 0.6 s, so
    // the height must lie strictly between the two ends.
    s.Run(0.1f);
    EXPECT_GT(y, -3);
    EXPECT_LT(y, -0.5f);
    s.Run(0.25f);
    EXPECT_NEAR(y, -0.5f, 1e-3f) << "back at rest 0.6 s after the call";
}

}  // namespace
}  // namespace fc::test
