// The scene's meshes grouped for drawing. Meshes stay as authored (the device keeps each one
// once, GlMeshes); what changes from frame to frame is only where each object stands, its
// Placement. Objects that share a mesh, a material and the way their scale turns the winding
// form one batch, so a busy frame costs one draw per mesh and material, not one per object.
//
// Collect() walks the shown MeshRenderers once a frame, through a list of them kept until the
// world's hierarchy stamp changes (World::HierarchyStamp): each with its filter and object, so
// the walk neither asks the world which renderers are shown nor looks for a filter again. An object
// is drawn when it is active, its renderer and filter are enabled, it has a mesh with triangles and
// a first material, it is not waiting for removal, its scale is not zero, and its bounding sphere
// touches the view. Renderers are never changed: the drawn mesh is the filter's current one (no
// copy is made); an own copy that still equals its source, corner for corner, is drawn as the
// source.
//
// Opaque batches come material by material, in the order the materials were first met.
// Materials whose main colour is not fully opaque go in the transparent list, farthest first.
//
// Culling is by bounding sphere against the view, and against the fog: where the camera's
// background is the fog colour, nothing wholly past the fog's end can be seen. A big mesh (the
// road along the whole track) is culled in pieces of kChunkTriangles; pieces in view side by
// side draw as one range.
//
// A steady frame allocates nothing: every list keeps its storage from frame to frame.
#pragma once

#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/camera_view.h"
#include "platform/render/mat4.h"
#include "platform/render/material.h"

namespace fc {

class MeshFilter;
class MeshRenderer;
class SceneObject;
class World;

// Where one drawn object stands: the rows of its 3 x 4 world matrix, rotation and scale in
// x, y, z, position in w. The lit shader places the mesh's points and normals with it exactly
// as Point() and Normal() do.
struct Placement {
    Vec4 rows[3];

    static Placement Of(Vec3 position, Quat rotation, Vec3 scale);
    Vec3 Point(Vec3 local) const;
    // Normals take the inverse scale (each column divided by its squared length), normalised.
    Vec3 Normal(Vec3 local) const;
};

struct MeshBatch {
    MaterialPtr material;
    MeshPtr mesh;
    bool mirrored = false;                      // a mirroring scale: the winding is turned over
    uint32_t firstIndex = 0, indexCount = 0;    // the part of the mesh's indices drawn
    size_t firstPlacement = 0, placements = 0;  // into SceneBatches::Placements()
    float depth = 0;  // the farthest instance's distance along the view, for sorting
};

struct SceneStats {
    int instances = 0;  // objects drawn
    int culled = 0;     // objects outside the view
    size_t triangles = 0;
};

class SceneBatches {
public:
    static constexpr size_t kChunkTriangles = 48;

    void Collect(const World& world, const CameraView& view);

    // Every batch's placements, batch after batch.
    const std::vector<Placement>& Placements() const { return placements_; }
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
        MeshStamp stamp;           // tells an edited mesh from the one measured
        Sphere whole;
        std::vector<Chunk> chunks;  // only for big meshes
    };
    // One mesh in one material, and where it is drawn: a range of its indices per placement.
    struct Range {
        uint32_t firstIndex, indexCount;
    };
    struct Group {
        MaterialPtr material;
        MeshPtr mesh;
        bool mirrored = false;
        size_t materialRank = 0;  // the order its material was first met in
        float depth = 0;
        std::vector<Placement> placements;
        std::vector<Range> ranges;  // one per placement
    };
    // An object's own copy of a mesh that still has its source's shape is drawn as the source,
    // so copies made only to be read (an obstacle's name) share its batch and its buffers.
    struct Copy {
        std::weak_ptr<Mesh> copy, source;
        MeshStamp copyStamp, sourceStamp;  // when compared
        bool same = false;
    };
    // A shown renderer whose own and filter's flags are on, on an object not waiting for
    // removal: what can change without the stamp changing is read from it each frame.
    struct Drawable {
        const MeshRenderer* renderer;
        const MeshFilter* filter;
        const SceneObject* object;
        // The bounds entry of the mesh it drew last (entries stay put until pruned), so a frame
        // looks for it again only when the mesh changed.
        const Mesh* measured = nullptr;
        Bounds* bounds = nullptr;
    };
    void KeepDrawables(const World& world);
    const MeshPtr& Drawn(const MeshPtr& own, const MeshPtr& source);
    // The object's first MeshFilter, as Get<MeshFilter>() finds it, telling the types of its
    // components by the ones met before rather than by a cast each.
    const MeshFilter* FilterOf(const SceneObject& object);
    const Bounds& BoundsOf(const std::shared_ptr<Mesh>& mesh, Drawable& drawable);
    static Sphere Measure(const Mesh& mesh, size_t firstIndex, size_t indexCount);
    Group& GroupOf(const MaterialPtr& material, const MeshPtr& mesh, bool mirrored);
    void Emit(const Group& group, std::vector<MeshBatch>& into);

    std::vector<std::pair<const std::type_info*, bool>> filterTypes_;  // each type met: a filter?
    std::vector<Drawable> drawables_;
    const World* drawablesWorld_ = nullptr;
    uint64_t drawablesStamp_ = 0;  // the world's stamp they were listed at
    std::unordered_map<const Mesh*, Bounds> bounds_;
    std::unordered_map<const Mesh*, Copy> copies_;
    std::vector<Group> groups_;
    size_t used_ = 0;  // groups of this frame
    std::vector<size_t> order_;
    std::vector<Placement> placements_;
    std::vector<MeshBatch> opaque_, transparent_;
    SceneStats stats_;
    int framesSincePrune_ = 0;
};

}  // namespace fc
