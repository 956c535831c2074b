// The kept picture of the UI's elements that stand still (ui_layer_plan.h): drawn into a texture
// the size of the game's area when the plan says so, and its part the elements cover copied out
// to a texture of that part's size, laid over the scene every frame. (Giving back the drawn
// picture's storage between redraws costs more than it saves: a software driver frees it only
// once the frame is done, so two of them are held at a redraw.) Made and destroyed with the GL
// context current.
#pragma once

#include "platform/render/gl_api.h"

namespace fc {

class GlDevice;

class GlUiLayer {
public:
    GlUiLayer() = default;
    ~GlUiLayer();
    GlUiLayer(const GlUiLayer&) = delete;
    GlUiLayer& operator=(const GlUiLayer&) = delete;

    // Makes the picture `width` x `height`; true when it was made afresh (its old content is
    // gone). Usable() says whether the device can draw into it at all.
    bool Resize(int width, int height);
    bool Usable() const { return framebuffer_ != 0 && !broken_; }
    // The picture laid over: the part of the area End() was given, texel for pixel.
    GLuint Texture() const { return shown_; }

    // Draws into the picture from here, cleared to nothing, until End() keeps the part from
    // pixel (x0, y0) to (x1, y1) (within the area) and puts back the frame's own framebuffer,
    // viewport and scissor.
    void Begin(GlDevice& device);
    void End(GlDevice& device, int x0, int y0, int x1, int y1);

private:
    GLuint framebuffer_ = 0, texture_ = 0, shown_ = 0;  // drawn into, and laid over
    GLint previous_ = 0;
    int width_ = 0, height_ = 0;
    int shownWidth_ = 0, shownHeight_ = 0;
    bool broken_ = false;
};

}  // namespace fc
