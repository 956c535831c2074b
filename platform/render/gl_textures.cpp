/*
 * Turns pixel data into GL textures and caches them by the address of the pixels' owner. Both Of
 * overloads check the picture first, then try Find, and call Upload only on a miss. Entries hold
 * weak pointers, so the cache does not keep pixels alive, and a texture outlives its owner until
 * Find meets its reused address, Prune runs or the cache is destroyed. A GL context must be
 * current for all of this, destruction included.
 */
#include "platform/render/gl_textures.h"

#include <algorithm>
#include <vector>

#include "platform/render/mip_chain.h"

namespace fc {
namespace {

bool PowerOfTwo(int v) {
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64.
    return v > 0 && (v & (v - 1)) == 0;
}

// `mips`: the smaller levels made beforehand (MipChain), or null to make them here.
GLuint MakeTexture(int width, int height, GLenum format, const uint8_t* pixels,
                   const std::vector<std::vector<uint8_t>>* mips = nullptr) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. Under GL's default alignment of 4, a one-byte-per-pixel picture 5
    // wide would be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    const bool tiles = PowerOfTwo(width) && PowerOfTwo(height);
    const GLint wrap = tiles ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete, so this filter must be set before returning.
    if (!tiles) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        return id;
    }
    // The smaller levels are made here rather than by glGenerateMipmap, which a software
    // driver answers by compiling shaders: far slower at start-up.
    const int channels = format == GL_ALPHA ? 1 : 4;
    std::vector<std::vector<uint8_t>> made;
    if (!mips) {
        made = MipChain(pixels, width, height, channels);
        mips = &made;
    }
    // Level 0 is already uploaded, so level n comes from element n - 1. An 8x2 picture goes on as
    // 4x1, 2x1 and 1x1, each side held at 1 or more.
    int lod = 1;
    for (int w = width, h = height; (w > 1 || h > 1) && lod <= static_cast<int>(mips->size());
         ++lod) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, lod, static_cast<GLint>(format), w, h, 0, format,
                     GL_UNSIGNED_BYTE, (*mips)[static_cast<size_t>(lod - 1)].data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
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

// The result is not entered in the cache, so the caller has to delete it.
GLuint GlTextures::UploadCoverage(const FontAtlas& font) {
    // The font's levels are made with it, off the main thread, when it was loaded that way.
    const bool premade = !font.coverageMips.empty();
    return MakeTexture(font.width, font.height, GL_ALPHA, font.coverage.data(),
                       premade ? &font.coverageMips : nullptr);
}

GLuint GlTextures::Find(const std::shared_ptr<const void>& owner) {
    auto it = entries_.find(owner.get());
    if (it == entries_.end()) return 0;
    // An expired owner locks to null and so cannot match the live one passed in, even at the same
    // address.
    if (it->second.owner.lock() == owner) return it->second.id;
    // The address now belongs to other pixels.
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
    return 0;
}

GLuint GlTextures::Upload(const std::shared_ptr<const void>& owner, int width, int height,
                          const uint8_t* rgba) {
    GLuint id = MakeTexture(width, height, GL_RGBA, rgba);
    // Overwrites any entry at this address without deleting its texture, so Find must have missed
    // first.
    entries_[owner.get()] = {owner, id};
    return id;
}

GLuint GlTextures::Of(const std::shared_ptr<Texture>& texture) {
    // The cast makes the product size_t, so large sizes do not overflow int before the comparison.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() != static_cast<size_t>(texture->width) * texture->height * 4)
        return white_;
    // GL never hands out 0 as a texture name, so 0 can stand for a miss.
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
