/*
 * Keeps notification channels and scheduled reminders as two texts in the key-value store. The
 * member functions hold no copy between calls: each one reads the text it needs, parses it into
 * structs and, when it changes something, writes the whole text back. Reading cuts the text into
 * lines, then into fields, and only then unescapes; writing escapes each text field before
 * joining. A channel has to be registered before a reminder can be sent on it, and due reminders
 * leave the schedule before they are shown.
 */
#include "platform/services/store_notifications.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "platform/core/log.h"

namespace fc {

namespace {

using SysClock = std::chrono::system_clock;

struct StoredChannel {
    std::string identifier;
    std::string name;
    std::string description;
    int importance = 0;
};

// No raw tab or line feed leaves this function, which is what lets the readers split at those
// characters before unescaping. The backslash is doubled for the same round trip: a title holding
// a backslash followed by the letter t would otherwise read back as a tab.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Inverse of Escape. On false, `out` holds whatever was decoded before the bad escape, so callers
// must discard it.
bool Unescape(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        // A backslash at the very end has no character to name, so the field is rejected before
        // the switch reads past the text.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                *out += '\\';
                break;
            case 't':
                *out += '\t';
                break;
            case 'n':
                *out += '\n';
                break;
            case 'r':
                *out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// The tab-separated fields of one line, unescaped; false when a field will not unescape or
// the count differs from `count`.
bool SplitFields(std::string_view line, size_t count, std::vector<std::string>* fields) {
    fields->clear();
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        std::string field;
        const std::string_view raw = line.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (!Unescape(raw, &field)) return false;
        fields->push_back(std::move(field));
        // The test comes after the push, so the piece behind the last tab counts even when empty:
        // a line ending in a tab still yields an empty last field, as a reminder without text
        // needs.
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields->size() == count;
}

// The whole text has to be the number. "12x" stops before `end` and fails, as do a leading space
// or plus sign and a value too large for T.
template <class T>
bool ParseNumber(const std::string& text, T* value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && p == end;
}

// Calls `line` for every non-empty line of `text`.
template <class F>
void ForEachLine(std::string_view text, F line) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) line(text.substr(start, end - start));
        // Steps over the line feed. After a last line without one, `start` becomes size + 1, which
        // also ends the loop.
        start = end + 1;
    }
}

std::vector<StoredChannel> ParseChannels(std::string_view text) {
    std::vector<StoredChannel> out;
    std::vector<std::string> f;
    ForEachLine(text, [&](std::string_view line) {
        StoredChannel c;
        // SplitFields has to come first: f[3] and f[0] exist only once it has confirmed four
        // fields.
        if (!SplitFields(line, 4, &f) || !ParseNumber(f[3], &c.importance) || c.importance < 0 ||
            c.importance > 4 || f[0].empty()) {
            log::Error("notifications: dropped an unreadable channel record");
            return;
        }
        // Moving out of `f` is fine although all lines share it, since SplitFields clears it
        // before the next use.
        c.identifier = std::move(f[0]);
        c.name = std::move(f[1]);
        c.description = std::move(f[2]);
        out.push_back(std::move(c));
    });
    return out;
}

std::string FormatChannels(const std::vector<StoredChannel>& channels) {
    std::string out;
    for (const StoredChannel& c : channels) {
        out += Escape(c.identifier) + '\t' + Escape(c.name) + '\t' + Escape(c.description) + '\t' +
               std::to_string(c.importance) + '\n';
    }
    return out;
}

// The id breaks ties, so the order does not depend on how the entries were stored unless both time
// and id are equal.
void SortSchedule(std::vector<ScheduledNotification>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.fireTime != b.fireTime ? a.fireTime < b.fireTime : a.id < b.id;
    });
}

}  // namespace

std::string FormatSchedule(const std::vector<ScheduledNotification>& entries) {
    std::string out;
    for (const ScheduledNotification& n : entries) {
        // The cast cuts fractions towards zero, so 12.9 s is written as 12. Entries from Send are
        // already whole seconds and lose nothing.
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch());
        out += std::to_string(n.id) + '\t' + Escape(n.channelId) + '\t' +
               std::to_string(seconds.count()) + '\t' + Escape(n.title) + '\t' + Escape(n.text) +
               '\n';
    }
    return out;
}

std::vector<ScheduledNotification> ParseSchedule(std::string_view text, int* dropped) {
    std::vector<ScheduledNotification> out;
    int bad = 0;
    std::vector<std::string> f;
    ForEachLine(text, [&](std::string_view line) {
        ScheduledNotification n;
        int64_t seconds = 0;
        // Only times the clock can hold (about 1678 … 2262 with nanosecond ticks): a larger
        // count of seconds would overflow on the way to the clock's ticks.
        constexpr int64_t kLimit =
            std::chrono::duration_cast<std::chrono::seconds>(SysClock::duration::max()).count();
        if (!SplitFields(line, 5, &f) || !ParseNumber(f[0], &n.id) ||
            !ParseNumber(f[2], &seconds) || seconds < -kLimit || seconds > kLimit) {
            ++bad;
            return;
        }
        n.channelId = std::move(f[1]);
        // This cannot overflow: kLimit was itself cut to whole seconds, so turning it back into
        // ticks gives at most the clock's maximum.
        n.fireTime = SysClock::time_point(
            std::chrono::duration_cast<SysClock::duration>(std::chrono::seconds(seconds)));
        n.title = std::move(f[3]);
        n.text = std::move(f[4]);
        out.push_back(std::move(n));
    });
    if (dropped) *dropped = bad;
    return out;
}

