// Local notifications on the desktop, which has no scheduler of its own: the channels and the
// schedule are kept in the key-value store, and the reminders that have come due are shown at
// the next launch (ShowDue), through notify-send when it is installed, else in the log.
//
// Stored texts (one record per line, fields separated by a tab; in text fields a backslash,
// tab, line feed or carriage return is written \\, \t, \n, \r):
//   "notificationChannels":  identifier  name  description  importance(0..4)
//   "notificationSchedule":  id  channel  fireTime(seconds since 1970, UTC)  title  text
// A line that does not read back (wrong field count, bad number, bad escape) is dropped with an
// error line; the rest of the schedule is kept.
//
// Only the title, text and fire time of a notification are kept: icons, badge number, group
// and repetition have no desktop counterpart here. Deleting a channel drops the reminders
// scheduled on it; sending on a channel that is not registered is an error and schedules
// nothing. Ids are unique across channels.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/local_notifications.h"
#include "platform/services/spawn_process.h"
#include "platform/store/key_value_store.h"

namespace fc {

inline constexpr TextKey kNotificationChannelsKey{"notificationChannels"};
inline constexpr TextKey kNotificationScheduleKey{"notificationSchedule"};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    std::chrono::system_clock::time_point fireTime;  // whole seconds
    std::string title;
    std::string text;

    bool operator==(const ScheduledNotification&) const = default;
};

class StoreNotifications : public LocalNotifications {
public:
    // `store` null means fc::Store() at each call. `spawn` starts notify-send (tests record).
    explicit StoreNotifications(KeyValueStore* store = nullptr,
                                SpawnFunction spawn = SpawnDetached);

    void DeleteChannel(std::string_view identifier) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const Notification& notification, std::string_view channelId,
              int explicitId) override;

    // The registered channels' identifiers, in registration order.
    std::vector<std::string> Channels() const;
    // Every scheduled reminder, by fire time (equal times by id).
    std::vector<ScheduledNotification> Scheduled() const;
    // The reminders due at `now` (fire time not after it), by fire time; they are removed from
    // the schedule.
    std::vector<ScheduledNotification> DueAt(std::chrono::system_clock::time_point now);
    // DueAt, then shows each: notify-send <title> <text> (no shell), or a log line when
    // notify-send cannot be started. Returns how many were due.
    int ShowDue(std::chrono::system_clock::time_point now);

private:
    KeyValueStore& Kv() const;

    KeyValueStore* store_;
    SpawnFunction spawn_;
};

// The record texts, exposed for tests and tools.
std::string FormatSchedule(const std::vector<ScheduledNotification>& entries);
// Parses what FormatSchedule wrote; bad lines are skipped and counted in `dropped`.
std::vector<ScheduledNotification> ParseSchedule(std::string_view text, int* dropped = nullptr);

}  // namespace fc
