#include "platform/render/gl_textures.h"

namespace fc {
namespace {

bool PowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

GLuint MakeTexture(int width, int height, GLenum format, const uint8_t* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    const bool tiles = PowerOfTwo(width) && PowerOfTwo(height);
    const GLint wrap = tiles ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (tiles) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

}  // namespace

GlTextures::GlTextures() {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, GL_RGBA, white);
}

GlTextures::~GlTextures() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
}

GLuint GlTextures::UploadCoverage(const FontAtlas& font) {
    return MakeTexture(font.width, font.height, GL_ALPHA, font.coverage.data());
}

GLuint GlTextures::Find(const std::shared_ptr<const void>& owner) {
    auto it = entries_.find(owner.get());
    if (it == entries_.end()) return 0;
    if (it->second.owner.lock() == owner) return it->second.id;
    // The address now belongs to other pixels.
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
    return 0;
}

GLuint GlTextures::Upload(const std::shared_ptr<const void>& owner, int width, int height,
                          const uint8_t* rgba) {
    GLuint id = MakeTexture(width, height, GL_RGBA, rgba);
    entries_[owner.get()] = {owner, id};
    return id;
}

GLuint GlTextures::Of(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() != static_cast<size_t>(texture->width) * texture->height * 4)
        return white_;
    if (GLuint id = Find(texture)) return id;
    return Upload(texture, texture->width, texture->height, texture->rgba.data());
}

GLuint GlTextures::Of(const Sprite& sprite) {
    if (!sprite.HasValidPixels()) return white_;
    if (GLuint id = Find(sprite.pixels)) return id;
    return Upload(sprite.pixels, sprite.width, sprite.height, sprite.pixels->data());
}

void GlTextures::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fc
