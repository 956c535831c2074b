/*
 * Draws one frame of a world: the kept UI picture when it needs redoing, then the clear, the
 * scene's batches, the particles and the UI on top. Render() runs these in a fixed order, and the
 * stages pass GL state on to each other, such as depth writes being on again after the transparent
 * parts. PrepareUi() fills the UI list, its textures and the layer's plan early in the frame;
 * DrawUi() reads the same members at the end, so they must not change in between. Pruning comes
 * last, when the frame has finished with its meshes and textures.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

#include "platform/core/world.h"
#include "platform/render/gl_device.h"
#include "platform/render/renderers.h"

namespace fc {
namespace {

// Counted in frames drawn, not in time: at 60 frames a second these are ten seconds and one
// second.
constexpr int kPruneEveryFrames = 600;
constexpr int kPruneMeshesEveryFrames = 60;

// The offset is into the buffer bound to GL_ARRAY_BUFFER at this moment, and the slot remembers
// that buffer. The right one must be bound before the call, and binding another later does not
// move the slot.
void Attribute(GLuint slot, int components, GLenum type, bool normalised, size_t stride,
               size_t offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, components, type, normalised ? GL_TRUE : GL_FALSE,
                          static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
}

// Slots from `count` up are switched off, since a slot left on still points into whatever buffer
// an earlier draw gave it.
void UseAttributes(int count) {
    for (int i = 0; i < 3; ++i) {
        if (i < count)
            glEnableVertexAttribArray(static_cast<GLuint>(i));
        else
            glDisableVertexAttribArray(static_cast<GLuint>(i));
    }
}

// The fog's range for the shaders; without fog, a range nothing reaches.
void SetFog(const GlProgram& p, const RenderSettings* fog) {
    // An end at or before the start counts as no fog, so the shaders get a range of some width in
    // either case.
    const bool on = fog && fog->fog && fog->fogEnd > fog->fogStart;
    glUniform2f(p.Uniform("uFogRange"), on ? fog->fogStart : 1e8f, on ? fog->fogEnd : 2e8f);
    const Color c = fog ? fog->fogColor : Color::Black();
    glUniform3f(p.Uniform("uFogColor"), c.r, c.g, c.b);
}

}  // namespace

void GlRenderer::Render() {
    if (!device_) return;
    const auto start = std::chrono::steady_clock::now();
    device_->ResetCounts();
    stats_ = {};
    // Comes before the viewport, clear colour and clears below, because it may draw the UI's layer
    // and they set up the frame afresh after it.
    PrepareUi();
    const Vec2 pixels{static_cast<float>(device_->Width()), static_cast<float>(device_->Height())};
    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    if (device_->HasBars()) {
        // The bars round the game's area are black; the game draws only inside it.
        glDisable(GL_SCISSOR_TEST);
        // glClear is held in by the scissor box but not by the viewport. So the scissor test is
        // off while the whole framebuffer goes black, and on again for the area's own clear and
        // the game's drawing.
        glViewport(0, 0, device_->FramebufferWidth(), device_->FramebufferHeight());
        glClearColor(0, 0, 0, 1);
        device_->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(device_->AreaX(), device_->AreaY(), device_->Width(), device_->Height());
    }
    glViewport(device_->AreaX(), device_->AreaY(), device_->Width(), device_->Height());

    // Without a camera the area is cleared to black and only the UI is drawn.
    const std::optional<CameraView> view = MainCameraView(world_, pixels);
    const Color bg = view ? view->background : Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    device_->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Drawn again without a tick between (the window uncovered while the game is paused), the
    // particles stay where they are.
    if (world_.Time().frameCount != particlesFrame_) {
        particlesFrame_ = world_.Time().frameCount;
        particles_.Update(world_, world_.Time().deltaTime);
    }
    if (view) {
        DrawScene(*view);
        DrawParticles(*view);
    }
    DrawUi();

    // The next frame's PrepareUi() runs before the scissor box is set again, so the test must not
    // stay on.
    glDisable(GL_SCISSOR_TEST);

    if (++framesSincePrune_ >= kPruneEveryFrames) {
        framesSincePrune_ = 0;
        device_->Textures().Prune();
        uiMeshes_.Prune();
    }
    // A finished level's meshes leave the device soon after their objects.
    if (++framesSinceMeshPrune_ >= kPruneMeshesEveryFrames) {
        framesSinceMeshPrune_ = 0;
        device_->Meshes().Prune();
    }
    stats_.drawCalls = device_->DrawCalls();
    stats_.driverMilliseconds = device_->DriverMilliseconds();
    // Measured over the whole call, so the driver's time above is contained in it, not added to
    // it.
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void GlRenderer::DrawScene(const CameraView& view) {
    scene_.Collect(world_, view);
    const SceneStats& s = scene_.Stats();
    stats_.instances = s.instances;
    stats_.culled = s.culled;
    stats_.triangles = s.triangles;
    // Batches, not draws: one batch takes several draws when it has more placements than its mesh
    // has copies.
    stats_.meshBatches = static_cast<int>(scene_.Opaque().size() + scene_.Transparent().size());
    if (scene_.Opaque().empty() && scene_.Transparent().empty()) return;

    const GlProgram& p = device_->Lit();
    glUseProgram(p.id());
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
    glUniform3f(p.Uniform("uEye"), view.position.x, view.position.y, view.position.z);
    const Vec3 light = Normalized(kLightDirection);
    glUniform3f(p.Uniform("uLightDirection"), light.x, light.y, light.z);
    glUniform1i(p.Uniform("uTexture"), 0);
    SetFog(p, world_.Find<RenderSettings>());
    // Looked up once here rather than for each batch, as Uniform() searches by name.
    const GLint color = p.Uniform("uColor"), emission = p.Uniform("uEmission"),
                scale = p.Uniform("uTextureScale"), offset = p.Uniform("uTextureOffset"),
                placements = p.Uniform("uPlacements");
    UseAttributes(3);

    glEnable(GL_DEPTH_TEST);
    // With LEQUAL, a surface at exactly the depth of one drawn earlier is still drawn over it.
    glDepthFunc(GL_LEQUAL);
    // The meshes wind clockwise as seen from outside; a mirroring scale turns that over.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    // What the last batch set, so that batches sharing a material, mesh or facing skip those
    // calls. The starting values match no real batch, -1 being neither false nor true, so the
    // first one sets everything.
    const Material* lastMaterial = nullptr;
    const GlMesh* lastMesh = nullptr;
    int frontFace = -1;
    GlMeshes& meshes = device_->Meshes();
    auto draw = [&](const MeshBatch& b) {
        // Copies place several objects in one draw, but only of the whole mesh.
        const bool whole = b.firstIndex == 0 && b.indexCount == b.mesh->indices.size() / 3 * 3;
        // A batch of 20 placements asks for kMaxCopies, 8. A batch of part of a mesh asks for one
        // copy, since the copies lie whole mesh after whole mesh and a part's indices would not
        // follow each other.
        const size_t wanted = whole ? std::min<size_t>(b.placements, GlMeshes::kMaxCopies) : 1;
        // An upload in here binds the buffers of the mesh it returns. If that is lastMesh, they
        // are the buffers its slots already use; if not, the block for a new mesh binds and points
        // everything again.
        const GlMesh* mesh = meshes.Of(b.mesh, static_cast<int>(wanted));
        if (!mesh) return;
        // The mesh may hold fewer copies than asked for, when more corners would not fit, or more,
        // from an earlier batch; the draws go by what it holds.
        const size_t perDraw = whole ? static_cast<size_t>(mesh->copies) : 1;
        if (b.material.get() != lastMaterial) {
            lastMaterial = b.material.get();
            const Material& m = *b.material;
            glUniform4f(color, m.color.r, m.color.g, m.color.b, m.color.a);
            const Color e = m.GetColor(kEmissionColor, Color::Black());
            glUniform3f(emission, e.r, e.g, e.b);
            glUniform2f(scale, m.mainTextureScale.x, m.mainTextureScale.y);
            glUniform2f(offset, m.mainTextureOffset.x, m.mainTextureOffset.y);
            glBindTexture(GL_TEXTURE_2D, device_->Textures().Of(m.mainTexture));
        }
        if (mesh != lastMesh) {
            lastMesh = mesh;
            glBindBuffer(GL_ARRAY_BUFFER, mesh->vertices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indices);
            Attribute(0, 4, GL_FLOAT, false, sizeof(GlMeshVertex),
                      offsetof(GlMeshVertex, position));
            Attribute(1, 3, GL_FLOAT, false, sizeof(GlMeshVertex), offsetof(GlMeshVertex, normal));
            Attribute(2, 2, GL_FLOAT, false, sizeof(GlMeshVertex), offsetof(GlMeshVertex, uv));
        }
        if (frontFace != b.mirrored) {
            frontFace = b.mirrored;
            glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        }
        // As many objects a draw as the mesh has copies; a big mesh's piece is one range.
        const Placement* at = scene_.Placements().data() + b.firstPlacement;
        // A whole mesh of 36 indices with 8 copies and 20 placements takes three draws: 8, 8 and 4
        // objects, or 288, 288 and 144 indices. A draw of one object uses the batch's own range,
        // which also serves parts of a mesh.
        for (size_t done = 0; done < b.placements;) {
            const size_t n = std::min(b.placements - done, perDraw);
            // Each placement is three rows of four floats, sent as consecutive vectors: 8 objects
            // fill 24. Copy k, tagged in the position's w, takes the k-th placement of this draw,
            // so `done` moves the start on for the next.
            glUniform4fv(placements, static_cast<GLsizei>(n * 3), &at[done].rows[0].x);
            const size_t count = n > 1 ? n * mesh->copyIndices : b.indexCount;
            device_->DrawIndexed(mesh->indexType, mesh->indexSize, n > 1 ? 0 : b.firstIndex, count);
            done += n;
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const MeshBatch& b : scene_.Opaque()) draw(b);
    if (!scene_.Transparent().empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent batches are tested against the opaque depths but write none, so one does not
        // cut out another behind it that is drawn later. They must follow all opaque batches for
        // that test to work.
        glDepthMask(GL_FALSE);
        for (const MeshBatch& b : scene_.Transparent()) draw(b);
        glDepthMask(GL_TRUE);
    }
    // The particles and the UI set no culling of their own, so it must not be left on for them.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GlRenderer::DrawParticles(const CameraView& view) {
    particleVertices_.clear();
    particles_.AppendQuads(view, particleVertices_);
    // Set before the early return, so the count is right even when no quad came out for this view.
    stats_.particles = particles_.LiveCount();
    if (particleVertices_.empty()) return;
    const GlProgram& p = device_->Particles();
    glUseProgram(p.id());
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
    glUniform3f(p.Uniform("uEye"), view.position.x, view.position.y, view.position.z);
    SetFog(p, world_.Find<RenderSettings>());
    // Upload() leaves the stream's buffer bound, which the Attribute() calls below depend on.
    device_->Upload(GlDevice::kParticleStream, particleVertices_.data(),
                    particleVertices_.size() * sizeof(ColorVertex));
    UseAttributes(3);
    Attribute(0, 3, GL_FLOAT, false, sizeof(ColorVertex), offsetof(ColorVertex, position));
    Attribute(1, 4, GL_FLOAT, false, sizeof(ColorVertex), offsetof(ColorVertex, color));
    Attribute(2, 2, GL_FLOAT, false, sizeof(ColorVertex), offsetof(ColorVertex, corner));
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by the scene but don't hide each other; writes are turned on again
    // after the draw.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    device_->Draw(GL_TRIANGLES, 0, particleVertices_.size());
    glDepthMask(GL_TRUE);
}

// Sets all the state a UI draw needs, apart from its texture. The vertex buffer must be bound
// already, as the slots are pointed into it here. Clearing boundUiTexture_ makes the next
// BindUiTexture() set the texture and its uniform anew, whatever was bound before.
void GlRenderer::UseUiProgram() {
    const GlProgram& p = device_->Ui();
    glUseProgram(p.id());
    glUniform2f(p.Uniform("uViewport"), static_cast<float>(device_->Width()),
                static_cast<float>(device_->Height()));
    glUniform1i(p.Uniform("uTexture"), 0);
    UseAttributes(3);
    Attribute(0, 2, GL_FLOAT, false, sizeof(UiVertex), offsetof(UiVertex, position));
    Attribute(1, 2, GL_FLOAT, false, sizeof(UiVertex), offsetof(UiVertex, uv));
    Attribute(2, 4, GL_FLOAT, false, sizeof(UiVertex), offsetof(UiVertex, color));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    boundUiTexture_ = 0;
}

// The texture and uCoverageOnly change together: 1 for the font's texture, 0 for others. Code that
// binds a texture without this call must reset boundUiTexture_, or the early return would trust a
// stale value.
void GlRenderer::BindUiTexture(GLuint texture) {
    if (texture == boundUiTexture_) return;
    boundUiTexture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1f(device_->Ui().Uniform("uCoverageOnly"),
                texture == device_->FontTexture() ? 1.0f : 0.0f);
}

// Draws elements[which…] from `buffer`, whose vertices from `streamFirst` are theirs one after
// another: one draw per run of one texture, a model in its place.
void GlRenderer::DrawUiRuns(const std::vector<size_t>& which, size_t streamFirst, GLuint buffer) {
    const std::vector<UiElement>& elements = ui_.Elements();
    size_t at = streamFirst, runFirst = streamFirst;
    GLuint runTexture = 0;
    // Draws the vertices from runFirst up to `at` and starts the next run there. An empty run
    // draws nothing, so it can be called at any change, even before the first element.
    auto flush = [&] {
        if (at > runFirst) {
            BindUiTexture(runTexture);
            device_->Draw(GL_TRIANGLES, runFirst, at - runFirst);
        }
        runFirst = at;
    };
    for (size_t i : which) {
        const UiElement& e = elements[i];
        const UiDraw& d = ui_.Draws()[e.draw];
        if (d.mesh >= 0) {
            // What was gathered so far lies under the model, so it is drawn first. The model's
            // draw may leave other buffers, slots and programs in use; the buffer is bound again
            // before UseUiProgram() because the slots take whichever is bound.
            flush();
            uiMeshes_.Draw(ui_.MeshItems()[static_cast<size_t>(d.mesh)], kLightDirection, *device_);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            UseUiProgram();
            continue;
        }
        // Neighbours with one texture share a draw. From streamFirst 6, elements of 6 and 12
        // vertices in texture A and then 6 in B give two draws: 18 vertices from 6, then 6 from
        // 24. Elements are not sorted by texture, as their order decides what covers what.
        if (drawTextures_[e.draw] != runTexture) {
            flush();
            runTexture = drawTextures_[e.draw];
        }
        at += e.count;
    }
    flush();
}

// Appends in the order of `which`. DrawUiRuns() finds vertices by adding up counts, so it must be
// given the same list and the position where this one began.
void GlRenderer::GatherUi(const std::vector<size_t>& which) {
    const std::vector<UiElement>& elements = ui_.Elements();
    for (size_t i : which) {
        const UiElement& e = elements[i];
        streamVertices_.insert(streamVertices_.end(), e.vertices, e.vertices + e.count);
    }
}

GlRenderer::PixelBox GlRenderer::LayerBox() const {
    // What the layer covers, in whole pixels of the area: its kept part, and where it is laid.
    const float w = static_cast<float>(device_->Width()), h = static_cast<float>(device_->Height());
    const UiLayerPlan::Box& c = plan_.Covered();
    // Rounded outwards, so pixels covered in part are inside, then held to the area. In an area
    // 1280 wide, 10.4 to 20.2 becomes 10 to 21, and a left edge of -3.5 becomes 0. PrepareUi()
    // copies this box out and DrawUi() lays it at the same place.
    return {std::clamp(std::floor(c.x0), 0.0f, w), std::clamp(std::floor(c.y0), 0.0f, h),
            std::clamp(std::ceil(c.x1), 0.0f, w), std::clamp(std::ceil(c.y1), 0.0f, h)};
}

void GlRenderer::PrepareUi() {
    ui_.Build(world_, device_->Font());
    stats_.uiDraws = static_cast<int>(ui_.Draws().size());
    // Set before the first return, so a frame without UI does not keep the last one's answer.
    uiLayered_ = false;
    if (ui_.Elements().empty()) return;
    // One entry per draw, in the same order, so an element's `draw` indexes both lists. Models get
    // 0, as they are drawn without this texture.
    drawTextures_.clear();
    for (const UiDraw& d : ui_.Draws())
        drawTextures_.push_back(d.mesh >= 0 ? 0
                                : d.sprite  ? device_->Textures().Of(d.image)
                                            : device_->FontTexture());
    if (layer_.Resize(device_->Width(), device_->Height())) plan_.Invalidate();
    uiLayered_ = layer_.Usable();
    if (!uiLayered_) return;
    plan_.Plan(ui_, drawTextures_);
    // With no redraw due, the layer keeps its earlier picture; uiLayered_ stays true and DrawUi()
    // lays that picture again.
    if (!plan_.Redraw() || plan_.Layer().empty()) return;
    // Drawn before the scene: copying the picture out waits until the driver has drawn
    // everything sent before it, and so far that is only the picture itself.
    const PixelBox b = LayerBox();
    // The same storage serves DrawUi() later in the frame; by then these vertices are in the
    // device's buffer.
    streamVertices_.clear();
    GatherUi(plan_.Layer());
    const GLuint layerBuffer = device_->Upload(GlDevice::kUiLayerStream, streamVertices_.data(),
                                               streamVertices_.size() * sizeof(UiVertex));
    layer_.Begin(*device_);
    UseUiProgram();
    DrawUiRuns(plan_.Layer(), 0, layerBuffer);
    layer_.End(*device_, static_cast<int>(b.x0), static_cast<int>(b.y0), static_cast<int>(b.x1),
               static_cast<int>(b.y1));
    glDisable(GL_BLEND);
}

void GlRenderer::DrawUi() {
    const std::vector<UiElement>& elements = ui_.Elements();
    if (elements.empty()) return;
    if (!uiLayered_) {
        // Everything in order, straight from the list: its elements' vertices follow each other.
        const std::vector<UiVertex>& vertices = ui_.Vertices();
        const GLuint stream = device_->Upload(GlDevice::kUiStream, vertices.data(),
                                              vertices.size() * sizeof(UiVertex));
        UseUiProgram();
        // The plain list 0, 1, 2 and so on lets DrawUiRuns() serve both this path and the layered
        // one.
        allElements_.resize(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) allElements_[i] = i;
        DrawUiRuns(allElements_, 0, stream);
        glDisable(GL_BLEND);
        return;
    }

    // The layer's quad first, then what is drawn directly.
    const PixelBox b = LayerBox();
    streamVertices_.clear();
    const bool laid = !plan_.Layer().empty();
    if (laid) {
        // The kept part's texels start at its corner.
        const Color white{1, 1, 1, 1};
        const UiVertex bl{{b.x0, b.y0}, {0, 0}, white}, br{{b.x1, b.y0}, {1, 0}, white},
            tl{{b.x0, b.y1}, {0, 1}, white}, tr{{b.x1, b.y1}, {1, 1}, white};
        const UiVertex quad[6] = {bl, tl, tr, bl, tr, br};
        for (const UiVertex& v : quad) streamVertices_.push_back(v);
    }
    // The quad and the direct elements share one upload: the direct ones start at vertex 6 when
    // the layer is laid, and at 0 when it is not.
    const size_t directFirst = streamVertices_.size();
    GatherUi(plan_.Direct());
    const GLuint stream = device_->Upload(GlDevice::kUiStream, streamVertices_.data(),
                                          streamVertices_.size() * sizeof(UiVertex));
    UseUiProgram();
    if (laid) {
        // The layer holds its colours multiplied by their coverage already.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, layer_.Texture());
        glUniform1f(device_->Ui().Uniform("uCoverageOnly"), 0.0f);
        device_->Draw(GL_TRIANGLES, 0, directFirst);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The layer's texture was bound without BindUiTexture(), so the next run must bind its own
        // and set uCoverageOnly again.
        boundUiTexture_ = 0;
    }
    DrawUiRuns(plan_.Direct(), directFirst, stream);
    glDisable(GL_BLEND);
}

}  // namespace fc
