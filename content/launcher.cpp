#include "content/launcher.h"

#include "content/assets.h"
#include "content/game_scene.h"
#include "content/sounds.h"
#include "content/start_scene.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "run/level_flow_hooks.h"
#include "screens/hud_hooks.h"
#include "services/ad_manager.h"

namespace fc::content {

namespace {
int g_sampleRate = AudioMixer::kDefaultSampleRate;
bool g_listened = true;
}  // namespace

void Game::SetAudioSampleRate(int hz) {
    g_sampleRate = hz;
}

void Game::SetAudioListened(bool listened) {
    g_listened = listened;
}

bool Game::Prepare(std::vector<std::string>& errors) {
    // The key fly-in of the completion reads the same count as the HUD's keys.
    LevelFlowHooks::completionsForKeys = [] { return LevelsCompletedForKeys(); };
    // The video buttons go through the ad manager.
    InstallAdManagerHook();
    if (!LoadAssets(errors)) return false;
    Sounds();  // synthesized now rather than in the first scene's build
    return true;
}

void RegisterScenes(World& world) {
    world.RegisterScene(kStartSceneIndex, "Start", BuildStartScene);
    world.RegisterScene(kGameSceneIndex, "Game", BuildGameScene);
}

void Game::Launch(int scene, std::optional<uint64_t> seed) {
    world_.reset();  // the old world goes first, with its callbacks, before statics reset
    FreshLaunch();
    if (seed) SeedRandom(*seed);
    world_ = std::make_unique<World>();
    world_->Get<AudioMixer>().SetSampleRate(g_sampleRate);
    world_->Get<AudioMixer>().SetListened(g_listened);
    RegisterScenes(*world_);
    world_->LoadSceneNow(scene);
}

void Game::Reload() {
    if (world_) world_->LoadSceneNow(world_->ActiveScene());
}

}  // namespace fc::content
