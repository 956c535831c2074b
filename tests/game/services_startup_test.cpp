// Start-up services: the reminder schedule, the analytics start-up, objects kept across scene
// loads, and the full-screen page of the desktop's stand-in videos.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scene.h"
#include "content/launcher.h"
#include "content/services_setup.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/fake_analytics.h"
#include "platform/services/fake_local_notifications.h"
#include "platform/services/stand_in_rewarded_ads.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "run/game_manager.h"
#include "services/ad_manager.h"
#include "services/notification_manager.h"
#include "services/video_page.h"
#include "tests/game/test_services.h"

namespace fc::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// One frame at 60 frames a second, in seconds.
constexpr float kFrame = 1.0f / 60.0f;

// The component is run twice against a recording fake, as two scene loads would do, and the
// recorded calls are compared in order. The second run must repeat the first exactly, with ids
// starting from 1 again.
TEST(Reminders, EachRunDeletesAndRegistersTheChannelAndSchedulesTheListFromOne) {
    // A fixed moment instead of the real clock lets the fire times be compared for equality.
    const Clock::time_point now = Clock::time_point(1'700'000'000s);
    using Reminder = NotificationManager::Notification;
    struct Row {
        const char* fault;
        // Each entry is a message and a delay in hours, so {"two days", 48} must fire at now plus
        // 48 hours.
        std::vector<Reminder> list;
    } rows[] = {
        {.fault = "an empty list leaves the channel alone", .list = {}},
        {.fault = "three reminders get wrong ids or fire times",
         .list = {{"one day", 24}, {"two days", 48}, {"three days", 72}}},
        {.fault = "a delay of 0 is not the moment of the run", .list = {{"now", 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // Declared before the world, which keeps a plain pointer to it and so must be destroyed
        // first.
        FakeLocalNotifications fake;
        World w;
        w.GetServices().notifications = &fake;
        w.GetServices().clock = [now] { return now; };
        for (int run = 0; run < 2; ++run) {  // a second scene load runs it all again
            SceneObject& o = w.Create("Reminders");
            // The object stays inactive while its fields are filled, so that the component finds
            // the name and the list in place when it is activated.
            o.SetActive(false);
            auto& m = o.Add<NotificationManager>();
            m._gameName = "Fishcatch";
            m._notifications = r.list;
            o.SetActive(true);
        }

        using Op = FakeLocalNotifications::Op;
        // With three reminders this becomes delete, register and three sends, twice over: ten
        // operations. With an empty list the four channel operations remain.
        std::vector<Op> expected;
        for (int run = 0; run < 2; ++run) {
            expected.push_back(Op::DeleteChannel);
            expected.push_back(Op::RegisterChannel);
            for (size_t i = 0; i < r.list.size(); ++i) expected.push_back(Op::Send);
        }
        EXPECT_EQ(fake.Ops(), expected);
        // The size is asserted before the element is read, since indexing an empty list would be
        // undefined.
        ASSERT_EQ(fake.DeletedChannels().size(), 2u);
        EXPECT_EQ(fake.DeletedChannels()[0], "channel_id");
        ASSERT_EQ(fake.RegisteredChannels().size(), 2u);
        const NotificationChannel& ch = fake.RegisteredChannels()[0];
        EXPECT_EQ(ch.identifier, "channel_id");
        EXPECT_EQ(ch.name, "Default Channel");
        EXPECT_EQ(ch.description, "Generic notifications");
        EXPECT_EQ(ch.importance, NotificationImportance::High);
        EXPECT_FALSE(ch.canBypassDnd || ch.canShowBadge || ch.enableLights || ch.enableVibration);
        EXPECT_TRUE(ch.vibrationPattern.empty());
        EXPECT_EQ(ch.lockScreenVisibility, LockScreenVisibility::Private);

        const auto& sent = fake.SentNotifications();
        // This also protects the loop below: for an empty list nothing was sent, the loop never
        // runs and the remainder by zero is never taken.
        ASSERT_EQ(sent.size(), 2 * r.list.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            // Maps a send back to its reminder across both runs. With three reminders, i = 4 gives
            // k = 1, the second reminder of the second run, whose id must be 2.
            const size_t k = i % r.list.size();
            EXPECT_EQ(sent[i].explicitId, static_cast<int>(k) + 1);
            EXPECT_EQ(sent[i].channelId, "channel_id");
            EXPECT_EQ(sent[i].notification.title, "Fishcatch");
            EXPECT_EQ(sent[i].notification.text, r.list[k].Message);
            EXPECT_EQ(sent[i].notification.fireTime, now + std::chrono::hours(r.list[k].Delay));
            EXPECT_TRUE(sent[i].notification.smallIcon.empty() &&
                        sent[i].notification.group.empty());
            // No repeat interval means that each reminder is set to fire once.
            EXPECT_FALSE(sent[i].notification.repeatInterval.has_value());
        }
    }
}

// Both outcomes of the dependency check must end with collection on. The check is held open by the
// fake, so the test can look at the state before and after it completes.
TEST(AnalyticsStart, CollectionIsSwitchedOnWhateverTheCheckSays) {
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::Failed}) {
        SCOPED_TRACE(status == DependencyStatus::Failed ? "a failed check leaves collection off"
                                                        : "a good check leaves collection off");
        FakeAnalytics fake;
        // The answer arrives on another thread, so the component's callback is exercised away from
        // the one that ticks the world.
        fake.SetDelivery(CallbackDelivery::Mode::OtherThread);
        {
            World w;
            w.GetServices().analytics = &fake;
            w.Create("Analytics").Add<AnalyticsInit>();
            w.Tick(kFrame);
            EXPECT_EQ(fake.CheckCount(), 1);
            EXPECT_FALSE(fake.IsCollectionEnabled()) << "switched on before the check ended";
            // The returned count confirms that exactly one check was waiting to be answered.
            EXPECT_EQ(fake.CompleteChecks(status), 1);
            // Needed before the next line: without the wait, the flag could be read before the
            // other thread has run the callback.
            fake.WaitForDeliveries();
            EXPECT_TRUE(fake.IsCollectionEnabled());
        }
    }
}

// The second scene creates nothing, so whatever is found after it loads was carried over from the
// first.
TEST(KeptObjects, PersistAcrossScenesSurvivesASceneLoadAndOthersDoNot) {
    World w;
    w.RegisterScene(0, "A", [](World& world) {
        world.Create("Kept").Add<PersistAcrossScenes>();
        world.Create("Left");
    });
    w.RegisterScene(1, "B", [](World&) {});
    w.LoadSceneNow(0);
    w.Tick(kFrame);
    w.LoadSceneNow(1);
    EXPECT_NE(w.FindByName("Kept"), nullptr);
    EXPECT_EQ(w.FindByName("Left"), nullptr);
}

// The desktop's videos end to end: the start scene's ad manager keeps its video page into the
// game scene, and a HUD skip is paid when the page's countdown has run out, not when the video
// is closed.
TEST(StandInVideoPage, TheCountdownEndingPaysAndTheCloseControlDoesNot) {
    std::vector<std::string> errors;
    ASSERT_TRUE(content::Game::Prepare(errors)) << (errors.empty() ? "" : errors[0]);
    struct Row {
        const char* fault;
        // How long the video plays. With 0 ms the countdown is over at once, and 60000 ms cannot
        // run out within the few frames of the test, so only the close button can end that video.
        std::chrono::milliseconds length;
        bool pressClose;
        // The stored progress of 2 starts the game on level 2, so 3 means the skip was paid and 2
        // means it was not.
        int levelAfter;
    } rows[] = {
        {.fault = "a video whose countdown ran out did not pay",
         .length = 0ms,
         .pressClose = false,
         .levelAfter = 3},
        {.fault = "a video closed before its end paid",
         .length = 60000ms,
         .pressClose = true,
         .levelAfter = 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        LogCapture log;
        StandInAdSettings settings;
        // No load delay, so waiting for the ads to become idle is enough to have a video ready.
        settings.loadTime = 0ms;
        settings.videoLength = r.length;
        StandInRewardedAds ads(settings);
        // The controls act on the same ads object that the game requests videos from, so the page
        // shows and closes the video the game asked for.
        StandInVideoControls controls(ads);
        TestServices services;
        services.ads = &ads;
        services.video = &controls;
        content::SetServiceSettings({});
        services.store->SetInt("LevelsFinished", 2);
        {
            // The inner block destroys the game before the ads, the controls and the services it
            // points to.
            content::Game game;
            game.UseServices(services);
            // Launching the first scene rather than the game scene matters here, because the ad
            // manager has to come from there and survive the change.
            game.Launch(content::kFirstScene);
            World& w = game.world();
            // Gives the start scene ten frames to hand over to the game scene; the next line stops
            // the test if that has not happened.
            for (int i = 0; i < 10; ++i) w.Tick(kFrame);
            ASSERT_EQ(w.ActiveScene(), content::kGameSceneIndex);
            // The load is finished first, and the frame after it lets the game take up the result
            // before the manager is examined.
            ads.WaitUntilIdle();
            w.Tick(kFrame);
            AdManager* manager = AdManager::Instance();
            ASSERT_NE(manager, nullptr) << "the ad manager did not survive the scene load";
            ASSERT_TRUE(manager->_rewardedAd && manager->_rewardedAd->IsLoaded());

            UiButton* skip = w.Get<UiSystem>().FindShownButtonByName("SkipButton");
            ASSERT_NE(skip, nullptr);
            w.Get<UiSystem>().Click(*skip);
            w.Tick(kFrame);
            if (r.pressClose) {
                SceneObject* page = w.FindByName("VideoPage");
                ASSERT_NE(page, nullptr) << "no video page while the video plays";
                // The countdown is shown in whole seconds, so 60000 ms reads as 60 on the page's
                // first look.
                EXPECT_EQ(w.FindByName("VideoCountdown")->Get<UiText>()->text, "60");
                UiButton* close = w.Get<UiSystem>().FindShownButtonByName("VideoCloseButton");
                ASSERT_NE(close, nullptr);
                w.Get<UiSystem>().Click(*close);
            }
            // Frames and waits alternate because the page acts on a frame while the ads finish
            // their work outside it; each needs a turn to pass the end of the video on to the
            // other.
            for (int i = 0; i < 3; ++i) {
                w.Tick(kFrame);
                ads.WaitUntilIdle();
            }
            w.Tick(kFrame);
            EXPECT_EQ(GameManager::level, r.levelAfter);
            EXPECT_FALSE(ads.IsVideoShowing());
            // A few more frames for the page to hide itself after the video has ended.
            for (int i = 0; i < 3; ++i) w.Tick(kFrame);
            // The second argument includes inactive objects. The page should be hidden by now, and
            // without it a page that was hidden correctly would look like one that is gone.
            SceneObject* page = w.FindByName("VideoPage", true);
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(page->ActiveInHierarchy()) << "the page stayed after the video";
        }
    }
}

}  // namespace
}  // namespace fc::test
