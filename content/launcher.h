// The app around the world: the scenes it can load and the fresh launch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace fc::content {

// The scene the app starts in.
inline constexpr int kFirstScene = 0;

class Game {
public:
    // Loads and checks the assets and synthesizes the sounds, once per process; false (with
    // the reasons) when the game must not start. Touches no world and no store, so a front end
    // may run it on another thread while it opens its window.
    static bool Prepare(std::vector<std::string>& errors);

    // A fresh launch: every process-wide value of the game back to its initial value, a new
    // world with the game's scenes, loaded into `scene`. The key-value store is left as it is.
    // With a seed, the random generator is seeded right after the reset, before the scene is
    // built, so the whole run replays.
    void Launch(int scene = kFirstScene, std::optional<uint64_t> seed = std::nullopt);
    // The outside services every world launched from now on gets (platform/services/services.h);
    // the caller owns them and keeps them alive while this game has a world. Without them a
    // world has none (and no store).
    void UseServices(Services& services) { services_ = &services; }
    Services* UsedServices() const { return services_; }

    // Reloads the active scene; statics keep their values.
    void Reload();

    // The mixing rate of the worlds made from now on (the desktop's device rate; headless runs
    // mix at a low rate, since nothing listens and the mix is only there to be inspected).
    static void SetAudioSampleRate(int hz);
    // Whether anything hears the sound of the worlds made from now on (a device, or a check
    // that reads the mix back). When nothing does, sounds keep time but are never mixed; said
    // before the first Prepare, the sounds are then made as silent clips of their lengths.
    static void SetAudioListened(bool listened);

    World& world() { return *world_; }
    bool Launched() const { return world_ != nullptr; }

private:
    std::unique_ptr<World> world_;
    Services* services_ = nullptr;
};

// Registers every scene of the game on `world`.
void RegisterScenes(World& world);

}  // namespace fc::content
