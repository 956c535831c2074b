/*
 * Turns the world's mesh objects into lists of instanced batches for one camera view. Collect
 * walks a kept list of drawables, drops what the camera cannot see or the fog hides, and gathers
 * the rest into groups of equal material, mesh and handedness. Emit then writes the groups'
 * placements into one shared array, with batches pointing at stretches of it, opaque ones by
 * material and transparent ones from far to near. Bounds, mesh comparisons and the drawable list
 * are kept between frames and checked against stamps before use. The groups are reset at the start
 * of each Collect.
 */
#include "platform/render/scene_batches.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/core/world.h"
#include "platform/render/renderers.h"

namespace fc {
namespace {

constexpr int kPruneEveryFrames = 600;

float MaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Vec3 Xyz(Vec4 v) {
    return {v.x, v.y, v.z};
}

}  // namespace

// Three rows of a 3x4 matrix: rotation and scale in x, y and z, the position in w.
Placement Placement::Of(Vec3 position, Quat rotation, Vec3 scale) {
    const Basis b = Basis::From(rotation, scale);
    Placement p;
    const float at[3] = {position.x, position.y, position.z};
    for (int r = 0; r < 3; ++r) p.rows[r] = {b.row[r].x, b.row[r].y, b.row[r].z, at[r]};
    return p;
}

Vec3 Placement::Point(Vec3 local) const {
    return {Dot(Xyz(rows[0]), local) + rows[0].w, Dot(Xyz(rows[1]), local) + rows[1].w,
            Dot(Xyz(rows[2]), local) + rows[2].w};
}

// Normals need the inverse of the scale. The summed squares are the columns' squared lengths, that
// is the squared scale, so dividing by them first and then applying the matrix leaves one division
// by scale: at a scale of 2 on x, 1 / 4 * 2 = 0.5. No axis may have a scale of zero.
Vec3 Placement::Normal(Vec3 local) const {
    const Vec3 r0 = Xyz(rows[0]), r1 = Xyz(rows[1]), r2 = Xyz(rows[2]);
    const Vec3 squared{r0.x * r0.x + r1.x * r1.x + r2.x * r2.x,
                       r0.y * r0.y + r1.y * r1.y + r2.y * r2.y,
                       r0.z * r0.z + r1.z * r1.z + r2.z * r2.z};
    const Vec3 m{local.x / squared.x, local.y / squared.y, local.z / squared.z};
    return Normalized(Vec3{Dot(r0, m), Dot(r1, m), Dot(r2, m)});
}

// Centres the sphere on the bounding box and then takes the farthest vertex as the radius. Only
// vertices reached by the given indices count, so a chunk gets a sphere of its own.
SceneBatches::Sphere SceneBatches::Measure(const Mesh& mesh, size_t first, size_t count) {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    const size_t end = std::min(mesh.indices.size(), first + count);
    for (size_t i = first; i < end; ++i) {
        if (mesh.indices[i] >= mesh.vertices.size()) continue;
        const Vec3 p = mesh.vertices[mesh.indices[i]].position;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Sphere s;
    // The bounds are still crossed when no valid index was met.
    if (lo.x > hi.x) return s;
    s.centre = (lo + hi) * 0.5f;
    for (size_t i = first; i < end; ++i)
        if (mesh.indices[i] < mesh.vertices.size())
            s.radius =
                std::max(s.radius, Distance(mesh.vertices[mesh.indices[i]].position, s.centre));
    return s;
}

// Picks the mesh to draw for a filter that may have its own copy. While the copy still equals its
// source the source is returned, so objects whose copies were merely read share one group with
// those never read.
const MeshPtr& SceneBatches::Drawn(const MeshPtr& own, const MeshPtr& source) {
    if (!source || own == source) return own;
    Copy& c = copies_[own.get()];
    const MeshStamp copyStamp = MeshStamp::Of(*own), sourceStamp = MeshStamp::Of(*source);
    // The full comparison runs again only when a stamp or an owner differs. The owner check
    // matters because the map is keyed by address, which a later mesh may take over.
    if (c.copyStamp == copyStamp && c.sourceStamp == sourceStamp && IsMesh(c.copy, own) &&
        IsMesh(c.source, source))
        return c.same ? source : own;
    c.copy = own;
    c.source = source;
    c.copyStamp = copyStamp;
    c.sourceStamp = sourceStamp;
    // The vertex counts are compared first because std::equal takes the second range's length on
    // trust.
    c.same = own->vertices.size() == source->vertices.size() && own->indices == source->indices &&
             std::equal(own->vertices.begin(), own->vertices.end(), source->vertices.begin(),
                        [](const Vertex& a, const Vertex& b) {
                            return a.position == b.position && a.normal == b.normal && a.uv == b.uv;
                        });
    return c.same ? source : own;
}

const MeshFilter* SceneBatches::FilterOf(const SceneObject& object) {
    static_assert(std::is_final_v<MeshFilter>);  // a component is one exactly when its type is
    for (int i = 0; i < object.ComponentCount(); ++i) {
        const Component* c = object.ComponentAt(i);
        if (!c) continue;
        const std::type_info* type = &typeid(*c);
        // The answer of dynamic_cast is remembered per type, so later components of that type cost
        // a pointer comparison.
        const auto known = std::find_if(filterTypes_.begin(), filterTypes_.end(),
                                        [&](const auto& entry) { return entry.first == type; });
        const bool filter =
            known != filterTypes_.end()
                ? known->second
                : filterTypes_.emplace_back(type, dynamic_cast<const MeshFilter*>(c) != nullptr)
                      .second;
        if (filter) return static_cast<const MeshFilter*>(c);
    }
    return nullptr;
}

// The drawable remembers the entry for its mesh, which saves the map lookup until it draws another
// one. The stamp then tells whether the shape was edited since it was measured.
const SceneBatches::Bounds& SceneBatches::BoundsOf(const std::shared_ptr<Mesh>& mesh,
                                                   Drawable& drawable) {
    if (drawable.measured != mesh.get()) {
        drawable.measured = mesh.get();
        drawable.bounds = &bounds_[mesh.get()];
    }
    Bounds& b = *drawable.bounds;
    const MeshStamp stamp = MeshStamp::Of(*mesh);
    if (b.stamp == stamp && IsMesh(b.mesh, mesh)) return b;
    b.mesh = mesh;
    b.stamp = stamp;
    const size_t indices = mesh->indices.size() - mesh->indices.size() % 3;
    b.whole = Measure(*mesh, 0, indices);
    b.chunks.clear();
    // Meshes of up to two chunks' worth of triangles stay whole. One of two and a half chunks'
    // worth is cut into three pieces, the last of them half size.
    if (indices > 2 * kChunkTriangles * 3)
        for (size_t first = 0; first < indices; first += kChunkTriangles * 3) {
            const size_t count = std::min(kChunkTriangles * 3, indices - first);
            b.chunks.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(count),
                                Measure(*mesh, first, count)});
        }
    return b;
}

