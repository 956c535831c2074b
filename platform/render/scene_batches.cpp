#include "platform/render/scene_batches.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/renderers.h"

namespace fc {
namespace {

constexpr int kPruneEveryFrames = 600;

float MaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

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
    if (lo.x > hi.x) return s;
    s.centre = (lo + hi) * 0.5f;
    for (size_t i = first; i < end; ++i)
        if (mesh.indices[i] < mesh.vertices.size())
            s.radius =
                std::max(s.radius, Distance(mesh.vertices[mesh.indices[i]].position, s.centre));
    return s;
}

const SceneBatches::Bounds& SceneBatches::BoundsOf(const std::shared_ptr<Mesh>& mesh) {
    Bounds& b = bounds_[mesh.get()];
    if (b.mesh.lock() == mesh) return b;
    b.mesh = mesh;
    const size_t indices = mesh->indices.size() - mesh->indices.size() % 3;
    b.whole = Measure(*mesh, 0, indices);
    b.chunks.clear();
    if (indices > 2 * kChunkTriangles * 3)
        for (size_t first = 0; first < indices; first += kChunkTriangles * 3) {
            const size_t count = std::min(kChunkTriangles * 3, indices - first);
            b.chunks.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(count),
                                Measure(*mesh, first, count)});
        }
    return b;
}

void SceneBatches::Collect(const World& world, const CameraView& view) {
    for (Group& g : groups_) {
        g.instances.clear();
        g.material.reset();
    }
    groupOf_.clear();
    size_t used = 0;
    stats_ = {};
    const Vec3 forward = view.rotation.Forward();
    // Past the fog's end everything is the fog's colour; on a background of that colour it
    // cannot be told from nothing.
    float fogEnd = 1e30f;
    if (const auto* fog = world.Find<RenderSettings>();
        fog && fog->fog && fog->fogEnd > fog->fogStart && fog->fogColor.r == view.background.r &&
        fog->fogColor.g == view.background.g && fog->fogColor.b == view.background.b)
        fogEnd = fog->fogEnd;
    auto seen = [&](Vec3 centre, float radius) {
        return view.SphereVisible(centre, radius) &&
               Distance(centre, view.position) - radius < fogEnd;
    };

    for (MeshRenderer* r : world.FindAll<MeshRenderer>()) {
        SceneObject& o = r->object();
        if (!r->enabled() || o.IsPendingRemoval()) continue;
        const MaterialPtr& material = r->materials.empty() ? nullptr : r->materials.front();
        const MeshFilter* filter = o.Get<MeshFilter>();
        if (!material || !filter || !filter->enabled()) continue;
        const MeshPtr& mesh = filter->DrawnMesh();
        if (!mesh || mesh->indices.size() < 3) continue;
        const Vec3 scale = o.LossyScale();
        const float grow = MaxAbs(scale);
        if (grow < 1e-6f) continue;
        const Vec3 position = o.WorldPosition();
        const Quat rotation = o.WorldRotation();
        const Bounds& b = BoundsOf(mesh);
        auto placed = [&](const Sphere& s) { return position + rotation * Scale(s.centre, scale); };
        const Vec3 centre = placed(b.whole);
        if (!seen(centre, b.whole.radius * grow)) {
            ++stats_.culled;
            continue;
        }
        auto [it, fresh] = groupOf_.try_emplace(material.get(), used);
        if (fresh) {
            if (used == groups_.size()) groups_.emplace_back();
            groups_[used++].material = material;
        }
        auto& instances = groups_[it->second].instances;
        const float depth = Dot(centre - view.position, forward);
        if (b.chunks.empty()) {
            instances.push_back({mesh.get(), 0, static_cast<uint32_t>(mesh->indices.size()),
                                 position, rotation, scale, depth});
        } else {
            for (const Chunk& c : b.chunks)
                if (seen(placed(c.bounds), c.bounds.radius * grow))
                    instances.push_back(
                        {mesh.get(), c.firstIndex, c.indexCount, position, rotation, scale, depth});
        }
        ++stats_.instances;
    }

    vertices_.clear();
    opaque_.clear();
    transparent_.clear();
    for (size_t i = 0; i < used; ++i) {
        const Group& g = groups_[i];
        Emit(g, g.material->color.a < 1.0f ? transparent_ : opaque_);
    }
    std::sort(transparent_.begin(), transparent_.end(),
              [](const MeshBatch& a, const MeshBatch& b) { return a.depth > b.depth; });
    stats_.triangles = vertices_.size() / 3;

    if (++framesSincePrune_ >= kPruneEveryFrames) {
        framesSincePrune_ = 0;
        std::erase_if(bounds_, [](const auto& entry) { return entry.second.mesh.expired(); });
    }
}

void SceneBatches::Emit(const Group& group, std::vector<MeshBatch>& into) {
    MeshBatch batch;
    batch.material = group.material;
    batch.first = vertices_.size();
    const Mesh* last = nullptr;
    Vec3 lastAt;
    for (const Instance& inst : group.instances) {
        // An object drawn in pieces counts once.
        if (inst.mesh != last || !(inst.position == lastAt)) ++batch.instances;
        last = inst.mesh;
        lastAt = inst.position;
        batch.depth = std::max(batch.depth, inst.depth);
        const Basis toWorld = Basis::From(inst.rotation, inst.scale);
        // Normals take the inverse scale; with an even scale that is the rotation alone.
        const bool even =
            inst.scale.x > 0 && inst.scale.x == inst.scale.y && inst.scale.y == inst.scale.z;
        const Basis normals = Basis::From(
            inst.rotation,
            even ? Vec3::One() : Vec3{1 / inst.scale.x, 1 / inst.scale.y, 1 / inst.scale.z});
        const bool mirrored = inst.scale.x * inst.scale.y * inst.scale.z < 0;
        const auto& src = inst.mesh->vertices;
        const auto& idx = inst.mesh->indices;
        const size_t end =
            std::min(idx.size(), static_cast<size_t>(inst.firstIndex) + inst.indexCount);
        for (size_t t = inst.firstIndex; t + 2 < end; t += 3) {
            const uint32_t tri[3] = {idx[t], idx[t + 1], idx[t + 2]};
            if (tri[0] >= src.size() || tri[1] >= src.size() || tri[2] >= src.size()) continue;
            for (int k = 0; k < 3; ++k) {
                // A mirroring scale turns the winding over; swap two corners to keep it.
                const Vertex& v = src[tri[mirrored && k > 0 ? 3 - k : k]];
                Vec3 n = normals * v.normal;
                if (!even) n = Normalized(n);
                vertices_.push_back({inst.position + toWorld * v.position, n, v.uv});
            }
        }
    }
    batch.count = vertices_.size() - batch.first;
    if (batch.count > 0) into.push_back(std::move(batch));
}

}  // namespace fc
