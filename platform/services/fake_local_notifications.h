// A local-notification service for tests: records every call in order.
#pragma once

#include <string>
#include <vector>

#include "platform/services/local_notifications.h"

namespace fc {

// The op log keeps the order across kinds and the other lists hold the arguments: after
// RegisterChannel, Send, Send, the second Send in ops_ belongs to sent_[1].
class FakeLocalNotifications : public LocalNotifications {
public:
    enum class Op { DeleteChannel, RegisterChannel, Send };

    struct Sent {
        Notification notification;
        std::string channelId;
        int explicitId = 0;
    };

    void DeleteChannel(std::string_view identifier) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const Notification& notification, std::string_view channelId,
              int explicitId) override;

    // --- Test side ---
    const std::vector<Op>& Ops() const { return ops_; }  // every call, in order
    // This reference and those below show later calls too, but a reference to one element dangles
    // once its list grows.
    const std::vector<std::string>& DeletedChannels() const { return deleted_; }
    const std::vector<NotificationChannel>& RegisteredChannels() const { return registered_; }
    const std::vector<Sent>& SentNotifications() const { return sent_; }

private:
    // No lock guards these lists, so calls and reads must not overlap between threads.
    std::vector<Op> ops_;
    std::vector<std::string> deleted_;
    std::vector<NotificationChannel> registered_;
    std::vector<Sent> sent_;
};

}  // namespace fc
