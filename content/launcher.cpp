#include "content/launcher.h"

#include "content/assets.h"
#include "content/game_scene.h"
#include "content/sounds.h"
#include "content/start_scene.h"
#include "content/synth.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/services/services.h"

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
    if (!LoadAssets(errors)) return false;
    // Synthesized now rather than in the first scene's build; silent when nothing will listen
    // (the sounds are made once per process, so the first Prepare decides).
    SetSynthesisHeard(g_listened);
    Sounds();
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
    if (services_) world_->SetServices(*services_);
    world_->Get<AudioMixer>().SetSampleRate(g_sampleRate);
    world_->Get<AudioMixer>().SetListened(g_listened);
    RegisterScenes(*world_);
    world_->LoadSceneNow(scene);
}

void Game::Reload() {
    if (world_) world_->LoadSceneNow(world_->ActiveScene());
}

}  // namespace fc::content
