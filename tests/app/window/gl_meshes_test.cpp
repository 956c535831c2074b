// The meshes kept on the device, in the real window's GL context: sent once, sent again when
// changed, and let go when gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/render/gl_device.h"
#include "platform/render/gl_renderer.h"
#include "tests/app/window/window_fixture.h"

namespace fc::app {
namespace {

class DeviceMeshes : public OpenWindow {
protected:
    DeviceMeshes() : OpenWindow("gl-meshes", 5) {}
    GlMeshes& Meshes() { return app.world().Get<GlRenderer>().Device()->Meshes(); }

    // Two flat-shaded triangles of one square: the corners they share are the same to the bit.
    static MeshPtr Square() {
        auto m = std::make_shared<Mesh>("Square");
        const Vec3 n{0, 0, -1};
        m->vertices = {{{0, 0, 0}, n, {0, 0}}, {{0, 1, 0}, n, {0, 1}}, {{1, 1, 0}, n, {1, 1}},
                       {{0, 0, 0}, n, {0, 0}}, {{1, 1, 0}, n, {1, 1}}, {{1, 0, 0}, n, {1, 0}}};
        m->indices = {0, 1, 2, 3, 4, 5};
        return m;
    }
};

TEST_F(DeviceMeshes, AMeshIsSentOnceAndAgainOnlyWhenItChanges) {
    const MeshPtr square = Square();
    const int before = Meshes().Uploads();
    const GlMesh* gl = Meshes().Of(square, 1);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->copyIndices, 6u);
    EXPECT_EQ(gl->copies, 1);
    Meshes().Of(square, 1);
    EXPECT_EQ(Meshes().Uploads(), before + 1) << "an unchanged mesh is not sent again";

    square->vertices[2].position.y = 2;  // edited in place, as the game does it
    square->Touch();
    Meshes().Of(square, 1);
    EXPECT_EQ(Meshes().Uploads(), before + 2) << "a touched mesh is sent again";

    square->vertices.push_back(square->vertices.back());  // grown, without a touch
    square->indices.insert(square->indices.end(), {3, 5, 6});
    gl = Meshes().Of(square, 1);
    EXPECT_EQ(Meshes().Uploads(), before + 3) << "a mesh whose arrays changed is sent again";
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->copyIndices, 9u);

    gl = Meshes().Of(square, 5);
    EXPECT_EQ(Meshes().Uploads(), before + 4) << "asked for more copies, it is sent with them";
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->copies, GlMeshes::kMaxCopies) << "a tiny mesh takes every copy at once";
    Meshes().Of(square, 1);
    Meshes().Of(square, 20);
    EXPECT_EQ(Meshes().Uploads(), before + 4);
}

TEST_F(DeviceMeshes, TheBuffersOfAMeshThatIsGoneAreLetGo) {
    Meshes().Prune();
    const int kept = Meshes().Count();
    {
        const MeshPtr square = Square();
        ASSERT_NE(Meshes().Of(square, 3), nullptr);
        EXPECT_EQ(Meshes().Count(), kept + 1);
        Meshes().Prune();
        EXPECT_EQ(Meshes().Count(), kept + 1) << "a mesh still held stays";
    }
    Meshes().Prune();
    EXPECT_EQ(Meshes().Count(), kept) << "a level's meshes must not pile up on the device";
}

TEST_F(DeviceMeshes, ABigMeshTakesOneCopyAndAnEmptyOneNone) {
    EXPECT_EQ(GlMeshes::CopiesFitting(5436), 3) << "copies stay within the copied-corner budget";
    EXPECT_EQ(GlMeshes::CopiesFitting(40000), 1);
    EXPECT_EQ(GlMeshes::CopiesFitting(100000), 1);
    auto empty = std::make_shared<Mesh>("Empty");
    empty->indices = {0, 1, 2};
    EXPECT_EQ(Meshes().Of(empty, 1), nullptr) << "indices without corners draw nothing";
    EXPECT_EQ(Meshes().Of(nullptr, 1), nullptr);
}

