// GL textures for the scene's textures and the UI's sprites, uploaded on first use and kept
// while their pixels live. Power-of-two pictures tile and get mipmaps; others are clamped, as
// GLES 2 requires. A sprite known by name only (no pixels) draws as plain white, so its image
// shows its colour.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/render/font_atlas.h"
#include "platform/render/gl_api.h"
#include "platform/render/material.h"
#include "platform/ui/sprite.h"

namespace fc {

class GlTextures {
public:
    GlTextures();
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    GLuint White() const { return white_; }
    GLuint Of(const std::shared_ptr<Texture>& texture);
    GLuint Of(const Sprite& sprite);
    // The font's coverage as an alpha texture.
    static GLuint UploadCoverage(const FontAtlas& font);
    int Count() const { return static_cast<int>(entries_.size()); }
    // Lets go of the textures whose pixels are gone.
    void Prune();

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        GLuint id = 0;
    };
    GLuint Find(const std::shared_ptr<const void>& owner);
    GLuint Upload(const std::shared_ptr<const void>& owner, int width, int height,
                  const uint8_t* rgba);

    GLuint white_ = 0;
    std::unordered_map<const void*, Entry> entries_;
};

}  // namespace fc
