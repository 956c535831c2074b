// Notifications scheduled on the device, shown at their fire time even when the game is closed.
// Calls are made from the frame thread and return at once; there are no callbacks.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

enum class NotificationImportance { None, Min, Low, Default, High };

// How much of a notification the lock screen shows.
enum class LockScreenVisibility {
    Secret,   // nothing
    Private,  // that there is one, without its text
    Public,   // everything
};

// A channel groups notifications that share how they alert the player.
struct NotificationChannel {
    std::string identifier;
    std::string name;         // shown in the device's settings
    std::string description;  // shown in the device's settings
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<long> vibrationPattern;  // milliseconds, off and on in turn; empty for none
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
};

// One notification. The fields after fireTime are unset by default (empty, zero, none), which
// leaves the device's own choice.
struct Notification {
    std::string title;
    std::string text;
    std::chrono::system_clock::time_point fireTime;
    std::string smallIcon;
    std::string largeIcon;
    int number = 0;  // badge count
    std::string group;
    std::optional<std::chrono::seconds> repeatInterval;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    // Removes the channel `identifier` if it exists; an unknown identifier is no error.
    virtual void DeleteChannel(std::string_view identifier) = 0;
    // Creates the channel, or updates the one with the same identifier.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules `notification` on `channelId` under `explicitId`; a notification scheduled
    // earlier under the same id is replaced.
    virtual void Send(const Notification& notification, std::string_view channelId,
                      int explicitId) = 0;
};

}  // namespace fc
