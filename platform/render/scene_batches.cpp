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

const SceneBatches::Bounds& SceneBatches::BoundsOf(const std::shared_ptr<Mesh>& mesh) {
    Bounds& b = bounds_[mesh.get()];
    if (b.mesh.lock() == mesh) return b;
    b.mesh = mesh;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vertex& v : mesh->vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
              std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
              std::max(hi.z, v.position.z)};
    }
    b.centre = mesh->vertices.empty() ? Vec3{} : (lo + hi) * 0.5f;
    b.radius = 0;
    for (const Vertex& v : mesh->vertices)
        b.radius = std::max(b.radius, Distance(v.position, b.centre));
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

    for (MeshRenderer* r : world.FindAll<MeshRenderer>()) {
        SceneObject& o = r->object();
        if (!r->enabled() || o.IsPendingRemoval()) continue;
        const MaterialPtr& material = r->materials.empty() ? nullptr : r->materials.front();
        const MeshFilter* filter = o.Get<MeshFilter>();
        if (!material || !filter || !filter->enabled()) continue;
        const MeshPtr& mesh = filter->DrawnMesh();
        if (!mesh || mesh->indices.size() < 3) continue;
        const Vec3 scale = o.LossyScale();
        if (MaxAbs(scale) < 1e-6f) continue;
        const Vec3 position = o.WorldPosition();
        const Quat rotation = o.WorldRotation();
        const Bounds& b = BoundsOf(mesh);
        const Vec3 centre = position + rotation * Scale(b.centre, scale);
        if (!view.SphereVisible(centre, b.radius * MaxAbs(scale))) {
            ++stats_.culled;
            continue;
        }
        auto [it, fresh] = groupOf_.try_emplace(material.get(), used);
        if (fresh) {
            if (used == groups_.size()) groups_.emplace_back();
            groups_[used++].material = material;
        }
        groups_[it->second].instances.push_back(
            {mesh.get(), position, rotation, scale, Dot(centre - view.position, forward)});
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
    batch.instances = static_cast<int>(group.instances.size());
    for (const Instance& inst : group.instances) {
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
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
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
