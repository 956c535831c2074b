// The pieces the hand-built test scenes are made of: the closed circular track, test clips and
// the sound manager with its sources, pages and the page registry, the carrier and the camera,
// the spawner and the templates it clones, and the run controller's materials and colour tables.
//
// Each piece is built into the world given, at the point it is called, so a scene keeps the
// order its parts are made in (the run controller reads what exists when its start-up runs).
// What the scenes really vary (radius, names, counts, tags) is a parameter; the rest is as the
// game's scenes have it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/path/path_object.h"
#include "platform/render/renderers.h"
#include "platform/services/services.h"
#include "platform/ui/ui_label.h"
#include "run/game_manager.h"
#include "screens/ui_handler.h"
#include "track/spawner.h"

namespace fc::test {

// The services in the world, a fresh launch and seeded draws: how every scene starts.
void FreshStart(World& w, Services& services, uint64_t seed);

// A closed ring of `points` points of `radius` round the origin, on the ground, on an object
// named and tagged "Path".
TrackPathObject& CircleTrack(World& w, float radius, int points);

// A mono clip of `seconds` at `rate` holding a small constant value.
ClipPtr TestClip(const std::string& name, double seconds = 1.0,
                 int rate = AudioMixer::kDefaultSampleRate);

// An audio source on a new child `name` of `parent`, playing `clip` if one is given.
AudioSource& Source(World& w, const char* name, SceneObject& parent, ClipPtr clip = nullptr);

// The sound manager on "SoundManager" with its music source "Music" and its effect sources
// "Effects1" to "Effects4" as children; the clips are the scene's own.
struct SoundSources {
    SceneObject* root = nullptr;
    SoundManager* manager = nullptr;
    AudioSource* music = nullptr;
    AudioSource* effects[4] = {};  // sources 1 to 4
};
SoundSources SoundManagerWithSources(World& w);

// A page: an object named `name`, shown or hidden as the scene author left it.
SceneObject& Page(World& w, const char* name, bool shown, SceneObject* parent = nullptr);

// A text label on a new child `name` of `parent`.
UiLabel& Label(World& w, const char* name, SceneObject* parent, const char* text = "");

// The pages a page registry owns; a page left out stays unset.
struct Pages {
    SceneObject* settings = nullptr;
    SceneObject* complete = nullptr;
    SceneObject* fail = nullptr;
    SceneObject* hud = nullptr;
    SceneObject* upgrade = nullptr;
    SceneObject* chest = nullptr;
    SceneObject* unlock = nullptr;
    SceneObject* skip = nullptr;
    SceneObject* comingSoon = nullptr;
};
void AssignPages(UiHandler& registry, const Pages& pages);

// `count` hidden key icons named "Key" under `parent`, in the HUD's list of keys.
std::vector<SceneObject*> KeyIcons(World& w, ingameui& hud, SceneObject& parent, int count = 3);

// The carrier: the follower that drives along the track, on "Carrier".
FollowPath& Carrier(World& w);

// The camera on "Main Camera", under `parent` if given, tagged "MainCamera" if `tagged`.
Camera& MainCamera(World& w, SceneObject* parent = nullptr, bool tagged = false);

// The coin template "Coin": a body with the skin inside it and the coin's behaviour on the root.
struct CoinShape {
    const char* body = "body";
    const char* skin = "skin";
    bool tagBody = false;  // the "Coin" tag on the body rather than on the template
    MaterialPtr material;  // worn by the body and the skin; none if unset
    float radius = 0;      // a sphere collider of this radius on the body if above 0
};
SceneObject& CoinTemplate(World& w, const CoinShape& shape = {});

// A template with one child, such as an obstacle or a pick-up.
struct PieceShape {
    const char* name = "";
    const char* child = "";
    const char* tag = nullptr;  // none if unset
    bool standing = false;      // a follower that does not move: it remembers where it was placed
};
SceneObject& PieceTemplate(World& w, const PieceShape& shape);

// The spawner on "Spawner" cloning `coin`, and `obstacle` and `special` when given.
Spawner& SpawnerOf(World& w, SceneObject& coin, SceneObject* obstacle = nullptr,
                   SceneObject* special = nullptr);

// Materials named `names`, in order.
std::vector<MaterialPtr> Materials(std::initializer_list<const char*> names);
// The fish meshes "fishGreen", "fishRed", "fishYellow".
std::vector<MeshPtr> FishMeshes();

// What the run controller dresses the track and the boxes in, per colour slot.
struct RunLooks {
    std::vector<MaterialPtr> coinMats;
    std::vector<MaterialPtr> boxMats;
    std::vector<MaterialPtr> boltMats;
    std::vector<MeshPtr> coinMeshes = FishMeshes();
    MaterialPtr roadMat = std::make_shared<Material>("road");
    MaterialPtr enviMat = std::make_shared<Material>("envi");
};
void Dress(GameManager& gm, const RunLooks& looks);

// The same colours in all four of the run controller's colour tables.
void SameColourTables(GameManager& gm, const std::vector<Color>& colours);

}  // namespace fc::test
