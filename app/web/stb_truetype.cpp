// stb_truetype's code for the web build (the system's stb library is for the host only) and for
// its font baker (host/bake_font.cpp, built with a bare compiler line); the baked font needs
// none of it at run time, but the font's module refers to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop
