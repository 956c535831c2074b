/*
 * Runs StoreNotifications on an in-memory store and a spawner that just records its arguments, so
 * a new launch and a desktop popup can both be checked inside one test. Send leaves a
 * tab-separated record in the store, a second service on the same store reads it back, and DueAt
 * or ShowDue takes it out once its time is reached. A channel must be registered before a reminder
 * is sent on it, or the reminder is not kept. The time is passed in, so no test waits for a real
 * clock.
 */
#include "platform/services/store_notifications.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/memory_store.h"

namespace fc {
namespace {

using namespace std::chrono_literals;
using SysClock = std::chrono::system_clock;

const SysClock::time_point kNow = SysClock::time_point(1'800'000'000s);

NotificationChannel Channel(std::string id = "channel_id") {
    NotificationChannel c;
    c.identifier = std::move(id);
    c.name = "Default Channel";
    c.description = "Generic notifications";
    c.importance = NotificationImportance::High;
    return c;
}

Notification Reminder(std::string text, std::chrono::hours delay, std::string title = "Test") {
    Notification n;
    n.title = std::move(title);
    n.text = std::move(text);
    n.fireTime = kNow + delay;
    return n;
}

std::vector<int> Ids(const std::vector<ScheduledNotification>& entries) {
    std::vector<int> ids;
    for (const auto& n : entries) ids.push_back(n.id);
    return ids;
}

class StoreNotificationsTest : public ::testing::Test {
protected:
    // Each call builds a separate service on the one store_, which is how a new launch is
    // imitated. The spawner captures the fixture and not the service, so a later change to
    // spawnWorks_ also reaches a service that already exists.
    StoreNotifications Service() {
        return StoreNotifications(&store_,
                                  [this](const std::vector<std::string>& argv, std::string*) {
                                      spawned_.push_back(argv);
                                      return spawnWorks_;
                                  });
    }

    MemoryStore store_;
    std::vector<std::vector<std::string>> spawned_;
    bool spawnWorks_ = true;
};

TEST_F(StoreNotificationsTest, ScheduleSurvivesALaunchAndComesDueInOrder) {
    {
        StoreNotifications n = Service();
        n.DeleteChannel("channel_id");
        n.RegisterChannel(Channel());
        // Sent out of order, with text that needs escaping in the stored record.
        n.Send(Reminder("third", 72h), "channel_id", 3);
        // Tab separates fields and newline ends a record, so both, and the backslash that escapes
        // them, must be encoded. Left raw, this one reminder would split into two broken records.
        n.Send(Reminder("first\tline\nsecond line \\ end", 24h, "Fish\\catch"), "channel_id", 1);
        n.Send(Reminder("second", 48h), "channel_id", 2);
    }
    StoreNotifications next = Service();  // the next launch reads the same store
    EXPECT_EQ(next.Channels(), (std::vector<std::string>{"channel_id"}));
    const auto all = next.Scheduled();
    ASSERT_EQ(Ids(all), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(all[0].title, "Fish\\catch");
    EXPECT_EQ(all[0].text, "first\tline\nsecond line \\ end");
    EXPECT_EQ(all[0].channelId, "channel_id");
    EXPECT_EQ(all[0].fireTime, kNow + 24h);

    EXPECT_TRUE(next.DueAt(kNow + 24h - 1s).empty()) << "a second early is not due";
    // The limit is inclusive: the reminder set for exactly 48h is handed out, together with the
    // 24h one still waiting.
    EXPECT_EQ(Ids(next.DueAt(kNow + 48h)), (std::vector<int>{1, 2}));
    EXPECT_TRUE(next.DueAt(kNow + 48h).empty()) << "shown reminders leave the schedule";
    // This service is built while next is still alive and sees only 3, so DueAt has to write the
    // shortened schedule to the store before it returns.
    EXPECT_EQ(Ids(Service().Scheduled()), (std::vector<int>{3}));
}

TEST_F(StoreNotificationsTest, ScheduleRules) {
    struct Row {
        const char* fault;
        std::function<void(StoreNotifications&)> act;
        std::vector<int> scheduled;
    };
    const Row rows[] = {
        {"a zero delay is not due at once",
         [](StoreNotifications& n) {
             n.Send(Reminder("now", 0h), "channel_id", 1);
             // DueAt takes a reminder out as it returns it, which is why this row expects an empty
             // schedule afterwards.
             EXPECT_EQ(n.DueAt(kNow).size(), 1u);
         },
         {}},
        {"the same id is kept twice",
         [](StoreNotifications& n) {
             n.Send(Reminder("old", 24h), "channel_id", 1);
             n.Send(Reminder("new", 48h), "channel_id", 1);
             // On failure ASSERT_EQ leaves just this lambda, which keeps the [0] below from
             // reading an empty list; the row's final check still runs.
             ASSERT_EQ(n.Scheduled().size(), 1u);
             EXPECT_EQ(n.Scheduled()[0].text, "new");
         },
         {1}},
        {"a reminder on an unknown channel is kept",
         [](StoreNotifications& n) { n.Send(Reminder("lost", 24h), "other", 7); },
         {}},
        {"deleting a channel keeps its reminders",
         [](StoreNotifications& n) {
             n.RegisterChannel(Channel("other"));
             n.Send(Reminder("a", 24h), "channel_id", 1);
             n.Send(Reminder("b", 24h), "other", 2);
             // The loop below has registered channel_id, so two channels exist here. The delete
             // takes reminder 1 with it and leaves 2 on the other channel.
             n.DeleteChannel("channel_id");
             EXPECT_EQ(n.Channels(), (std::vector<std::string>{"other"}));
         },
         {2}},
        {"registering a channel again duplicates it",
         [](StoreNotifications& n) {
             n.RegisterChannel(Channel());
             EXPECT_EQ(n.Channels().size(), 1u);
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // The rows share one store_. Without this wipe, id 1 left by the duplicate-id row would
        // show up in the unknown-channel row, which expects nothing.
        store_.DeleteAll();
        StoreNotifications n = Service();
        n.RegisterChannel(Channel());
        LogCapture log;
        row.act(n);
        EXPECT_EQ(Ids(n.Scheduled()), row.scheduled);
    }
}

TEST_F(StoreNotificationsTest, DamagedRecordsAreDroppedOneByOne) {
    struct Row {
        const char* fault;
        std::string line;
    };
    const Row rows[] = {
        {"a missing field read", "1\tchannel_id\t1800000000\tTitle"},
        {"an extra field read", "1\tchannel_id\t1800000000\tTitle\tText\tmore"},
        {"a non-number id read", "one\tchannel_id\t1800000000\tTitle\tText"},
        {"an id beyond int read", "99999999999\tchannel_id\t1800000000\tTitle\tText"},
        {"a time with trailing junk read", "1\tchannel_id\t1800000000s\tTitle\tText"},
        {"a time beyond the clock read", "1\tchannel_id\t99999999999999999\tTitle\tText"},
        {"a time just past the clock's ticks overflowed", "1\tchannel_id\t9223372037\tTitle\tText"},
        {"a time far before the clock's ticks overflowed",
         "1\tchannel_id\t-9300000000\tTitle\tText"},
        {"an unknown escape read", "1\tchannel_id\t1800000000\tTi\\xtle\tText"},
        {"a dangling backslash read", "1\tchannel_id\t1800000000\tTitle\tText\\"},
    };
    // The fields are id, channel, seconds, title and text. This record stands on both sides of the
    // damaged one, so 5, 5 shows that reading resumed after the damage and that parsing does not
    // merge equal ids. A dangling backslash that swallowed its newline would lose the second copy.
    const std::string good = "5\tchannel_id\t1800000000\tTitle\tText\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        int dropped = 0;
        const auto entries = ParseSchedule(good + row.line + "\n" + good, &dropped);
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(Ids(entries), (std::vector<int>{5, 5}));
    }
    // The last second the clock holds still reads, and reads back as written.
    const std::string edge = "7\tchannel_id\t9223372036\tTitle\tText\n";
    int dropped = 0;
    const auto kept = ParseSchedule(edge, &dropped);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(FormatSchedule(kept), edge);
    // Through the service: the readable reminder survives, the damage is logged.
    store_.SetString(kNotificationScheduleKey, good + "garbage\n");
    LogCapture log;
    EXPECT_EQ(Ids(Service().Scheduled()), (std::vector<int>{5}));
    EXPECT_GE(log.ErrorCount(), 1);
}

TEST_F(StoreNotificationsTest, DueRemindersAreShownWithoutAShell) {
    StoreNotifications n = Service();
    n.RegisterChannel(Channel());
    // The title starts with a dash and the text holds shell syntax, and both must arrive as plain
    // arguments. The -- ends option parsing, so notify-send takes -Fish as the title.
    n.Send(Reminder("Come back; $(rm -rf ~) `x`", 1h, "-Fish"), "channel_id", 1);
    n.Send(Reminder("later", 100h), "channel_id", 2);
    EXPECT_EQ(n.ShowDue(kNow + 2h), 1);
    ASSERT_EQ(spawned_.size(), 1u);
    EXPECT_EQ(spawned_[0], (std::vector<std::string>{"notify-send", "--", "-Fish",
                                                     "Come back; $(rm -rf ~) `x`"}));

    // Without notify-send the reminder still reaches the player's log.
    spawnWorks_ = false;
    LogCapture log;
    // Reminder 2 counts as shown although the spawner returned false: the result counts due
    // reminders handled, not programs started.
    EXPECT_EQ(n.ShowDue(kNow + 200h), 1);
    EXPECT_TRUE(log.Contains("reminder: Test: later"));
}

}  // namespace
}  // namespace fc
