/*
 * Each call appends its kind to one shared log and its arguments to the list for that kind.
 */
#include "platform/services/fake_local_notifications.h"

namespace fc {

void FakeLocalNotifications::DeleteChannel(std::string_view identifier) {
    ops_.push_back(Op::DeleteChannel);
    deleted_.emplace_back(identifier);
}

void FakeLocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    ops_.push_back(Op::RegisterChannel);
    registered_.push_back(channel);
}

void FakeLocalNotifications::Send(const Notification& notification, std::string_view channelId,
                                  int explicitId) {
    ops_.push_back(Op::Send);
    // The channel id is copied into a string, so the record outlives the caller's buffer.
    sent_.push_back({notification, std::string(channelId), explicitId});
}

}  // namespace fc
