// The scene's meshes grouped for drawing: one batch per material, its triangles already moved
// into world space, so a busy frame costs one draw per material rather than one per object.
//
// Collect() walks the shown MeshRenderers once a frame. An object is drawn when it is active,
// its renderer and filter are enabled, it has a mesh with triangles and a first material, it is
// not waiting for removal, its scale is not zero, and its bounding sphere touches the view.
// Renderers are never changed: the drawn mesh is the filter's current one (no copy is made).
//
// Materials whose main colour is not fully opaque go in the transparent list, farthest first.
//
// Culling is by bounding sphere against the view, and against the fog: where the camera's
// background is the fog colour, nothing wholly past the fog's end can be seen. A big mesh (the
// road along the whole track) is culled in pieces of kChunkTriangles.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/camera_view.h"
#include "platform/render/material.h"

namespace fc {

class World;

struct WorldVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshBatch {
    MaterialPtr material;
    int instances = 0;
    size_t first = 0;  // into SceneBatches::Vertices()
    size_t count = 0;  // vertices, three a triangle
    float depth = 0;   // the farthest instance's distance along the view, for sorting
};

struct SceneStats {
    int instances = 0;  // objects drawn
    int culled = 0;     // objects outside the view
    size_t triangles = 0;
};

class SceneBatches {
public:
    static constexpr size_t kChunkTriangles = 192;

    void Collect(const World& world, const CameraView& view);

    // All batches' vertices, batch after batch.
    const std::vector<WorldVertex>& Vertices() const { return vertices_; }
    const std::vector<MeshBatch>& Opaque() const { return opaque_; }
    const std::vector<MeshBatch>& Transparent() const { return transparent_; }
    const SceneStats& Stats() const { return stats_; }

private:
    struct Sphere {
        Vec3 centre;
        float radius = 0;
    };
    struct Chunk {
        uint32_t firstIndex, indexCount;
        Sphere bounds;
    };
    struct Bounds {
        std::weak_ptr<Mesh> mesh;  // tells a reused address from the mesh measured
        Sphere whole;
        std::vector<Chunk> chunks;  // only for big meshes
    };
    struct Instance {
        const Mesh* mesh;
        uint32_t firstIndex, indexCount;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        float depth;
    };
    struct Group {
        MaterialPtr material;
        std::vector<Instance> instances;
    };
    const Bounds& BoundsOf(const std::shared_ptr<Mesh>& mesh);
    static Sphere Measure(const Mesh& mesh, size_t firstIndex, size_t indexCount);
    void Emit(const Group& group, std::vector<MeshBatch>& into);

    std::unordered_map<const Mesh*, Bounds> bounds_;
    std::unordered_map<const Material*, size_t> groupOf_;
    std::vector<Group> groups_;
    std::vector<WorldVertex> vertices_;
    std::vector<MeshBatch> opaque_, transparent_;
    SceneStats stats_;
    int framesSincePrune_ = 0;
};

}  // namespace fc