// The list holds plain pointers and leaves out disabled components, so its reuse relies on
// HierarchyStamp() changing whenever an object or component comes, goes or is switched on or off.
void SceneBatches::KeepDrawables(const World& world) {
    if (drawablesWorld_ == &world && drawablesStamp_ == world.HierarchyStamp()) return;
    drawablesWorld_ = &world;
    drawablesStamp_ = world.HierarchyStamp();
    drawables_.clear();
    world.ForEach<MeshRenderer>([&](const MeshRenderer& r) {
        const SceneObject& o = r.object();
        if (!r.enabled() || o.IsPendingRemoval()) return;
        const MeshFilter* filter = FilterOf(o);
        if (!filter || !filter->enabled()) return;
        drawables_.push_back({&r, filter, &o});
    });
}

// Groups of one material share a rank, and a new material takes the next one: material A, then B,
// then A with another mesh gives ranks 0, 1, 0. Collect sorts by these ranks later.
SceneBatches::Group& SceneBatches::GroupOf(const MaterialPtr& material, const MeshPtr& mesh,
                                           bool mirrored) {
    // A busy frame has a few dozen groups: a walk along them costs less than a map.
    size_t rank = used_;
    for (size_t i = 0; i < used_; ++i) {
        Group& g = groups_[i];
        if (g.material != material) continue;
        if (g.mesh == mesh && g.mirrored == mirrored) return g;
        rank = std::min(rank, g.materialRank);
    }
    if (rank == used_) {  // a material not met before this frame
        rank = 0;
        for (size_t i = 0; i < used_; ++i) rank = std::max(rank, groups_[i].materialRank + 1);
    }
    // Slots left from earlier frames are used again before the list grows.
    if (used_ == groups_.size()) groups_.emplace_back();
    Group& g = groups_[used_++];
    g.material = material;
    g.mesh = mesh;
    g.mirrored = mirrored;
    g.materialRank = rank;
    g.depth = 0;
    return g;
}

