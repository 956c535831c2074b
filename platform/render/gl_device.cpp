/*
 * Owns the GL objects shared by the renderer's drawing and wraps the calls that use them.
 * CreateForLater makes the cheap parts and leaves programs and font texture to the first Ready
 * call, while Create asks for them at once. Vertex data goes through Upload, which picks a buffer
 * from the stream's ring, resizes it if needed and leaves it bound for the draw that follows.
 * Uploads, clears, copies and draws add their time to driverMs_. A GL context must be current from
 * creation to destruction.
 */
#include "platform/render/gl_device.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/gl_shaders.h"

namespace fc {

std::unique_ptr<GlDevice> GlDevice::Create(FontAtlas font, std::string* error,
                                           const GlProgramCache* programs) {
    std::unique_ptr<GlDevice> d =
        CreateForLater(std::move(font), programs ? *programs : GlProgramCache());
    if (!d->Ready(error)) return nullptr;
    return d;
}

// buffers_ is a two-dimensional array filled as one flat list of names. Indices of 32 bits are an
// extension in ES 2, so the mesh store is told whether they may be used; the string is tested for
// null because glGetString returns that on an error.
std::unique_ptr<GlDevice> GlDevice::CreateForLater(FontAtlas font, GlProgramCache programs) {
    std::unique_ptr<GlDevice> d(new GlDevice());
    d->programCache_ = std::move(programs);
    d->font_ = std::move(font);
    glGenBuffers(kStreamCount * kRing, &d->buffers_[0][0]);
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    d->meshes_ = std::make_unique<GlMeshes>(
        extensions && std::strstr(extensions, "GL_OES_element_index_uint") != nullptr);
    return d;
}

// The build is tried once and its outcome kept, so later calls are cheap and a failure is not
// retried. It is const so that drawing code can call it, and the first call still changes the
// device's state. The && chain stops at the first program that fails, so the reason kept is that
// program's.
bool GlDevice::Ready(std::string* error) const {
    if (built_ == Built::NotYet) {
        const GlProgramCache* cache = &programCache_;
        std::string why;
        const bool ok = lit_.Build(shaders::kLitVertex, shaders::kLitFragment,
                                   {"aPosition", "aNormal", "aUv"}, &why, cache) &&
                        particles_.Build(shaders::kParticleVertex, shaders::kParticleFragment,
                                         {"aPosition", "aColor", "aCorner"}, &why, cache) &&
                        ui_.Build(shaders::kUiVertex, shaders::kUiFragment,
                                  {"aPosition", "aUv", "aColor"}, &why, cache);
        if (ok) {
            fontTexture_ = GlTextures::UploadCoverage(font_);
            // The bitmap is on the GPU now; only the glyph table is needed here.
            font_.coverage.clear();
            // clear alone keeps the memory reserved; this asks for it to be given back.
            font_.coverage.shrink_to_fit();
            font_.coverageMips = {};
            built_ = Built::Ok;
        } else {
            failure_ = why;
            built_ = Built::Failed;
            // Asked for by a draw, with no one to tell: the log says it.
            if (!error) log::Error("the renderer's programs do not build: " + why);
        }
    }
    if (built_ == Built::Failed && error) *error = failure_;
    return built_ == Built::Ok;
}

// GL deletes names in whichever context is current, so the device has to go before its context
// does.
GlDevice::~GlDevice() {
    meshes_.reset();
    glDeleteBuffers(kStreamCount * kRing, &buffers_[0][0]);
    glDeleteTextures(1, &fontTexture_);
}

// Only stores the size. The floor of 1 keeps a window shrunk to nothing from giving zero sizes to
// later arithmetic.
void GlDevice::SetViewport(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void GlDevice::SetFramebuffer(int width, int height, int areaX, int areaY) {
    fbWidth_ = std::max(1, width);
    fbHeight_ = std::max(1, height);
    areaX_ = std::max(0, areaX);
    areaY_ = std::max(0, areaY);
}

namespace {

// Adds the time from its creation to the end of its scope, in milliseconds, to the total it refers
// to. That is the time the calling thread spends inside the calls, not the time the GPU takes to
// draw.
struct Stopwatch {
    double& total;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~Stopwatch() {
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
};

}  // namespace

namespace {

// Room for what a frame sent and a little more, in whole pages.
size_t SizedFor(size_t bytes) {
    // 10000 bytes become 11250 with the spare eighth, then three pages, 12288. Zero stays zero.
    constexpr size_t kPage = 4096;
    const size_t wanted = bytes + bytes / 8;
    return (wanted + kPage - 1) / kPage * kPage;
}

// Uploads over which a stream's need is judged before its buffers are made smaller: about a
// second of frames; the kept picture's stream is sent only when it is redrawn, so each redraw
// judges it.
int StretchOf(GlDevice::Stream stream) {
    return stream == GlDevice::kUiLayerStream ? 1 : 60;
}

// Buffers a stream cycles through. The kept picture's one is read only by its redraw, which
// ends by copying the picture out, and that waits until the driver has drawn it: one will do.
int RingOf(GlDevice::Stream stream, int ring) {
    return stream == GlDevice::kUiLayerStream ? 1 : ring;
}

}  // namespace

// Each upload takes the stream's next buffer, so that it need not overwrite one that earlier draws
// may still be reading. The returned buffer holds this data only until the ring comes round to it
// again.
GLuint GlDevice::Upload(Stream stream, const void* data, size_t bytes) {
    Stopwatch watch{driverMs_};
    const int slot = next_[stream];
    next_[stream] = (slot + 1) % RingOf(stream, kRing);
    const GLuint buffer = buffers_[stream][slot];
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    recentMost_[stream] = std::max(recentMost_[stream], bytes);
    // At the end of a stretch its largest upload becomes the settled need and the count starts
    // over. Before the first stretch ends, buffers can grow but not shrink.
    if (++uploadsInStretch_[stream] >= StretchOf(stream)) {
        settledMost_[stream] = recentMost_[stream];
        settled_[stream] = true;
        recentMost_[stream] = 0;
        uploadsInStretch_[stream] = 0;
    }
    size_t& capacity = capacity_[stream][slot];
    const size_t need = settled_[stream] ? std::max(settledMost_[stream], bytes) : bytes;
    const bool tooSmall = bytes > capacity;
    // The factor of two stops a buffer being resized back and forth. With a capacity of 40960, a
    // need of 10000 (12288 once sized) shrinks it, while a need of 20000 (24576) leaves it alone.
    const bool tooBig = settled_[stream] && capacity > 2 * SizedFor(need);
    if (tooSmall || tooBig) {
        capacity = SizedFor(tooSmall ? bytes : need);
        // Allocates fresh storage without filling it; the call below sends the data. Capacity is
        // kept per slot, so each buffer of the ring is resized on its own turn.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    return buffer;
}

void GlDevice::Clear(GLbitfield mask) {
    Stopwatch watch{driverMs_};
    glClear(mask);
}

// Copies from the framebuffer bound at the time, with x and y counted from its lower left corner,
// into the texture's origin. The texture must already have storage for that area, and it stays
// bound afterwards.
void GlDevice::CopyToTexture(GLuint texture, int x, int y, int width, int height) {
    Stopwatch watch{driverMs_};
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

void GlDevice::Draw(GLenum mode, size_t first, size_t count) {
    if (count == 0) return;
    Stopwatch watch{driverMs_};
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++drawCalls_;
}

// The caller binds the index buffer first. GL wants a byte offset into it, passed as a pointer:
// starting at index 300 with 2-byte indices gives 600. indexSize must therefore agree with
// indexType.
void GlDevice::DrawIndexed(GLenum indexType, size_t indexSize, size_t first, size_t count) {
    if (count == 0) return;
    Stopwatch watch{driverMs_};
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), indexType,
                   reinterpret_cast<const void*>(first * indexSize));
    ++drawCalls_;
}

void GlDevice::Finish() const {
    glFinish();
}

std::vector<uint8_t> GlDevice::ReadPixels() const {
    const int w = FramebufferWidth(), h = FramebufferHeight();
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(h));
    // Rows arrive with no padding between them, as the `row` stride expects. The setting stays in
    // the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> out(bottomUp.size());
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, output
    // row 0 comes from row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(h - 1 - y) * row], row);
    // Every fourth byte is alpha. It is made opaque so that blending left in the framebuffer does
    // not show as transparency in the image.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace fc
