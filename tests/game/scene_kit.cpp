/*
 * Builds the pieces of a test scene: tracks, sound sources, pages, labels, cameras, templates and
 * looks. FreshStart goes first, since it sets the services and the random seed; the other
 * functions then create objects in the World they are given, make shared looks, or fill in a
 * component the caller already has. Scene objects belong to that World, so the references and
 * pointers handed back are for use while it lives. Optional parts, such as a clip, a material or
 * an obstacle, are skipped when absent and leave the component's default in place.
 */
#include "tests/game/scene_kit.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/core/physics.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "track/coin_behaviour.h"
#include "track/follow_path.h"

namespace fc::test {

void FreshStart(World& w, Services& services, uint64_t seed) {
    w.SetServices(services);
    FreshLaunch();
    // Seeded last, so the random numbers of a test start from the given seed whatever FreshLaunch
    // has done before.
    SeedRandom(seed);
}

TrackPathObject& CircleTrack(World& w, float radius, int points) {
    SceneObject& pathObj = w.Create("Path");
    pathObj.tag = "Path";
    auto& track = pathObj.Add<TrackPathObject>();
    std::vector<Vec3> ring;
    for (int i = 0; i < points; ++i) {
        // Spreads the points evenly and stops one step short of the full turn, so the first point
        // is not repeated. With 4 points and radius 10 the angles are 0, 90, 180 and 270 degrees,
        // giving about (10, 0, 0), (0, 0, 10), (-10, 0, 0) and (0, 0, -10).
        const float a =
            static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(points);
        ring.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    }
    track.path = std::make_shared<TrackPath>(ring, true);
    return track;
}

ClipPtr TestClip(const std::string& name, double seconds, int rate) {
    // The sample count is cut to a whole number: 0.25 s at a rate of 1000 gives 250 samples, each
    // 0.1 and so not silent.
    return AudioClip::Make(name, 1, rate,
                           std::vector<float>(static_cast<size_t>(seconds * rate), 0.1f));
}

AudioSource& Source(World& w, const char* name, SceneObject& parent, ClipPtr clip) {
    auto& source = w.Create(name, &parent).Add<AudioSource>();
    if (clip) source.SetClip(std::move(clip));
    return source;
}

SoundSources SoundManagerWithSources(World& w) {
    SoundSources s;
    s.root = &w.Create("SoundManager");
    s.manager = &s.root->Add<SoundManager>();
    s.music = &Source(w, "Music", *s.root);
    s.manager->MUSICSOURCE = {s.music};
    const char* names[4] = {"Effects1", "Effects2", "Effects3", "Effects4"};
    for (int i = 0; i < 4; ++i) s.effects[i] = &Source(w, names[i], *s.root);
    s.manager->SORUCE1 = s.effects[0];
    s.manager->SOURCE2 = s.effects[1];
    s.manager->SOURCE3 = s.effects[2];
    s.manager->SOURCE4 = s.effects[3];
    return s;
}

SceneObject& Page(World& w, const char* name, bool shown, SceneObject* parent) {
    SceneObject& page = w.Create(name, parent);
    page.SetActive(shown);
    return page;
}

UiLabel& Label(World& w, const char* name, SceneObject* parent, const char* text) {
    auto& label = w.Create(name, parent).Add<UiLabel>();
    label.text = text;
    return label;
}

void AssignPages(UiHandler& registry, const Pages& pages) {
    // Each field is assigned without a check, so a page left unset in pages replaces whatever the
    // registry held.
    registry.Settings_Page = pages.settings;
    registry.Lcomplete_Page = pages.complete;
    registry.Lfail_Page = pages.fail;
    registry.InagmeUI_Page = pages.hud;
    registry.Upgrade_Page = pages.upgrade;
    registry.Chest_Page = pages.chest;
    registry.Upgradeunlock_Page = pages.unlock;
    registry.LSkip_Page = pages.skip;
    registry.comingSoonPage = pages.comingSoon;
}

std::vector<SceneObject*> KeyIcons(World& w, ingameui& hud, SceneObject& parent, int count) {
    std::vector<SceneObject*> keys;
    for (int k = 0; k < count; ++k) {
        SceneObject& key = w.Create("Key", &parent);
        key.SetActive(false);
        // Appended to what the HUD already has, while the returned list holds the new icons alone;
        // the two share indexes just when activeKeys was empty.
        hud.activeKeys.push_back(&key);
        keys.push_back(&key);
    }
    return keys;
}

FollowPath& Carrier(World& w) {
    return w.Create("Carrier").Add<FollowPath>();
}

Camera& MainCamera(World& w, SceneObject* parent, bool tagged) {
    SceneObject& cam = w.Create("Main Camera", parent);
    if (tagged) cam.tag = "MainCamera";
    return cam.Add<Camera>();
}

SceneObject& CoinTemplate(World& w, const CoinShape& shape) {
    SceneObject& coin = w.CreateTemplate("Coin");
    if (!shape.tagBody) coin.tag = "Coin";
    SceneObject& body = w.Create(shape.body, &coin);
    if (shape.tagBody) body.tag = "Coin";
    auto& bodyLook = body.Add<MeshRenderer>();
    if (shape.material) bodyLook.SetMaterial(shape.material);
    if (shape.radius > 0) body.Add<SphereCollider>().radius = shape.radius;
    SceneObject& skin = w.Create(shape.skin, &body);
    auto& skinLook = skin.Add<MeshRenderer>();
    if (shape.material) skinLook.SetMaterial(shape.material);
    skin.Add<MeshFilter>();
    auto& behaviour = coin.Add<CoinBehaviour>();
    behaviour._coin = &body;
    behaviour.coinSkin = &skin;
    return coin;
}

SceneObject& PieceTemplate(World& w, const PieceShape& shape) {
    SceneObject& piece = w.CreateTemplate(shape.name);
    if (shape.tag) piece.tag = shape.tag;
    // A standing piece still gets the path component, with its speed held at 0; otherwise none is
    // added.
    if (shape.standing) piece.Add<EnemyFollowPath>().movementSpeed = 0;
    w.Create(shape.child, &piece);
    return piece;
}

Spawner& SpawnerOf(World& w, SceneObject& coin, SceneObject* obstacle, SceneObject* special) {
    auto& spawner = w.Create("Spawner").Add<Spawner>();
    spawner.coins = {ObjRef(&coin)};
    if (obstacle) spawner.obstacles = {ObjRef(obstacle)};
    if (special) spawner.special = special;
    return spawner;
}

std::vector<MaterialPtr> Materials(std::initializer_list<const char*> names) {
    std::vector<MaterialPtr> out;
    for (const char* name : names) out.push_back(std::make_shared<Material>(name));
    return out;
}

std::vector<MeshPtr> FishMeshes() {
    std::vector<MeshPtr> out;
    for (const char* name : {"fishGreen", "fishRed", "fishYellow"})
        out.push_back(std::make_shared<Mesh>(name));
    return out;
}

void Dress(GameManager& gm, const RunLooks& looks) {
    // The lists copied hold shared pointers, so colours the controller paints show up in the
    // caller's looks too.
    gm.coinMats = looks.coinMats;
    gm.boxMats = looks.boxMats;
    gm.boxBoltMats = looks.boltMats;
    gm.coinMeshes = looks.coinMeshes;
    gm.roadMat = looks.roadMat;
    gm.enviObjsMat = looks.enviMat;
}

void SameColourTables(GameManager& gm, const std::vector<Color>& colours) {
    // All four tables become equal copies, so entry i is the same colour in each; a test that must
    // tell the tables apart needs different ones.
    gm.colorsUsed = gm.colorsSecondry = gm.boxSecondary = gm.boxBoltColors = colours;
}

}  // namespace fc::test
