// The kept picture of the UI's elements that stand still (ui_layer_plan.h): a texture the size
// of the game's area, drawn into when the plan says so and laid over the scene every frame.
// Made and destroyed with the GL context current.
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
    GLuint Texture() const { return shown_; }

    // Draws into the picture from here, cleared to nothing, until End() puts back the frame's
    // own framebuffer, viewport and scissor.
    void Begin(GlDevice& device);
    void End(GlDevice& device);

private:
    GLuint framebuffer_ = 0, texture_ = 0, shown_ = 0;  // drawn into, and laid over
    GLint previous_ = 0;
    int width_ = 0, height_ = 0;
    bool broken_ = false;
};

}  // namespace fc
