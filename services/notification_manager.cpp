/*
 * Start-up work on the game's outside services: registers a notification channel and schedules
 * reminders, switches analytics on, and marks an object to outlive scene loads. Each component
 * acts from its own creation or scene-start hook, and none depends on another. A missing service
 * ends the step early instead of stopping the start.
 */
#include "services/notification_manager.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/services/local_notifications.h"
#include "platform/services/services.h"

namespace fc {

void NotificationManager::Notifcations() {
    LocalNotifications* service = world().GetServices().notifications;
    if (!service) {
        log::Error("NotificationManager: no notification service; no reminders");
        return;
    }
    // The channel is dropped and registered afresh before the first reminder goes out, since the
    // sends below name it.
    service->DeleteChannel(kNotificationChannel);
    NotificationChannel channel;
    channel.identifier = kNotificationChannel;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = NotificationImportance::High;
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.vibrationPattern = {};
    channel.lockScreenVisibility = LockScreenVisibility::Private;
    service->RegisterChannel(channel);
    // Ids follow the list position, starting at 1, so reordering the list changes which id a
    // message gets.
    for (size_t i = 0; i < _notifications.size(); ++i)
        SendNotification(kNotificationChannel, static_cast<int>(i) + 1, _gameName,
                         _notifications[i].Message, _notifications[i].Delay);
}

void NotificationManager::SendNotification(const std::string& channel, int notificationID,
                                           const std::string& title, const std::string& text,
                                           int time) {
    LocalNotifications* service = world().GetServices().notifications;
    if (!service) return;
    fc::Notification notification;
    notification.title = title;
    notification.text = text;
    // The delay counts whole hours from this call: 24 fires a day later, 0 at the current moment.
    notification.fireTime = world().GetServices().Now() + std::chrono::hours(time);
    service->Send(notification, channel, notificationID);
}

void AnalyticsInit::OnSceneStart() {
    // The callback below captures this plain pointer and not the component, so it may outlast the
    // scene but not the service.
    Analytics* analytics = world().GetServices().analytics;
    if (!analytics) {
        log::Error("AnalyticsInit: no analytics service");
        return;
    }
    // The continuation may run on the service's thread; it only flips the collection switch,
    // which the service allows from any thread.
    analytics->CheckDependencies(
        [analytics](DependencyStatus) { analytics->SetCollectionEnabled(true); });
}

void PersistAcrossScenes::OnCreated() {
    world().Keep(object());
}

}  // namespace fc
