// The outside services of one run of the game: rewarded videos and their on-screen controls,
// the web client, the link opener, the vibration motor, local notifications, analytics, the
// key-value store and the clock.
//
// One plain struct, filled by the front end (or by a test, with fakes), owned by it for as long
// as the worlds that use it, and handed to each world it makes (World::SetServices). Game code
// reaches it through its world: `world().GetServices().ads`. A member left null is a service
// this front end does not have; a component that needs it writes an error line and goes on
// without it. There is no other way to these services: no global, no fallback.
//
// The pointers are what the game reads. The front end may also hand the objects themselves to
// the struct (Own), which then keeps them alive until Shutdown.
//
//     Services services;
//     services.store = services.Own(SqliteStore::Open(path));
//     services.links = services.Own(std::make_unique<SystemLinkOpener>());
//     world.SetServices(services);
//     ...
//     services.Shutdown();  // after the last world that uses it is gone
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fc {

class Analytics;
class KeyValueStore;
class LinkOpener;
class LocalNotifications;
class RewardedAds;
class Vibration;
class VideoControls;
class WebClient;

struct Services {
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    RewardedAds* ads = nullptr;
    VideoControls* video = nullptr;  // only for a video the game draws itself
    WebClient* web = nullptr;
    LinkOpener* links = nullptr;  // the store page and the promoted apps
    Vibration* vibration = nullptr;
    LocalNotifications* notifications = nullptr;
    Analytics* analytics = nullptr;
    KeyValueStore* store = nullptr;  // what fc::Store() hands out (key_value_store.h)
    Clock clock;                     // empty: the system clock

    // The wall-clock time as this run sees it.
    std::chrono::system_clock::time_point Now() const {
        return clock ? clock() : std::chrono::system_clock::now();
    }

    // Keeps `service` alive until Shutdown and returns it, for one of the pointers above.
    template <class T>
    T* Own(std::unique_ptr<T> service) {
        T* raw = service.get();
        if (raw) owned.push_back(std::make_unique<Held<T>>(std::move(service)));
        return raw;
    }

    // Every pointer back to null, then the owned services destroyed, the last owned first.
    // Call it once no world uses this struct any more. Safe to call more than once.
    void Shutdown() {
        ads = nullptr;
        video = nullptr;
        web = nullptr;
        links = nullptr;
        vibration = nullptr;
        notifications = nullptr;
        analytics = nullptr;
        store = nullptr;
        clock = {};
        while (!owned.empty()) owned.pop_back();
    }

    ~Services() {
        while (!owned.empty()) owned.pop_back();
    }

    // What Own keeps; public only so that the struct can be filled with designated
    // initialisers (`Services{.ads = &fake, .store = &memory}`). Only Own adds to it. The
    // owners cannot be copied, so neither can a Services: a copy would not know which of the
    // two shuts the services down.
    struct Owner {
        virtual ~Owner() = default;
    };
    template <class T>
    struct Held final : Owner {
        explicit Held(std::unique_ptr<T> p) : service(std::move(p)) {}
        std::unique_ptr<T> service;
    };
    std::vector<std::unique_ptr<Owner>> owned;
};

}  // namespace fc
