// The meshes kept on the device, in the real window's GL context: sent once, sent again when
// changed, and let go when gone.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fc::app
