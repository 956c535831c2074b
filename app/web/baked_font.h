// The web build's UI font, baked at build time (app/web/host/bake_font.cpp) and packed
// (platform/render/font_pack.h): the browser downloads no font file.
#pragma once

#include <cstdint>
#include <span>

namespace fc::app {

std::span<const uint8_t> BakedUiFont();

}  // namespace fc::app
