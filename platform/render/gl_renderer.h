// The world's renderer: stage 7 of each frame draws the scene from the main camera, then the
// particles, then the UI canvases on top (their models among them), through the GlDevice the front
// end attaches.
//
//   world.Get<GlRenderer>().Attach(&device);   // after the context and the device exist
//
// Until a device is attached (headless, tests) Render() does nothing. Drawing never changes
// the world: no mesh copies, no random draws, no component state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_ui_layer.h"
#include "platform/render/gl_ui_meshes.h"
#include "platform/render/particle_system.h"
#include "platform/render/scene_batches.h"
#include "platform/render/ui_draw_list.h"
#include "platform/render/ui_layer_plan.h"

namespace fc {

class GlDevice;
class World;

struct RenderStats {
    int drawCalls = 0;
    int meshBatches = 0;  // meshes in a material drawn
    int instances = 0;    // objects drawn
    int culled = 0;       // objects outside the view
    size_t triangles = 0;
    int particles = 0;
    int uiDraws = 0;
    double cpuMilliseconds = 0;     // building and submitting this frame, all told
    double driverMilliseconds = 0;  // of that, inside the driver's uploads and draws
};

class GlRenderer final : public FrameSystem {
public:
    // A light from above, a little from the front left.
    static constexpr Vec3 kLightDirection{-0.35f, 0.85f, -0.4f};

    explicit GlRenderer(World& world) : world_(world) {}

    void Attach(GlDevice* device) { device_ = device; }
    GlDevice* Device() const { return device_; }

    // Draws the world as it stands; also callable between frames to draw it again.
    void Render() override;
    const RenderStats& LastFrame() const { return stats_; }

private:
    void DrawScene(const CameraView& view);
    void DrawParticles(const CameraView& view);
    // Builds the UI's list and plan, and draws its kept picture again when that is due.
    void PrepareUi();
    // Lays the kept picture over the frame and draws the rest of the UI.
    void DrawUi();
    void UseUiProgram();
    void BindUiTexture(GLuint texture);
    void DrawUiRuns(const std::vector<size_t>& which, size_t streamFirst, GLuint buffer);
    // Appends elements[which…]'s vertices to streamVertices_.
    void GatherUi(const std::vector<size_t>& which);
    struct PixelBox {
        float x0, y0, x1, y1;
    };
    PixelBox LayerBox() const;

    World& world_;
    GlDevice* device_ = nullptr;
    SceneBatches scene_;
    ParticleSystem particles_;
    UiDrawList ui_;
    GlUiMeshes uiMeshes_;  // the UI's models
    // What of the UI stands still is drawn once into a picture and laid over the scene.
    UiLayerPlan plan_;
    GlUiLayer layer_;
    std::vector<uint32_t> drawTextures_;  // the texture of each of the UI's draws
    std::vector<size_t> allElements_;
    std::vector<UiVertex> streamVertices_;
    std::vector<ColorVertex> particleVertices_;
    RenderStats stats_;
    bool uiLayered_ = false;     // this frame's UI goes through the kept picture
    GLuint boundUiTexture_ = 0;  // the UI program's texture, 0 when not known
    int framesSincePrune_ = 0, framesSinceMeshPrune_ = 0;
    uint64_t particlesFrame_ = ~uint64_t{0};  // the world frame the particles last moved in
};

}  // namespace fc
