#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "content/assets.h"

namespace fc::content {
namespace {

struct Extent {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    Vec3 Size() const { return hi - lo; }
};

Extent ExtentOf(const Mesh& m) {
    Extent e;
    for (const Vertex& v : m.vertices) {
        e.lo = {std::min(e.lo.x, v.position.x), std::min(e.lo.y, v.position.y),
                std::min(e.lo.z, v.position.z)};
        e.hi = {std::max(e.hi.x, v.position.x), std::max(e.hi.y, v.position.y),
                std::max(e.hi.z, v.position.z)};
    }
    return e;
}

// Positive when the surface, closed and consistent, faces outwards (the divergence theorem).
float SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        v += Dot(m.vertices[m.indices[i]].position, Cross(m.vertices[m.indices[i + 1]].position,
                                                          m.vertices[m.indices[i + 2]].position)) /
             6.0;
    return static_cast<float>(v);
}

// Edges of a closed, consistently wound surface come in pairs run in opposite directions (by
// position: flat shading gives every triangle its own corners). A face wound the wrong way, or
// a hole, leaves edges without their partner; this counts them.
int UnpairedEdges(const Mesh& m) {
    using Key = std::array<long, 3>;
    auto key = [](Vec3 p) {
        return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const Key a = key(m.vertices[m.indices[i + k]].position);
            const Key b = key(m.vertices[m.indices[i + (k + 1) % 3]].position);
            ++edges[{a, b}];
        }
    int unpaired = 0;
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end() || reverse->second != count) ++unpaired;
    }
    return unpaired;
}

class ContentMeshes : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(LoadAssets(errors));
    }
    const GameAssets& a = Assets();
    std::vector<const Mesh*> All() const {
        std::vector<const Mesh*> all = {a.roadMesh.get(), a.boxMesh.get(),     a.boxBand.get(),
                                        a.bolt.get(),     a.carrierBody.get(), a.carrierGlass.get(),
                                        a.wheel.get(),    a.cube.get(),        a.prism.get(),
                                        a.ball.get(),     a.gem.get(),         a.star.get(),
                                        a.enemyA.get(),   a.enemyB.get(),      a.tree.get(),
                                        a.rock.get(),     a.coinHalo.get()};
        for (const MeshPtr& fish : a.coinMeshes) all.push_back(fish.get());
        return all;
    }
};

TEST_F(ContentMeshes, EveryTriangleFacesTheWayItsNormalSays) {
    // The renderer culls the side a triangle's winding turns away: a triangle wound against its
    // normal vanishes from where it should be seen, and shows dark from inside.
    for (const Mesh* m : All()) {
        SCOPED_TRACE(m->name());
        ASSERT_FALSE(m->indices.empty());
        int wrong = 0, degenerate = 0;
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const Vertex& p = m->vertices[m->indices[i]];
            const Vec3 face = Cross(m->vertices[m->indices[i + 1]].position - p.position,
                                    m->vertices[m->indices[i + 2]].position - p.position);
            if (Length(face) < 1e-9f) {
                ++degenerate;
                continue;
            }
            if (std::fabs(Length(p.normal) - 1) > 1e-3f || Dot(face, p.normal) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(degenerate, 0) << "a sliver with no area has no normal to light it by";
    }
}

TEST_F(ContentMeshes, SolidShapesFaceOutwards) {
    for (const Mesh* m : All()) {
        if (m == a.roadMesh.get() || m == a.carrierGlass.get()) continue;  // open surfaces
        SCOPED_TRACE(m->name());
        EXPECT_EQ(UnpairedEdges(*m), 0) << "a face wound the wrong way or a hole";
        EXPECT_GT(SignedVolume(*m), 0) << "inside out: its faces look inwards";
    }
}

TEST_F(ContentMeshes, ShapesKeepTheNamesTheGameComparesBy) {
    EXPECT_EQ(a.cube->name(), "Cube") << "an obstacle of this shape is turned by its name";
    EXPECT_NE(a.prism->name(), a.cube->name());
    EXPECT_NE(a.ball->name(), a.cube->name());
    EXPECT_NE(a.enemyA->name(), a.enemyB->name()) << "enemies change shape by name";
    ASSERT_EQ(a.coinMeshes.size(), 3u);
    EXPECT_NE(a.coinMeshes[0]->name(), a.coinMeshes[1]->name());
}

TEST_F(ContentMeshes, ShapesFitWhereTheSceneUsesThem) {
    // An obstacle's cage holds its gem (radius 0.22, scaled 1.3) and stays near its trigger.
    for (const Mesh* cage : {a.cube.get(), a.prism.get(), a.ball.get()}) {
        SCOPED_TRACE(cage->name());
        const Vec3 s = ExtentOf(*cage).Size();
        EXPECT_GT(std::min(s.x, s.z), 0.5f);
        EXPECT_LT(std::max({s.x, s.y, s.z}), 0.8f);
    }
    // A fish lies along the track and fits a box (0.8 wide inside) side-on.
    float heights[3];
    for (int i = 0; i < 3; ++i) {
        const Vec3 s = ExtentOf(*a.coinMeshes[i]).Size();
        SCOPED_TRACE(a.coinMeshes[i]->name());
        EXPECT_GT(s.z, s.y) << "a fish is longer than it is tall";
        EXPECT_LT(s.z * 1.4f, 1.2f) << "scaled as the coin wears it";
        heights[i] = s.y;
    }
    EXPECT_GT(heights[1], heights[0] * 1.2f) << "the round fish must read apart from the slim one";
    // Trees stand on the ground: the scene puts their middle 2 above it.
    const Extent tree = ExtentOf(*a.tree);
    EXPECT_NEAR(tree.lo.y, -2.0f, 0.05f);
}

}  // namespace
}  // namespace fc::content
