// The services object: what a world hands out, and what Shutdown takes down, in which order.
#include "platform/services/services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/services/fake_vibration.h"
#include "platform/store/memory_store.h"

namespace fc {
namespace {

// Writes its name into `order` when it goes.
class Tracked : public Vibration {
public:
    // Keeps a reference to `order`, so the vector must be declared before whatever owns this
    // object.
    Tracked(std::string name, std::vector<std::string>& order)
        : name_(std::move(name)), order_(order) {}
    ~Tracked() override { order_.push_back(name_); }
    void Vibrate(std::chrono::milliseconds) override {}

private:
    std::string name_;
    std::vector<std::string>& order_;
};

TEST(Services, AWorldHandsOutTheSetItWasGivenElseAnEmptySetOfItsOwn) {
    World world;
    Services& own = world.GetServices();
    EXPECT_EQ(own.ads, nullptr);
    EXPECT_EQ(own.store, nullptr) << "a world made without services has a store";
    EXPECT_EQ(own.links, nullptr);

    MemoryStore store;
    FakeVibration motor;
    Services given{.vibration = &motor, .store = &store};
    world.SetServices(given);
    // The addresses are compared, not the contents: the world hands out the caller's own object,
    // not a copy.
    EXPECT_EQ(&world.GetServices(), &given);
    EXPECT_EQ(world.GetServices().vibration, &motor);
    // The free function Store() must reach the same store through the services just set.
    EXPECT_EQ(&Store(), &store);

    World other;  // a second world shares nothing with the first
    EXPECT_EQ(other.GetServices().store, nullptr);
}

TEST(Services, ShutdownClearsEveryPointerAndTakesTheOwnedDownLastFirst) {
    std::vector<std::string> order;
    {
        // The inner scope makes the destructor of `s` run before the last check of `order`.
        Services s;
        s.vibration = s.Own(std::make_unique<Tracked>("motor", order));
        Vibration* second = s.Own(std::make_unique<Tracked>("second", order));
        s.Own(std::make_unique<Tracked>("third", order));
        EXPECT_NE(second, nullptr) << "Own does not hand back what it keeps";
        // Owning a null pointer is allowed and gives null back; it also adds no name to the order
        // checked below.
        EXPECT_EQ(s.Own(std::unique_ptr<Tracked>()), nullptr);
        // A clock stuck at the epoch, so that Now() giving any other time after Shutdown proves
        // the clock was dropped.
        s.clock = [] { return std::chrono::system_clock::time_point{}; };
        EXPECT_TRUE(order.empty()) << "an owned service went before Shutdown";

        s.Shutdown();
        EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "motor"}))
            << "not the last owned first: a service went before one made after it";
        EXPECT_EQ(s.vibration, nullptr) << "a pointer outlived its service";
        EXPECT_FALSE(s.clock) << "the clock was left set";
        EXPECT_NE(s.Now(), std::chrono::system_clock::time_point{})
            << "without a clock of its own the system clock is not used";
        s.Shutdown();  // twice is harmless
        order.clear();
        // The object stays usable after Shutdown. This service is never shut down explicitly, so
        // only the destructor can write "late"; the clear above removes the earlier names.
        s.Own(std::make_unique<Tracked>("late", order));
    }
    EXPECT_EQ(order, std::vector<std::string>{"late"}) << "leaving the scope leaked a service";
}

}  // namespace
}  // namespace fc