void SceneBatches::Collect(const World& world, const CameraView& view) {
    for (size_t i = 0; i < used_; ++i) {
        Group& g = groups_[i];
        // Clearing keeps the arrays' storage for this frame's groups.
        g.placements.clear();
        g.ranges.clear();
        // Nothing of this frame keeps a mesh or a material alive into the next.
        g.material.reset();
        g.mesh.reset();
    }
    used_ = 0;
    stats_ = {};
    const Vec3 forward = view.rotation.Forward();
    // Past the fog's end everything is the fog's colour; on a background of that colour it
    // cannot be told from nothing.
    float fogEnd = 1e30f;
    if (const auto* fog = world.Find<RenderSettings>();
        fog && fog->fog && fog->fogEnd > fog->fogStart && fog->fogColor.r == view.background.r &&
        fog->fogColor.g == view.background.g && fog->fogColor.b == view.background.b)
        fogEnd = fog->fogEnd;
    // The fog test uses the sphere's nearest point: with fog ending at 220, a centre 230 away with
    // radius 5 is dropped, and with radius 15 it is kept.
    auto seen = [&](Vec3 centre, float radius) {
        return view.SphereVisible(centre, radius) &&
               Distance(centre, view.position) - radius < fogEnd;
    };

    KeepDrawables(world);
    // Each object's renderer, filter and pose lie far apart in memory: they are asked for some
    // objects ahead, and what they point to a few objects ahead of use.
    constexpr size_t kFetchAhead = 8, kFetchPointedAhead = 4;
    const size_t count = drawables_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count) {
            const Drawable& ahead = drawables_[i + kFetchAhead];
            __builtin_prefetch(ahead.renderer);
            __builtin_prefetch(ahead.filter);
            ahead.object->PrefetchForWalk();
        }
        if (i + kFetchPointedAhead < count) {
            const Drawable& ahead = drawables_[i + kFetchPointedAhead];
            __builtin_prefetch(ahead.renderer->materials.data());
        }
        Drawable& d = drawables_[i];
        const MeshRenderer& r = *d.renderer;
        const SceneObject& o = *d.object;
        // By reference: a copy of the pointer would count a reference up and down per object.
        if (r.materials.empty() || !r.materials.front()) continue;
        const MaterialPtr& material = r.materials.front();
        const MeshFilter* filter = d.filter;
        if (!filter->DrawnMesh()) continue;
        const MeshPtr& mesh = Drawn(filter->DrawnMesh(), filter->SharedMesh());
        if (mesh->indices.size() < 3) continue;
        const WorldPose& pose = o.GetWorldPose();
        const Vec3 scale = pose.scale;
        // The largest axis scales the radius, so the sphere still covers the object when the scale
        // is uneven: scale (1, 3, 2) turns radius 2 into 6.
        const float grow = MaxAbs(scale);
        if (grow < 1e-6f) continue;
        const Vec3 position = pose.position;
        const Quat rotation = pose.rotation;
        const Bounds& b = BoundsOf(mesh, d);
        // Scale, then rotation, then position, the same order as in Placement::Of, so the sphere
        // sits where the mesh is drawn.
        auto placed = [&](const Sphere& s) { return position + rotation * Scale(s.centre, scale); };
        const Vec3 centre = placed(b.whole);
        if (!seen(centre, b.whole.radius * grow)) {
            ++stats_.culled;
            continue;
        }
        // An odd number of negative axes turns the triangles' winding round: (-1, 1, 1) is
        // mirrored, (-1, -1, 1) is not. Mirrored objects therefore need a group of their own.
        const bool mirrored = scale.x * scale.y * scale.z < 0;
        Group& g = GroupOf(material, mesh, mirrored);
        // The group takes the depth of its farthest object, measured along the view direction and
        // never below 0.
        g.depth = std::max(g.depth, Dot(centre - view.position, forward));
        const Placement at = Placement::Of(position, rotation, scale);
        // Placements and ranges are filled in step: entry i of one belongs to entry i of the
        // other.
        if (b.chunks.empty()) {
            g.placements.push_back(at);
            g.ranges.push_back({0, static_cast<uint32_t>(mesh->indices.size() / 3 * 3)});
        } else {
            // Pieces in view side by side make one range.
            bool open = false;
            // Of four pieces where only the third is out of view, the first two become one range
            // and the fourth another, each with its own entry for the same placement.
            for (const Chunk& c : b.chunks) {
                if (!seen(placed(c.bounds), c.bounds.radius * grow)) {
                    open = false;
                    continue;
                }
                if (open) {
                    // Adding the count is enough, because chunks follow one another in the index
                    // array without gaps.
                    g.ranges.back().indexCount += c.indexCount;
                    continue;
                }
                g.placements.push_back(at);
                g.ranges.push_back({c.firstIndex, c.indexCount});
                open = true;
            }
        }
        ++stats_.instances;
    }

    placements_.clear();
    opaque_.clear();
    transparent_.clear();
    order_.clear();
    for (size_t i = 0; i < used_; ++i) order_.push_back(i);
    // Material by material, so a material's settings are given once.
    std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        const size_t ra = groups_[a].materialRank, rb = groups_[b].materialRank;
        return ra != rb ? ra < rb : a < b;
    });
    for (size_t i : order_) {
        const Group& g = groups_[i];
        // The material's main colour alone decides the list: any alpha below 1 makes it
        // transparent.
        Emit(g, g.material->color.a < 1.0f ? transparent_ : opaque_);
    }
    // Equal depths keep their order (a stable sort would take a buffer every frame).
    std::sort(transparent_.begin(), transparent_.end(), [](const MeshBatch& a, const MeshBatch& b) {
        // Farther batches come first, so nearer ones blend over them. Each batch starts at a
        // different placement, which settles equal depths.
        return a.depth != b.depth ? a.depth > b.depth : a.firstPlacement < b.firstPlacement;
    });

    if (++framesSincePrune_ >= kPruneEveryFrames) {
        framesSincePrune_ = 0;
        std::erase_if(bounds_, [](const auto& entry) { return entry.second.mesh.expired(); });
        for (Drawable& d : drawables_) d.measured = nullptr;  // their entries may be gone
        std::erase_if(copies_, [](const auto& entry) {
            return entry.second.copy.expired() || entry.second.source.expired();
        });
    }
}

