// Texts read back from the key-value store: the owned-fish flag list and the reminder
// schedule. The first byte picks which; the rest is the stored text.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "economy/flag_list.h"
#include "fuzz/fuzz_check.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/services.h"
#include "platform/services/store_notifications.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"

namespace {

constexpr fc::TextKey kFishKey{"ownedFish"};
constexpr int kFishCount = 12;

// A world of its own whose services hold a fresh store in memory: what fc::Store() hands out.
struct StoreWorld {
    fc::MemoryStore memory;
    fc::Services services;
    fc::World world;
    StoreWorld() {
        services.store = &memory;
        world.SetServices(services);
    }
};

void OwnedFish(std::string_view text) {
    StoreWorld w;
    w.memory.SetString(kFishKey, std::string(text));
    const std::vector<bool> owned = fc::ReadOwnedFlags(kFishKey, kFishCount);
    FC_FUZZ_CHECK(static_cast<int>(owned.size()) >= kFishCount);
    // What the repair wrote back reads back the same, without another repair.
    const std::vector<bool> again = fc::ReadOwnedFlags(kFishKey, kFishCount);
    FC_FUZZ_CHECK(again == owned);
    FC_FUZZ_CHECK(fc::ReadFlagList(kFishKey, false, 0) == owned);
}

void Schedule(std::string_view text) {
    int dropped = 0;
    const auto entries = fc::ParseSchedule(text, &dropped);
    FC_FUZZ_CHECK(dropped >= 0);
    // What is kept is written so that it reads back whole and the same.
    const std::string written = fc::FormatSchedule(entries);
    int droppedAgain = 0;
    const auto back = fc::ParseSchedule(written, &droppedAgain);
    FC_FUZZ_CHECK(droppedAgain == 0);
    FC_FUZZ_CHECK(back == entries);
    FC_FUZZ_CHECK(fc::FormatSchedule(back) == written);
    // And through the service: due and later ones split without loss.
    fc::MemoryStore memory;
    memory.SetString(fc::kNotificationScheduleKey, std::string(text));
    fc::StoreNotifications service(&memory, nullptr);
    const auto due = service.DueAt(std::chrono::system_clock::time_point{});
    FC_FUZZ_CHECK(due.size() + service.Scheduled().size() == entries.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fc::log::SetEcho(false), true);
    (void)quiet;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        Schedule(text);
    else
        OwnedFish(text);
    return 0;
}
