/*
 * Checks three things game code relies on: a mesh read is a private copy with a name of its own, a
 * material is shared by the renderers that hold it, and a particle effect runs on the world's
 * clock. No picture is drawn; the tests set the components up and read them back.
 */
#include <gtest/gtest.h>

#include "platform/render/renderers.h"

namespace fc {
namespace {

TEST(RenderModel, AReadMeshIsTheObjectsOwnNamedCopy) {
    World world;
    auto cube = std::make_shared<Mesh>("Cube");
    auto fish = std::make_shared<Mesh>("Fish");
    MeshFilter* a = nullptr;
    MeshFilter* b = nullptr;
    // The builder runs inside LoadSceneNow, so a and b are null until that call.
    world.RegisterScene(1, "Game", [&](World& w) {
        a = &w.Create("a").Add<MeshFilter>();
        b = &w.Create("b").Add<MeshFilter>();
    });
    world.LoadSceneNow(1);
    a->SetSharedMesh(cube);
    b->SetSharedMesh(cube);
    EXPECT_EQ(a->ReadMesh()->name(), "Cube Instance");
    EXPECT_NE(a->ReadMesh(), cube) << "a copy, not the shared mesh";
    EXPECT_EQ(a->ReadMesh(), a->ReadMesh()) << "the same copy on every read";
    EXPECT_EQ(a->ReadMesh()->name(), b->ReadMesh()->name()) << "same shape, same copy name";
    a->SetMesh(fish);
    EXPECT_EQ(a->ReadMesh()->name(), "Fish Instance");
    EXPECT_NE(a->ReadMesh()->name(), b->ReadMesh()->name());
}

TEST(RenderModel, ASharedMaterialRepaintsEverythingThatWearsIt) {
    auto red = std::make_shared<Material>("red");
    MeshRenderer r1, r2;
    r1.SetMaterial(red);
    r2.SetMaterial(red);
    // Changed after both renderers took the material, so r2 sees it only by holding the same
    // object.
    red->color = {1, 0, 0, 1};
    red->SetColor(kEmissionColor, {0.5f, 0, 0, 1});
    EXPECT_EQ(r2.material()->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(r1.material()->GetColor(kEmissionColor), (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(r1.MaterialName(), "red");
    MeshRenderer empty;
    EXPECT_EQ(empty.MaterialName(), "");
}

TEST(RenderModel, AParticleEffectPlaysForItsDurationInGameTime) {
    World world;
    ParticleEffect* fx = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) { fx = &w.Create("fx").Add<ParticleEffect>(); });
    world.LoadSceneNow(1);
    fx->duration = 0.5f;
    world.Tick(1.0f / 60);
    fx->Play();
    // 0.5 s is 30 ticks of 1/60 s: after 29 it still plays, and the 30th ends it. The tick before
    // Play does not count.
    for (int i = 0; i < 29; ++i) world.Tick(1.0f / 60);
    EXPECT_TRUE(fx->IsPlaying());
    world.Tick(1.0f / 60);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->PlayCount(), 1);
}

}  // namespace
}  // namespace fc