void SceneBatches::Emit(const Group& group, std::vector<MeshBatch>& into) {
    // Placements drawing the same range go in one batch; a big mesh's pieces each in their own.
    for (size_t i = 0; i < group.placements.size(); ++i) {
        const Range r = group.ranges[i];
        if (r.indexCount == 0) continue;
        MeshBatch* last = into.empty() ? nullptr : &into.back();
        // A batch can grow only while its stretch ends where the shared array ends. Three objects
        // with the same 36-index range thus make one batch of 3 placements and add 36 triangles to
        // the statistics.
        if (!(last && last->mesh == group.mesh && last->material == group.material &&
              last->mirrored == group.mirrored && last->firstIndex == r.firstIndex &&
              last->indexCount == r.indexCount &&
              last->firstPlacement + last->placements == placements_.size())) {
            MeshBatch b;
            b.material = group.material;
            b.mesh = group.mesh;
            b.mirrored = group.mirrored;
            b.firstIndex = r.firstIndex;
            b.indexCount = r.indexCount;
            // Taken before this placement is appended, so it is the index the placement is about
            // to get.
            b.firstPlacement = placements_.size();
            b.depth = group.depth;
            into.push_back(std::move(b));
            last = &into.back();
        }
        placements_.push_back(group.placements[i]);
        ++last->placements;
        stats_.triangles += r.indexCount / 3;
    }
}

}  // namespace fc
