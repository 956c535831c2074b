// Materials and meshes as the scene sees them: shared, named, editable at run time. The
// renderer reads them; nothing here talks to a graphics API.
//
// A material is shared by everything that wears it, so repainting it repaints them all.
// A mesh read through a MeshFilter is the filter's own copy, named after its source with
// " Instance" appended; shapes are compared by those names.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace fc {

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top first
};

class Material {
public:
    explicit Material(std::string materialName, Color mainColor = Color::White())
        : color(mainColor), name_(std::move(materialName)) {}

    const std::string& name() const { return name_; }

    Color color;  // the main colour
    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureScale{1, 1};  // tiling
    Vec2 mainTextureOffset{0, 0};

    // Named colour properties beyond the main colour ("_EmissionColor" is the glow).
    void SetColor(const std::string& property, Color c);
    Color GetColor(const std::string& property, Color fallback = Color::Black()) const;
    bool HasColor(const std::string& property) const { return colors_.contains(property); }

    // Bumped on every change, so a renderer can cache what it uploads.
    uint64_t version() const { return version_; }
    void Touch() { ++version_; }

private:
    std::string name_;
    std::map<std::string, Color, std::less<>> colors_;
    uint64_t version_ = 1;
};

inline constexpr const char* kEmissionColor = "_EmissionColor";

using MaterialPtr = std::shared_ptr<Material>;

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh {
public:
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles

    // A copy named "<name> Instance".
    std::shared_ptr<Mesh> MakeInstance() const;

    // Bumped on every change, so a renderer can keep the mesh on the device until it changes.
    // Whoever edits `vertices` or `indices` of a mesh that may have been drawn calls Touch();
    // a change of either's length or storage is noticed without it.
    uint64_t version() const { return version_; }
    void Touch() { ++version_; }

private:
    std::string name_;
    uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// What a cache of a mesh compares to tell it is still the mesh it measured or uploaded: its
// version, and where its arrays lie and how long they are.
struct MeshStamp {
    uint64_t version = 0;
    const void* vertices = nullptr;
    const void* indices = nullptr;
    size_t vertexCount = 0, indexCount = 0;

    static MeshStamp Of(const Mesh& m) {
        return {m.version(), m.vertices.data(), m.indices.data(), m.vertices.size(),
                m.indices.size()};
    }
    bool operator==(const MeshStamp&) const = default;
};

// Whether a cache's weak pointer is to `mesh`, a live mesh, without taking a reference (a
// lock() counts one up and down, for every object every frame): the same owner.
inline bool IsMesh(const std::weak_ptr<Mesh>& kept, const MeshPtr& mesh) {
    return mesh && !kept.owner_before(mesh) && !mesh.owner_before(kept);
}

}  // namespace fc
