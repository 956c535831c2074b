#include "platform/render/gl_meshes.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/core/log.h"

namespace fc {
namespace {

// Copies are made only while all of them together stay this small.
constexpr size_t kCopiedCorners = 16384;
constexpr size_t kShortIndices = 65536;

// The mesh's distinct corners (equal to the bit) and its indices into them, triangle by
// triangle in the mesh's order; a triangle naming a corner the mesh lacks becomes an empty one.
void Weld(const Mesh& mesh, std::vector<Vertex>& corners, std::vector<uint32_t>& indices,
          std::vector<uint32_t>& sorted, std::vector<uint32_t>& welded) {
    const size_t n = mesh.vertices.size();
    sorted.resize(n);
    std::iota(sorted.begin(), sorted.end(), 0u);
    auto bytes = [&](uint32_t i) { return static_cast<const void*>(&mesh.vertices[i]); };
    std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
        const int c = std::memcmp(bytes(a), bytes(b), sizeof(Vertex));
        return c != 0 ? c < 0 : a < b;
    });
    welded.resize(n);
    corners.clear();
    for (size_t k = 0; k < n; ++k) {
        if (k == 0 || std::memcmp(bytes(sorted[k]), bytes(sorted[k - 1]), sizeof(Vertex)) != 0)
            corners.push_back(mesh.vertices[sorted[k]]);
        welded[sorted[k]] = static_cast<uint32_t>(corners.size() - 1);
    }
    indices.clear();
    const size_t count = mesh.indices.size() / 3 * 3;
    for (size_t t = 0; t < count; t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= n || b >= n || c >= n)
            indices.insert(indices.end(), {0, 0, 0});
        else
            indices.insert(indices.end(), {welded[a], welded[b], welded[c]});
    }
}

// Numbers the corners in the order the triangles first use them (those no triangle uses
// last), leaving the triangles and their order as they are. A software driver that shades the
// corners of a draw's index range, or keeps recently shaded corners by their number, then
// shades each corner about once rather than again each time it comes back.
void NumberByFirstUse(std::vector<Vertex>& corners, std::vector<uint32_t>& indices,
                      std::vector<uint32_t>& renumbered, std::vector<Vertex>& reordered) {
    if (corners.empty()) return;  // nothing to draw, and its empty triangles name no corner
    constexpr uint32_t kUnseen = ~uint32_t{0};
    renumbered.assign(corners.size(), kUnseen);
    reordered.clear();
    reordered.reserve(corners.size());
    for (uint32_t& i : indices) {
        if (renumbered[i] == kUnseen) {
            renumbered[i] = static_cast<uint32_t>(reordered.size());
            reordered.push_back(corners[i]);
        }
        i = renumbered[i];
    }
    for (size_t i = 0; i < corners.size(); ++i)
        if (renumbered[i] == kUnseen) reordered.push_back(corners[i]);
    corners.swap(reordered);
}

template <class Index>
void CopiedIndices(const std::vector<uint32_t>& indices, size_t corners, int copies,
                   std::vector<Index>& out) {
    out.clear();
    for (int k = 0; k < copies; ++k)
        for (uint32_t i : indices)
            out.push_back(static_cast<Index>(i + static_cast<size_t>(k) * corners));
}

}  // namespace

GlMeshes::~GlMeshes() {
    for (auto& [mesh, entry] : entries_) {
        glDeleteBuffers(1, &entry.gl.vertices);
        glDeleteBuffers(1, &entry.gl.indices);
    }
}

void GlMeshes::CornersOf(const Mesh& mesh, std::vector<Vertex>& corners,
                         std::vector<uint32_t>& indices) {
    std::vector<uint32_t> sorted, welded;
    std::vector<Vertex> reordered;
    Weld(mesh, corners, indices, sorted, welded);
    NumberByFirstUse(corners, indices, sorted, reordered);
}

int GlMeshes::CopiesFitting(size_t corners) {
    if (corners == 0) return kMaxCopies;
    const size_t fit = std::min(kShortIndices / corners, kCopiedCorners / corners);
    return static_cast<int>(std::clamp<size_t>(fit, 1, kMaxCopies));
}

const GlMesh* GlMeshes::Of(const MeshPtr& mesh, int copies) {
    if (!mesh) return nullptr;
    Entry& e = entries_[mesh.get()];
    const MeshStamp stamp = MeshStamp::Of(*mesh);
    const bool same = e.stamp == stamp && IsMesh(e.mesh, mesh);
    const int wanted = std::clamp(copies, 1, kMaxCopies);
    if (!same || (!e.empty && e.gl.copies < wanted && e.gl.copies < e.fitting)) {
        e.mesh = mesh;
        e.stamp = stamp;
        // A mesh uploaded again keeps the copies it had.
        Upload(*mesh, same ? std::max(wanted, e.gl.copies) : wanted, e);
    }
    return e.empty ? nullptr : &e.gl;
}

void GlMeshes::Upload(const Mesh& mesh, int copies, Entry& e) {
    // The working storage is shared by the uploads between two prunes (a level's new meshes),
    // and let go of at the prune: nothing reads it once the device has the buffers.
    std::vector<Vertex>& corners = scratch_.corners;
    std::vector<uint32_t>& indices = scratch_.indices;
    Weld(mesh, corners, indices, scratch_.sorted, scratch_.welded);
    NumberByFirstUse(corners, indices, scratch_.sorted, scratch_.reordered);
    ++uploads_;
    const bool first = e.gl.vertices == 0;
    if (first) {
        glGenBuffers(1, &e.gl.vertices);
        glGenBuffers(1, &e.gl.indices);
    }
    e.empty = corners.empty() || indices.empty();
    if (e.empty) return;
    // A mesh drawn more than once gets all the copies that fit at once, so a batch that grows
    // does not upload it again and again.
    e.fitting = CopiesFitting(corners.size());
    copies = copies > 1 ? e.fitting : 1;
    const bool wide = corners.size() * static_cast<size_t>(copies) > kShortIndices;
    if (wide && !wideIndices_) {
        log::Error(Cat("mesh ", mesh.name(), " has ", corners.size(),
                       " corners, more than this device can index; it is not drawn"));
        e.empty = true;
        return;
    }
    std::vector<GlMeshVertex>& gpu = scratch_.gpu;
    gpu.clear();
    for (int k = 0; k < copies; ++k)
        for (const Vertex& v : corners)
            gpu.push_back({{v.position.x, v.position.y, v.position.z, static_cast<float>(k)},
                           {v.normal.x, v.normal.y, v.normal.z},
                           {v.uv.x, v.uv.y}});
    glBindBuffer(GL_ARRAY_BUFFER, e.gl.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.size() * sizeof(GlMeshVertex)),
                 gpu.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gl.indices);
    if (wide) {
        std::vector<uint32_t>& out = scratch_.wide;
        CopiedIndices(indices, corners.size(), copies, out);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(out.size() * 4), out.data(),
                     GL_STATIC_DRAW);
    } else {
        std::vector<uint16_t>& out = scratch_.shorts;
        CopiedIndices(indices, corners.size(), copies, out);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(out.size() * 2), out.data(),
                     GL_STATIC_DRAW);
    }
    e.gl.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    e.gl.indexSize = wide ? 4 : 2;
    e.gl.copyIndices = static_cast<uint32_t>(indices.size());
    e.gl.copies = copies;
}

void GlMeshes::Prune() {
    if (scratch_.gpu.capacity() > 0 || scratch_.corners.capacity() > 0) scratch_ = Scratch();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            glDeleteBuffers(1, &it->second.gl.vertices);
            glDeleteBuffers(1, &it->second.gl.indices);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fc
