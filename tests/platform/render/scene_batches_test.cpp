/*
 * Places objects in a world, collects them as seen from a camera and checks what would be drawn:
 * which objects, in how many batches, in what order and where. Collect walks the world and sorts
 * what it finds into opaque and transparent batches, which take their runs of entries from one
 * placement list, while Stats counts instances, triangles and culled objects. Several tests call
 * Collect again on the same SceneBatches after a change, to see that nothing remembered from the
 * last call goes stale. Strip builds the long mesh for drawing an object in part.
 */
#include <gtest/gtest.h>

#include "draw_test_util.h"
#include "platform/render/renderers.h"
#include "platform/render/scene_batches.h"

namespace fc::test {
namespace {

TEST(SceneBatches, ObjectsSharingAMeshAndMaterialDrawAsOneBatch) {
    World world;
    auto red = std::make_shared<Material>("red"), green = std::make_shared<Material>("green");
    const MeshPtr tri = Triangle(), other = Triangle("Other");
    Meshed(world, "other shape", other, red, {0, 1, 20});
    // i % 3 is 0 for 100 of the 300, which are red, leaving 200 green. With the other shape, also
    // red, that makes three pairs of mesh and material for 301 objects.
    for (int i = 0; i < 300; ++i)
        Meshed(world, "coin", tri, i % 3 ? green : red, {static_cast<float>(i % 7) - 3, 0, 20});
    SceneBatches batches;
    batches.Collect(world, FrontView());
    ASSERT_EQ(batches.Opaque().size(), 3u) << "one batch per mesh and material, not per object";
    EXPECT_EQ(batches.Stats().instances, 301);
    EXPECT_EQ(batches.Stats().triangles, 301u);
    size_t placed = 0;
    for (const MeshBatch& b : batches.Opaque()) {
        // placed is the sum of the batches so far, so this fails on a gap or an overlap between
        // two batches' placements.
        EXPECT_EQ(b.firstPlacement, placed) << "batches take their placements in turn";
        placed += b.placements;
    }
    EXPECT_EQ(placed, 301u);
    EXPECT_EQ(batches.Placements().size(), 301u);
    // A material's batches follow each other (green was met between red's two meshes), so its
    // settings are given once.
    EXPECT_EQ(batches.Opaque()[0].mesh, other);
    EXPECT_EQ(batches.Opaque()[0].material, red);
    EXPECT_EQ(batches.Opaque()[1].material, red);
    EXPECT_EQ(batches.Opaque()[2].material, green);
    EXPECT_EQ(batches.Opaque()[2].placements, 200u);
}

TEST(SceneBatches, OnlyWhatIsShownAndSeenIsDrawn) {
    World world;
    auto mat = std::make_shared<Material>("m");
    const MeshPtr tri = Triangle();
    SceneObject& shown = Meshed(world, "shown", tri, mat, {0, 0, 5});
    (void)shown;
    // From here on each object has one reason of its own not to be drawn and is otherwise fit, so
    // no rule can hide the failure of another.
    Meshed(world, "hidden", tri, mat, {0, 0, 5}).SetActive(false);
    Meshed(world, "renderer off", tri, mat, {0, 0, 5}).Get<MeshRenderer>()->SetEnabled(false);
    Meshed(world, "filter off", tri, mat, {0, 0, 5}).Get<MeshFilter>()->SetEnabled(false);
    Meshed(world, "no material", tri, nullptr, {0, 0, 5});
    Meshed(world, "no mesh", nullptr, mat, {0, 0, 5});
    Meshed(world, "scaled to nothing", tri, mat, {0, 0, 5}).SetLocalScale(Vec3::Zero());
    Meshed(world, "behind the camera", tri, mat, {0, 0, -5});
    Meshed(world, "beyond the far plane", tri, mat, {0, 0, 150});
    SceneObject& parent = world.Create("hidden parent");
    Meshed(world, "child of a hidden parent", tri, mat, {0, 0, 5}, &parent);
    parent.SetActive(false);
    // Marked only: no Tick follows, so the object is still in the world when Collect runs.
    world.Destroy(Meshed(world, "being removed", tri, mat, {0, 0, 5}));

    SceneBatches batches;
    batches.Collect(world, FrontView());
    EXPECT_EQ(batches.Stats().instances, 1);
    // Objects that are hidden or incomplete are dropped without counting as culled; only the two
    // that fail the view test are.
    EXPECT_EQ(batches.Stats().culled, 2) << "behind the camera and beyond the far plane";
}

TEST(SceneBatches, PlacementsPutCornersAndNormalsWhereTheObjectPutsThem) {
    World world;
    auto mat = std::make_shared<Material>("m");
    SceneObject& parent = world.Create("carrier");
    parent.SetLocalPosition({1, 2, 30});
    parent.SetLocalRotation(Quat::AngleAxis(30, Vec3::Up()) * Quat::AngleAxis(90, Vec3::Forward()));
    // An even scale keeps the child free of shear, so turning its normals with TransformDirection
    // gives the right answer to compare with.
    parent.SetLocalScale({2, 2, 2});
    SceneObject& child = Meshed(world, "box", Triangle(), mat, {0.5f, -1, 0.25f}, &parent);
    child.SetLocalRotation(Quat::AngleAxis(45, Vec3::Right()));
    // Squashed: a normal that only turned with the object would lean off its face.
    SceneObject& squashed = Meshed(world, "squashed", Triangle(), mat, {0, 0, 20});
    squashed.SetLocalRotation(Quat::AngleAxis(40, Vec3::Up()) * Quat::AngleAxis(20, Vec3::Right()));
    // A normal has to be divided by the scale where a corner is multiplied by it; the uneven 3,
    // 0.5 and 1.5 show up a placement that does not.
    squashed.SetLocalScale({3, 0.5f, 1.5f});

    SceneBatches batches;
    batches.Collect(world, FrontView());
    ASSERT_EQ(batches.Placements().size(), 2u);
    const Mesh& mesh = *child.Get<MeshFilter>()->SharedMesh();
    const Placement& at = batches.Placements()[0];
    for (int k = 0; k < 3; ++k) {
        const Vec3 want = child.TransformPoint(mesh.vertices[k].position);
        const Vec3 got = at.Point(mesh.vertices[k].position);
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
        const Vec3 wantN = child.TransformDirection(mesh.vertices[k].normal);
        EXPECT_NEAR(Dot(at.Normal(mesh.vertices[k].normal), wantN), 1.0f, 1e-4f)
            << "normals turn with the object";
    }
    const Placement& s = batches.Placements()[1];
    const Vec3 a = s.Point(mesh.vertices[0].position), b = s.Point(mesh.vertices[1].position),
               c = s.Point(mesh.vertices[2].position);
    const Vec3 n = s.Normal(mesh.vertices[0].normal);
    EXPECT_NEAR(Length(n), 1.0f, 1e-5f);
    // At right angles to two edges from one corner means at right angles to the whole face. That
    // still allows a normal pointing out of the back, which the last check rules out.
    EXPECT_NEAR(Dot(n, Normalized(b - a)), 0.0f, 1e-4f) << "the normal stands on the face";
    EXPECT_NEAR(Dot(n, Normalized(c - a)), 0.0f, 1e-4f) << "the normal stands on the face";
    EXPECT_GT(Dot(n, squashed.TransformDirection(mesh.vertices[0].normal)), 0)
        << "and on its front";
}

TEST(SceneBatches, AMirroringScaleDrawsApartWithItsWindingTurned) {
    World world;
    auto mat = std::make_shared<Material>("m");
    const MeshPtr tri = Triangle();
    Meshed(world, "plain", tri, mat, {0, 0, 5});
    // Mirroring follows the sign of the product of the scales: -1 * 1 * 1 is negative, -1 * -1 * 1
    // is positive. A mirrored triangle's corners run the other way round, so it cannot share a
    // batch with plain ones.
    Meshed(world, "mirrored", tri, mat, {1, 0, 5}).SetLocalScale({-1, 1, 1});
    Meshed(world, "mirrored twice", tri, mat, {2, 0, 5}).SetLocalScale({-1, -1, 1});
    SceneBatches batches;
    batches.Collect(world, FrontView());
    ASSERT_EQ(batches.Opaque().size(), 2u);
    EXPECT_FALSE(batches.Opaque()[0].mirrored);
    EXPECT_EQ(batches.Opaque()[0].placements, 2u) << "two mirrorings make none";
    EXPECT_TRUE(batches.Opaque()[1].mirrored);
    EXPECT_EQ(batches.Opaque()[1].placements, 1u);
}

TEST(SceneBatches, SeeThroughMaterialsDrawLastFarthestFirst) {
    World world;
    auto solid = std::make_shared<Material>("solid");
    auto nearGlass = std::make_shared<Material>("near glass", Color{1, 1, 1, 0.5f});
    auto farGlass = std::make_shared<Material>("far glass", Color{1, 1, 1, 0.5f});
    const MeshPtr tri = Triangle();
    // Made nearest first, so the expected order, 40 before 4, cannot come from the order of
    // creation.
    Meshed(world, "near", tri, nearGlass, {0, 0, 4});
    Meshed(world, "solid", tri, solid, {0, 0, 10});
    Meshed(world, "far", tri, farGlass, {0, 0, 40});
    SceneBatches batches;
    batches.Collect(world, FrontView());
    ASSERT_EQ(batches.Opaque().size(), 1u);
    ASSERT_EQ(batches.Transparent().size(), 2u);
    EXPECT_EQ(batches.Transparent()[0].material, farGlass);
    EXPECT_EQ(batches.Transparent()[1].material, nearGlass);
}

TEST(SceneBatches, DrawingMakesNoMeshCopies) {
    World world;
    auto mat = std::make_shared<Material>("m");
    SceneObject& o = Meshed(world, "obstacle", Triangle("Cube"), mat, {0, 0, 5});
    SceneBatches batches;
    batches.Collect(world, FrontView());
    auto* filter = o.Get<MeshFilter>();
    EXPECT_EQ(filter->DrawnMesh(), filter->SharedMesh())
        << "a copy would rename the shape the game compares by";
    // A copy the game only reads draws as its source: it shares the source's batch.
    const MeshPtr& own = filter->ReadMesh();
    Meshed(world, "another", filter->SharedMesh(), mat, {1, 0, 5});
    batches.Collect(world, FrontView());
    ASSERT_EQ(batches.Opaque().size(), 1u);
    EXPECT_EQ(batches.Opaque()[0].mesh, filter->SharedMesh());
    EXPECT_EQ(batches.Opaque()[0].placements, 2u);
    // Once the game changes its own copy, that copy is what is drawn, moved geometry and all.
    own->vertices[1].position.y = 2;
    // The number of vertices has not changed, so Touch is what tells the next Collect that the
    // contents have.
    own->Touch();
    batches.Collect(world, FrontView());
    ASSERT_EQ(batches.Opaque().size(), 2u);
    EXPECT_EQ(batches.Opaque()[0].mesh, own);
    own->vertices[1].position.y = 0.5f;  // back to the source's shape, touched
    own->Touch();
    batches.Collect(world, FrontView());
    ASSERT_EQ(batches.Opaque().size(), 1u) << "the same shape again shares the batch again";
    // Four vertices against the source's three: the size alone gives the change away.
    own->vertices.push_back(own->vertices[0]);
    batches.Collect(world, FrontView());
    EXPECT_EQ(batches.Opaque().size(), 2u) << "a copy grown without a touch is told apart";
}

TEST(SceneBatches, AMeshChangedUnderAReusedAddressIsMeasuredAfresh) {
    World world;
    auto mat = std::make_shared<Material>("m");
    SceneObject& o = Meshed(world, "thing", Triangle(), mat, {0, 0, 20});
    SceneBatches batches;
    batches.Collect(world, FrontView());
    EXPECT_EQ(batches.Stats().instances, 1);
    // A far wider mesh: its old bounds would cull it when it stands well off to the side.
    auto wide = std::make_shared<Mesh>("Wide");
    wide->vertices = {{{-60, 0, 0}, {0, 0, -1}, {}},
                      {{-60, 1, 0}, {0, 0, -1}, {}},
                      {{-59, 0, 0}, {0, 0, -1}, {}}};
    wide->indices = {0, 1, 2};
    o.Get<MeshFilter>()->SetSharedMesh(wide);
    // The corners at x = -60 to -59 land at 0 to 1, straight ahead. The bounds of the small
    // triangle, moved by the same 60, would lie far to the side at depth 20.
    o.SetLocalPosition({60, 0, 20});
    batches.Collect(world, FrontView());
    EXPECT_EQ(batches.Stats().instances, 1) << "stale bounds culled a visible mesh";

    // The same mesh edited in place: moved back to the middle, its arrays untouched in size.
    for (Vertex& v : wide->vertices) v.position.x += 60;
    // The corners now run from x = 0 to 1 and the object goes back to 0. Bounds kept from before
    // the edit would still lie at -60 and cull it.
    wide->Touch();
    o.SetLocalPosition({0, 0, 20});
    batches.Collect(world, FrontView());
    EXPECT_EQ(batches.Stats().instances, 1) << "bounds of the mesh before its edit culled it";
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// A long strip of quads along z, from z = 0 to z = length.
MeshPtr Strip(float length, int quads) {
    auto m = std::make_shared<Mesh>("Strip");
    for (int i = 0; i < quads; ++i) {
        const float z0 = length * static_cast<float>(i) / static_cast<float>(quads);
        // The far edge of quad i comes from the same sum as the near edge of quad i + 1, so
        // neighbours meet without a crack.
        const float z1 = length * static_cast<float>(i + 1) / static_cast<float>(quads);
        const auto base = static_cast<uint32_t>(m->vertices.size());
        for (Vec3 p : {Vec3{-1, -1, z0}, Vec3{1, -1, z0}, Vec3{1, -1, z1}, Vec3{-1, -1, z1}})
            m->vertices.push_back({p, {0, 1, 0}, {}});
        // Both triangles run the same way round: the cross product of their edges points along +y,
        // like the normal. The quads share no vertices, so quad i counts from vertex 4 * i.
        m->indices.insert(m->indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
    }
    return m;
}

TEST(SceneBatches, AMeshAlongTheWholeTrackDrawsOnlyThePiecesInView) {
    World world;
    // 1000 quads over 2000 units are 2 units and two triangles each, 2000 triangles in all.
    SceneObject& road =
        Meshed(world, "Road", Strip(2000, 1000), std::make_shared<Material>("road"));
    // Half of it behind the camera, most of it past the far plane.
    road.SetLocalPosition({0, 0, -1000});
    SceneBatches batches;
    batches.Collect(world, FrontView());
    EXPECT_EQ(batches.Stats().instances, 1) << "still one object";
    const size_t drawn = batches.Stats().triangles;
    EXPECT_GE(drawn, 50u) << "the 100 units in front (50 quads) must all be there";
    // The limit is 500 triangles, which leaves room for pieces that stick out of the view but not
    // for the whole strip.
    EXPECT_LT(drawn, 2000u / 4) << "pieces behind the camera and past the far plane are left out";
    ASSERT_EQ(batches.Opaque().size(), 1u) << "pieces in view side by side draw as one range";
    const MeshBatch& b = batches.Opaque()[0];
    // The strip's indices run along z, so what is in view is one unbroken range, three indices to
    // a triangle.
    EXPECT_EQ(b.indexCount, drawn * 3);
    EXPECT_GT(b.firstIndex, 0u) << "the pieces behind the camera come first and are left out";
}

TEST(SceneBatches, NothingWhollyPastTheFogIsDrawnOnABackgroundOfItsColour) {
    World world;
    auto mat = std::make_shared<Material>("m");
    auto& fog = world.Get<RenderSettings>();
    fog.fogStart = 10;
    fog.fogEnd = 40;
    fog.fogColor = {0.7f, 0.8f, 0.9f, 1};
    // The fog is full from 40 on, so the shape at 30 still shows through it, while the one at 60
    // has wholly taken the fog's colour.
    Meshed(world, "near", Triangle(), mat, {0, 0, 30});
    Meshed(world, "in the fog", Triangle(), mat, {0, 0, 60});
    CameraView view = FrontView();
    view.background = fog.fogColor;
    SceneBatches batches;
    batches.Collect(world, view);
    EXPECT_EQ(batches.Stats().instances, 1);
    view.background = Color::Black();
    batches.Collect(world, view);
    EXPECT_EQ(batches.Stats().instances, 2) << "on another background a fogged shape still shows";
    // fog refers to the world's own settings, so the next Collect sees this; the background is set
    // back to the fog's colour to leave the switch as the only difference from the first Collect.
    fog.fog = false;
    view.background = fog.fogColor;
    batches.Collect(world, view);
    EXPECT_EQ(batches.Stats().instances, 2) << "without fog the far plane decides";
}

}  // namespace
}  // namespace fc::test
