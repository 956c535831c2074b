// The GL half of the UI's models (ui_model.h): draws a mesh item (ui_mesh_item.h) in the
// UI's pass, lit like the scene, with depth for the model itself only. The depth buffer is
// cleared before each model, so a model never hides behind the scene or another model, and
// the UI's own quads (drawn without depth) stay in drawing order with it.
//
// A mesh is sent to the GPU once, as triangles of position and normal, and kept while the
// mesh lives; its own program is built at the first draw. Made and destroyed with the GL
// context current (the renderer's world goes before the context).
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/render/gl_program.h"
#include "platform/render/ui_mesh_item.h"

namespace fc {

class GlDevice;

class GlUiMeshes {
public:
    GlUiMeshes() = default;
    ~GlUiMeshes();
    GlUiMeshes(const GlUiMeshes&) = delete;
    GlUiMeshes& operator=(const GlUiMeshes&) = delete;

    // Draws `item` onto the game's area of `device`, the light coming along `light` (towards
    // the light, canvas space). Leaves its program and buffer bound, depth and culling off.
    void Draw(const UiMeshItem& item, Vec3 light, GlDevice& device);
    // Lets go of the buffers of meshes gone.
    void Prune();

private:
    struct Uploaded {
        std::weak_ptr<Mesh> mesh;  // tells a reused address from the mesh sent
        GLuint buffer = 0;
        size_t vertices = 0;
    };
    const Uploaded* Upload(const MeshPtr& mesh);

    GlProgram program_;
    bool built_ = false, broken_ = false;
    std::unordered_map<const Mesh*, Uploaded> uploaded_;
};

}  // namespace fc