// What a mesh is sent as: each case is a way the corners could be numbered wrongly or a
// triangle lost. The triangles must come out as authored, corner for corner and in order (or
// the picture changes), and each corner must be numbered when first used, one more than the
// last new one, so a driver that shades a draw's index range or keeps recently shaded corners
// by number shades it about once.
TEST(MeshCorners, TrianglesKeepTheirOrderAndCornersAreNumberedByFirstUse) {
    const Vec3 n{0, 0, -1};
    const Vertex a{{0, 0, 0}, n, {0, 0}}, b{{0, 1, 0}, n, {0, 1}}, c{{1, 1, 0}, n, {1, 1}},
        d{{1, 0, 0}, n, {1, 0}}, far{{-5, 9, 2}, n, {3, 3}};
    struct Case {
        const char* fault;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        size_t corners;  // distinct corners sent
    };
    const Case cases[] = {
        {.fault = "corners numbered by their bytes, not by use (d sorts last but is used first)",
         .vertices = {a, b, c, d},
         .indices = {3, 1, 2, 3, 2, 0},
         .corners = 4},
        {.fault = "equal corners not shared, or a shared one renumbered when it comes back",
         .vertices = {c, a, b, c, b, d, a},
         .indices = {0, 1, 2, 3, 4, 5, 6, 2, 5},
         .corners = 4},
        {.fault = "a corner no triangle uses dropped, or numbered before the used ones",
         .vertices = {far, a, b, c},
         .indices = {3, 2, 1},
         .corners = 4},
        {.fault = "a triangle naming a missing corner drawn, or the ones after it shifted",
         .vertices = {a, b, c, d},
         .indices = {0, 1, 9, 2, 3, 1, 1, 0},  // the last two are not a triangle
         .corners = 4},
        {.fault = "indices without corners renumbered into corners that are not there",
         .vertices = {},
         .indices = {0, 1, 2},
         .corners = 0},
    };
    auto same = [](const Vertex& x, const Vertex& y) {
        return std::memcmp(&x, &y, sizeof(Vertex)) == 0;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        Mesh mesh("Case");
        mesh.vertices = k.vertices;
        mesh.indices = k.indices;
        std::vector<Vertex> corners;
        std::vector<uint32_t> indices;
        GlMeshes::CornersOf(mesh, corners, indices);
        ASSERT_EQ(corners.size(), k.corners);
        ASSERT_EQ(indices.size(), k.indices.size() / 3 * 3);
        uint32_t next = 0;
        for (size_t t = 0; t < indices.size(); t += 3) {
            const bool missing = k.indices[t] >= k.vertices.size() ||
                                 k.indices[t + 1] >= k.vertices.size() ||
                                 k.indices[t + 2] >= k.vertices.size();
            if (missing) {
                EXPECT_TRUE(indices[t] == indices[t + 1] && indices[t + 1] == indices[t + 2])
                    << "triangle " << t / 3 << " is not empty";
                EXPECT_LE(indices[t], next) << "the empty triangle " << t / 3 << " skips ahead";
                if (indices[t] == next) ++next;
                continue;
            }
            for (size_t i = t; i < t + 3; ++i) {
                ASSERT_LT(indices[i], corners.size());
                EXPECT_TRUE(same(corners[indices[i]], k.vertices[k.indices[i]]))
                    << "index " << i << " names another corner";
                EXPECT_LE(indices[i], next) << "index " << i << " skips ahead";
                if (indices[i] == next) ++next;
            }
        }
        // Every corner of the mesh is among those sent.
        for (const Vertex& v : k.vertices)
            EXPECT_TRUE(std::any_of(corners.begin(), corners.end(),
                                    [&](const Vertex& s) { return same(s, v); }));
    }
}

}  // namespace
}  // namespace fc::app
