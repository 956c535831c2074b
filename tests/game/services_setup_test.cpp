// What each front end's services hold, and how a launched game reaches them.
#include <gtest/gtest.h>

#include <memory>

#include "content/game_scene.h"
#include "content/launcher.h"
#include "content/services_setup.h"
#include "platform/services/local_notifications.h"
#include "platform/services/services.h"
#include "platform/store/memory_store.h"
#include "run/game_enums.h"

namespace fc::test {
namespace {

// Each row fills an empty Services through one front end and compares which pointers were set. The
// web service is the one that depends on the settings: headless gets it with a catalogue address
// and not with an empty one, while the desktop has it even when the address is empty.
TEST(FrontEndServices, EachFrontEndFillsWhatItHasAndOwnsTheStore) {
    struct Row {
        const char* fault;
        bool desktop;
        const char* catalogue;
        bool screenServices;  // videos, their page and the link opener
        bool web;
    } rows[] = {
        {.fault = "headless without a catalogue: a service nobody can use is there",
         .desktop = false,
         .catalogue = "",
         .screenServices = false,
         .web = false},
        {.fault = "headless with a catalogue: no network to fetch it",
         .desktop = false,
         .catalogue = "http://127.0.0.1:9/x",
         .screenServices = false,
         .web = true},
        {.fault = "the desktop: a service is missing",
         .desktop = true,
         .catalogue = "",
         .screenServices = true,
         .web = true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        content::ServiceSettings settings;
        settings.catalogueUrl = r.catalogue;
        auto store = std::make_unique<MemoryStore>();
        // Taken before the unique_ptr is moved away, since afterwards this raw pointer is the only
        // way to tell that the same store arrived.
        KeyValueStore* given = store.get();
        Services s;
        if (r.desktop)
            content::FillDesktopServices(s, settings, std::move(store));
        else
            content::FillHeadlessServices(s, settings, std::move(store));
        EXPECT_EQ(s.store, given) << "the front end's store was not kept";
        EXPECT_NE(s.notifications, nullptr);
        EXPECT_NE(s.analytics, nullptr);
        // Comparing the presence with the flag checks both directions, so a service that should be
        // absent fails as well as a missing one.
        EXPECT_EQ(s.ads != nullptr, r.screenServices);
        EXPECT_EQ(s.video != nullptr, r.screenServices);
        EXPECT_EQ(s.links != nullptr, r.screenServices);
        EXPECT_EQ(s.web != nullptr, r.web);
        EXPECT_EQ(s.vibration, nullptr) << "neither front end has a motor";
        // Filling the services also makes the settings the current ones for the whole process,
        // which is why the test resets them at its end.
        EXPECT_EQ(content::CurrentServiceSettings().catalogueUrl, r.catalogue);

        // Registering a channel has to leave an entry in the given store; that shows the
        // notifications write there and not to a store of their own.
        NotificationChannel channel;
        channel.identifier = "reminders";
        s.notifications->RegisterChannel(channel);
        EXPECT_FALSE(given->Entries().empty()) << "the reminders are kept somewhere else";
        // The store pointer is null after this, so given is read for the last time above.
        s.Shutdown();
        EXPECT_EQ(s.store, nullptr);
    }
    // Puts the defaults back, or the last row's settings would stay current for the tests that
    // follow.
    content::SetServiceSettings({});
}

TEST(FrontEndServices, EveryLaunchedWorldGetsTheGamesServicesAndTheStoreOutlivesLaunches) {
    std::vector<std::string> errors;
    // The conditional keeps errors[0] from being read when the list is empty.
    ASSERT_TRUE(content::Game::Prepare(errors)) << (errors.empty() ? "" : errors[0]);
    MemoryStore store;
    // The store and the services live on the stack and are declared before the game, so they
    // outlast its worlds.
    Services services{.store = &store};
    content::Game game;
    game.UseServices(services);
    game.Launch(content::kGameSceneIndex, 1);
    // Addresses are compared, so a world holding a copy of the services would fail.
    EXPECT_EQ(&game.world().GetServices(), &services);
    Store().SetInt(kTokenKey, 6);
    game.Launch(content::kGameSceneIndex, 1);  // a fresh launch: a new world
    EXPECT_EQ(&game.world().GetServices(), &services) << "the new world lost the services";
    EXPECT_EQ(Store().GetInt(kTokenKey), 6) << "a fresh launch lost what was stored";
    // Drops the last world while the services and the store it points to still exist.
    game = {};
}

}  // namespace
}  // namespace fc::test
