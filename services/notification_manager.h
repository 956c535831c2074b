// Start-up components: the reminder notifications, the analytics start-up and the object that
// outlives scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace fc {

inline constexpr const char* kNotificationChannel = "channel_id";

// Sets up the game's notification channel and schedules the reminder list, each a number of
// hours after the moment it runs. Runs each time the component is created.
class NotificationManager final : public Component {
    FC_COMPONENT(NotificationManager)
public:
    // One reminder, filled in the scene.
    struct Notification {
        std::string Message;  // the notification's text
        int Delay = 0;        // hours from scheduling to showing
    };

    std::string _gameName = "Test";
    std::vector<Notification> _notifications;

    void OnCreated() override { Notifcations(); }

private:
    void Notifcations();
    void SendNotification(const std::string& channel, int notificationID, const std::string& title,
                          const std::string& text, int time);
};

// Starts the analytics service and switches its collection on, whatever the check reports.
class AnalyticsInit final : public Component {
    FC_COMPONENT(AnalyticsInit)
public:
    void OnSceneStart() override;
};

// Keeps its object alive when another scene is loaded.
class PersistAcrossScenes final : public Component {
    FC_COMPONENT(PersistAcrossScenes)
public:
    void OnCreated() override;
};

}  // namespace fc
