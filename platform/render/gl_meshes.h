// The scene's meshes on the device: each mesh's vertices and indices uploaded once, on first
// use, and again only when the mesh changed (its version, or the length or storage of its
// arrays); the buffers of a mesh that is gone are let go by Prune().
//
// Identical corners of a mesh are sent once and shared by index, so the device shades each
// only once. A small mesh drawn many times is kept as several copies side by side, copy k's
// corners tagged k in the position's w: one draw then places up to kMaxCopies objects, each
// by its own row of the lit shader's placements (WebGL 1 has no instancing of its own).
//
// Indices are 16-bit; a mesh of more corners than that takes 32-bit ones where the device has
// them, and is left undrawn, with one log line, where it does not.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl_api.h"
#include "platform/render/material.h"

namespace fc {

struct GlMesh {
    GLuint vertices = 0, indices = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    size_t indexSize = 2;      // bytes of one index
    uint32_t copyIndices = 0;  // indices of one copy: those of the mesh, in its order
    int copies = 1;            // copies side by side, copy k's indices after copy k - 1's
};

// The layout of the buffers' corners: position and copy, normal, texture coordinate.
struct GlMeshVertex {
    float position[4];  // x, y, z, copy
    float normal[3];
    float uv[2];
};

class GlMeshes {
public:
    // Enough to keep a busy level well under 50 draws; more makes the software driver hold
    // bigger working buffers for the largest draw, for no draws saved that it would notice.
    static constexpr int kMaxCopies = 8;

    explicit GlMeshes(bool wideIndices) : wideIndices_(wideIndices) {}
    ~GlMeshes();
    GlMeshes(const GlMeshes&) = delete;
    GlMeshes& operator=(const GlMeshes&) = delete;

    // The mesh on the device, holding at least `copies` copies where the index range allows
    // (fewer then; never more than kMaxCopies). Null when there is nothing to draw.
    const GlMesh* Of(const MeshPtr& mesh, int copies);
    // Lets go of the buffers of meshes that are gone.
    void Prune();
    int Count() const { return static_cast<int>(entries_.size()); }
    // Uploads made so far: once a mesh, and once again per change.
    int Uploads() const { return uploads_; }

    // The most copies of a mesh of `corners` distinct corners one set of buffers holds.
    static int CopiesFitting(size_t corners);
    // What a mesh is sent as: its distinct corners (equal to the bit), numbered in the order
    // its triangles first use them (those none uses last), and its triangles, in its order, as
    // indices into them; a triangle naming a corner the mesh lacks becomes an empty one.
    static void CornersOf(const Mesh& mesh, std::vector<Vertex>& corners,
                          std::vector<uint32_t>& indices);

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        MeshStamp stamp;
        GlMesh gl;
        bool empty = true;  // nothing to draw (no corners, or too many for the device)
        int fitting = 1;    // the most copies its buffers can hold
    };
    void Upload(const Mesh& mesh, int copies, Entry& entry);

    struct Scratch {
        std::vector<Vertex> corners, reordered;
        std::vector<uint32_t> indices, sorted, welded, wide;
        std::vector<uint16_t> shorts;
        std::vector<GlMeshVertex> gpu;
    };
    bool wideIndices_;
    Scratch scratch_;
    int uploads_ = 0;
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace fc
