/*
 * Keeps a drawn picture between frames using two textures: one attached to a framebuffer and drawn
 * into, the other holding the copied part that Texture() returns. Resize comes first and Usable()
 * should be checked after it; drawing then goes between Begin and End. Begin saves the framebuffer
 * binding that End puts back, so the two must be paired and not nested.
 */
#include "platform/render/gl_ui_layer.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/gl_device.h"

namespace fc {

GlUiLayer::~GlUiLayer() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (shown_) glDeleteTextures(1, &shown_);
}

namespace {

void Store(int width, int height) {
    // Null pixels reserve storage with undefined content, so it has to be filled before it is
    // sampled.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void MakeTexture(GLuint texture, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // Read texel for pixel: nearest, clamped (any size, as GLES 2 allows without mipmaps).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Store(width, height);
}

}  // namespace

bool GlUiLayer::Resize(int width, int height) {
    // Once the device has failed the completeness check, later calls return here and the layer
    // stays unusable.
    if (broken_ || (framebuffer_ && width == width_ && height == height_)) return false;
    width_ = width;
    height_ = height;
    if (!texture_) glGenTextures(1, &texture_);
    if (!shown_) glGenTextures(1, &shown_);
    MakeTexture(texture_, width, height);
    // Only a placeholder, since End gives this texture its real size.
    MakeTexture(shown_, 1, 1);
    shownWidth_ = shownHeight_ = 1;
    GLint previous = 0;
    // The frame's own framebuffer need not be 0, so the binding is read and put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::Error("the UI is drawn afresh every frame: this device cannot draw into a texture");
        broken_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

void GlUiLayer::Begin(GlDevice& device) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The scissor test limits clears as well as draws, and would leave old pixels outside its box.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 0);
    device.Clear(GL_COLOR_BUFFER_BIT);
}

void GlUiLayer::End(GlDevice& device, int x0, int y0, int x1, int y1) {
    // Copied out to a texture never drawn into: a software driver waits for everything drawn so
    // far whenever a texture it once drew into is sampled.
    x0 = std::clamp(x0, 0, width_);
    y0 = std::clamp(y0, 0, height_);
    // An empty or inverted box still gives 1x1, so the storage never has a zero side.
    const int w = std::max(1, std::clamp(x1, 0, width_) - x0),
              h = std::max(1, std::clamp(y1, 0, height_) - y0);
    // Storage is remade only when the size changes; a box that merely moves reuses it.
    if (w != shownWidth_ || h != shownHeight_) {
        glBindTexture(GL_TEXTURE_2D, shown_);
        Store(w, h);
        shownWidth_ = w;
        shownHeight_ = h;
    }
    // Must run before the framebuffer is put back, as the call names no source. The origin is
    // pulled in to fit: with a width of 800 and x0 = 800, w is 1 and the copy starts at 799.
    device.CopyToTexture(shown_, std::min(x0, width_ - w), std::min(y0, height_ - h), w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glViewport(device.AreaX(), device.AreaY(), device.Width(), device.Height());
    if (device.HasBars()) glEnable(GL_SCISSOR_TEST);
}

}  // namespace fc
