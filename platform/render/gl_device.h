// What lives as long as the GL context rather than a world: the three programs, the font and
// its texture, the texture cache, the meshes kept on the device, the streaming vertex buffers, the
// viewport, and the count of draw calls. Made and destroyed with the context current; the front end
// owns it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_meshes.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_program_cache.h"
#include "platform/render/gl_textures.h"

namespace fc {

class GlDevice {
public:
    // What is still sent every frame: meshes stay on the device (GlMeshes).
    enum Stream { kParticleStream, kUiStream, kUiLayerStream, kStreamCount };

    // Null, with the reason in `error`, when a shader does not build. With a program cache,
    // the programs kept there are loaded rather than compiled.
    static std::unique_ptr<GlDevice> Create(FontAtlas font, std::string* error,
                                            const GlProgramCache* programs = nullptr);
    // The same, with the programs built and the font's texture sent when first asked for or
    // at Ready(), whichever comes first: a window whose first frame draws nothing shows it
    // without waiting for them.
    static std::unique_ptr<GlDevice> CreateForLater(FontAtlas font, GlProgramCache programs);
    // Builds the programs and sends the font's texture, when not done yet. False, with the
    // reason in `error`, when a shader does not build; nothing is drawn with its program then.
    bool Ready(std::string* error = nullptr) const;
    // Where the programs are kept between runs (off when the device was made without one):
    // for the other programs drawn with this device.
    const GlProgramCache& ProgramCache() const { return programCache_; }
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // The area the game draws in, in pixels: the whole framebuffer, or (SetFramebuffer) a
    // part of a larger one whose rest is drawn black.
    void SetViewport(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The whole framebuffer and where the game's area sits in it (x from the left, y from the
    // bottom). Without a call, the framebuffer is the game's area.
    void SetFramebuffer(int width, int height, int areaX, int areaY);
    int FramebufferWidth() const { return std::max(fbWidth_, width_); }
    int FramebufferHeight() const { return std::max(fbHeight_, height_); }
    int AreaX() const { return areaX_; }
    int AreaY() const { return areaY_; }
    bool HasBars() const { return FramebufferWidth() > width_ || FramebufferHeight() > height_; }

    const FontAtlas& Font() const { return font_; }
    GLuint FontTexture() const {
        Ready();
        return fontTexture_;
    }
    GlTextures& Textures() { return textures_; }
    GlMeshes& Meshes() { return *meshes_; }
    const GlProgram& Lit() const {
        Ready();
        return lit_;
    }
    const GlProgram& Particles() const {
        Ready();
        return particles_;
    }
    const GlProgram& Ui() const {
        Ready();
        return ui_;
    }

    // Uploads a frame's vertices into one stream's buffer and leaves it bound; gives that buffer.
    GLuint Upload(Stream stream, const void* data, size_t bytes);
    // glClear, timed with the driver's work: the first call of a frame is where a window
    // system's driver asks the window's size again (a round trip to its server).
    void Clear(GLbitfield mask);
    // Copies the bound framebuffer's `width` x `height` pixels from (x, y) into `texture`'s
    // corner, timed with the driver's work (a software driver first finishes what it was
    // drawing there).
    void CopyToTexture(GLuint texture, int x, int y, int width, int height);
    // glDrawArrays, counted.
    void Draw(GLenum mode, size_t first, size_t count);
    // glDrawElements of triangles from the bound index buffer, counted with the draws.
    void DrawIndexed(GLenum indexType, size_t indexSize, size_t first, size_t count);
    int DrawCalls() const { return drawCalls_; }
    // Time spent inside the uploads and draws: a software driver shades vertices there, on
    // this thread, so it is the driver's work rather than the game's.
    double DriverMilliseconds() const { return driverMs_; }
    void ResetCounts() {
        drawCalls_ = 0;
        driverMs_ = 0;
    }

    // The whole framebuffer now, RGBA, rows top first, fully opaque.
    std::vector<uint8_t> ReadPixels() const;
    // Waits until the driver has done everything submitted so far.
    void Finish() const;

private:
    GlDevice() = default;

    enum class Built { NotYet, Ok, Failed };

    // The programs, the font's texture and what they are made from, until Ready() makes them.
    mutable Built built_ = Built::NotYet;
    mutable std::string failure_;
    GlProgramCache programCache_;
    mutable FontAtlas font_;
    mutable GLuint fontTexture_ = 0;
    mutable GlProgram lit_, particles_, ui_;
    GlTextures textures_;
    std::unique_ptr<GlMeshes> meshes_;
    // Each stream cycles through a few buffers, refilled in place: the driver may still be
    // reading the one used a frame or two ago, and a fresh store every frame costs an
    // allocation every frame.
    //
    // A buffer holds what a frame sends, with a little room for a few more glyphs; it grows
    // when a frame sends more, and is made small again once the stream has sent less than half
    // of it for a while (after a page that needed more has gone).
    static constexpr int kRing = 3;
    GLuint buffers_[kStreamCount][kRing] = {};
    size_t capacity_[kStreamCount][kRing] = {};
    int next_[kStreamCount] = {};
    size_t recentMost_[kStreamCount] = {};   // the most bytes sent in this stretch of uploads
    size_t settledMost_[kStreamCount] = {};  // the same over the last whole stretch
    bool settled_[kStreamCount] = {};        // a whole stretch has passed
    int uploadsInStretch_[kStreamCount] = {};
    int width_ = 1, height_ = 1;
    int fbWidth_ = 0, fbHeight_ = 0, areaX_ = 0, areaY_ = 0;
    int drawCalls_ = 0;
    double driverMs_ = 0;
};

}  // namespace fc