StoreNotifications::StoreNotifications(KeyValueStore* store, SpawnFunction spawn)
    : store_(store), spawn_(std::move(spawn)) {}

KeyValueStore& StoreNotifications::Kv() const {
    return store_ ? *store_ : Store();
}

// Unreadable lines are only skipped here; they stay in the store, and are logged again on each
// read, until a method such as Send or DueAt writes the schedule back.
std::vector<ScheduledNotification> StoreNotifications::Scheduled() const {
    int dropped = 0;
    auto entries = ParseSchedule(Kv().GetString(kNotificationScheduleKey), &dropped);
    if (dropped > 0) log::Error(Cat("notifications: dropped ", dropped, " unreadable reminders"));
    SortSchedule(entries);
    return entries;
}

std::vector<std::string> StoreNotifications::Channels() const {
    std::vector<std::string> ids;
    for (const StoredChannel& c : ParseChannels(Kv().GetString(kNotificationChannelsKey))) {
        ids.push_back(c.identifier);
    }
    return ids;
}

// Both texts are rewritten even when nothing matches. Reminders are matched by channel id alone,
// so those left on an unregistered channel are removed too.
void StoreNotifications::DeleteChannel(std::string_view identifier) {
    auto channels = ParseChannels(Kv().GetString(kNotificationChannelsKey));
    std::erase_if(channels, [&](const StoredChannel& c) { return c.identifier == identifier; });
    Kv().SetString(kNotificationChannelsKey, FormatChannels(channels));
    auto entries = Scheduled();
    std::erase_if(entries, [&](const auto& n) { return n.channelId == identifier; });
    Kv().SetString(kNotificationScheduleKey, FormatSchedule(entries));
}

void StoreNotifications::RegisterChannel(const NotificationChannel& channel) {
    if (channel.identifier.empty()) {
        log::Error("notifications: a channel needs an identifier");
        return;
    }
    auto channels = ParseChannels(Kv().GetString(kNotificationChannelsKey));
    // ParseChannels accepts importance 0 to 4 only, so an enum value outside that range would be
    // stored here but dropped at the next read.
    StoredChannel stored{channel.identifier, channel.name, channel.description,
                         static_cast<int>(channel.importance)};
    auto it = std::find_if(channels.begin(), channels.end(), [&](const StoredChannel& c) {
        return c.identifier == channel.identifier;
    });
    // Registering a known identifier again overwrites its record in place, so it keeps its
    // position in Channels() and its reminders stay scheduled.
    if (it != channels.end()) {
        *it = std::move(stored);
    } else {
        channels.push_back(std::move(stored));
    }
    Kv().SetString(kNotificationChannelsKey, FormatChannels(channels));
}

void StoreNotifications::Send(const Notification& notification, std::string_view channelId,
                              int explicitId) {
    const auto channels = Channels();
    if (std::find(channels.begin(), channels.end(), channelId) == channels.end()) {
        log::Error(Cat("notifications: no channel \"", channelId, "\"; reminder ", explicitId,
                       " not scheduled"));
        return;
    }
    auto entries = Scheduled();
    // Reusing an id replaces the earlier reminder, even one on another channel.
    std::erase_if(entries, [&](const auto& n) { return n.id == explicitId; });
    ScheduledNotification n;
    n.id = explicitId;
    n.channelId = std::string(channelId);
    // Cut to seconds before sorting, so that the order matches what will be read back. Id 1 at
    // 10.9 s and id 2 at 10.2 s both become 10 and sort by id.
    n.fireTime = std::chrono::time_point_cast<std::chrono::seconds>(notification.fireTime);
    n.title = notification.title;
    n.text = notification.text;
    entries.push_back(std::move(n));
    SortSchedule(entries);
    Kv().SetString(kNotificationScheduleKey, FormatSchedule(entries));
}

std::vector<ScheduledNotification> StoreNotifications::DueAt(SysClock::time_point now) {
    auto entries = Scheduled();
    std::vector<ScheduledNotification> due;
    std::vector<ScheduledNotification> later;
    // Both lists inherit the sorted order. With fire times 10, 20 and 30 and `now` at 20, the
    // first two are due and 30 stays.
    for (auto& n : entries) (n.fireTime <= now ? due : later).push_back(std::move(n));
    // Once this is written the returned list is the only copy of the due reminders; a second call
    // with the same `now` does not return them again.
    Kv().SetString(kNotificationScheduleKey, FormatSchedule(later));
    return due;
}

// Since DueAt has already removed the reminders, one that notify-send cannot show gets its log
// line now and is not tried again at the next launch.
int StoreNotifications::ShowDue(SysClock::time_point now) {
    const auto due = DueAt(now);
    for (const ScheduledNotification& n : due) {
        std::string why;
        // "--" ends notify-send's options, so a title starting with "-" stays a title.
        if (spawn_ && spawn_({"notify-send", "--", n.title, n.text}, &why)) continue;
        log::Info(Cat("reminder: ", n.title, ": ", n.text));
    }
    return static_cast<int>(due.size());
}

}  // namespace fc
