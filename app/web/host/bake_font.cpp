// Bakes the web build's UI font: the characters the game's texts use, from DejaVu Sans Bold,
// packed (platform/render/font_pack.h) into a C++ source the web build compiles in. Runs on
// the build machine, before the game is compiled for the browser.
//
//   bake_font FONT.ttf OUT.cpp SOURCE...
//
// The characters: printable ASCII, plus every other character of the UI font's set that
// appears inside a string literal of one of the SOURCE files (the game's texts), so a text
// added later is baked with the next build.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/font_pack.h"

namespace {

bool ReadAll(const char* path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The codepoint of the UTF-8 sequence at text[i] (advancing i); 0 for a broken one.
uint32_t NextCodepoint(const std::string& text, size_t& i) {
    const auto b = static_cast<unsigned char>(text[i++]);
    if (b < 0x80) return b;
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0;
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

// Every non-ASCII character inside a "..." literal of C++ source (comments and character
// literals skipped).
void LiteralCharacters(const std::string& src, std::set<uint32_t>* out) {
    enum { Code, Line, Block, Text, Char } state = Code;
    for (size_t i = 0; i < src.size();) {
        const char c = src[i];
        const char next = i + 1 < src.size() ? src[i + 1] : '\0';
        switch (state) {
            case Code:
                if (c == '/' && next == '/')
                    state = Line, i += 2;
                else if (c == '/' && next == '*')
                    state = Block, i += 2;
                else if (c == '"')
                    state = Text, ++i;
                else if (c == '\'')
                    state = Char, ++i;
                else
                    ++i;
                break;
            case Line:
                if (c == '\n') state = Code;
                ++i;
                break;
            case Block:
                if (c == '*' && next == '/')
                    state = Code, i += 2;
                else
                    ++i;
                break;
            case Char:
                if (c == '\\')
                    i += 2;
                else if (c == '\'' || c == '\n')
                    state = Code, ++i;
                else
                    ++i;
                break;
            case Text:
                if (c == '\\') {
                    i += 2;
                } else if (c == '"' || c == '\n') {
                    state = Code;
                    ++i;
                } else {
                    const uint32_t cp = NextCodepoint(src, i);
                    if (cp >= 0x80) out->insert(cp);
                }
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bake_font FONT.ttf OUT.cpp SOURCE...\n");
        return 2;
    }
    std::set<uint32_t> used;
    for (int a = 3; a < argc; ++a) {
        std::string src;
        if (!ReadAll(argv[a], &src)) {
            std::fprintf(stderr, "bake_font: cannot read %s\n", argv[a]);
            return 1;
        }
        LiteralCharacters(src, &used);
    }
    std::vector<uint32_t> wanted;
    for (uint32_t cp : fc::UiFontCodepoints())
        if (cp < 0x7F || used.count(cp)) wanted.push_back(cp);

    std::string ttf;
    if (!ReadAll(argv[1], &ttf)) {
        std::fprintf(stderr, "bake_font: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string error;
    const fc::FontAtlas font =
        fc::BakeFontAtlas(std::vector<uint8_t>(ttf.begin(), ttf.end()), 64.0f, wanted, &error);
    if (font.Empty()) {
        std::fprintf(stderr, "bake_font: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<uint8_t> packed = fc::PackFontAtlas(font);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made by bake_font from DejaVu Sans Bold; not to be edited.\n"
           "#include \"app/web/baked_font.h\"\n\nnamespace fc::app {\nnamespace {\n"
           "const uint8_t kPacked[] = {";
    for (size_t i = 0; i < packed.size(); ++i) {
        if (i % 24 == 0) out << "\n";
        out << static_cast<int>(packed[i]) << ',';
    }
    out << "\n};\n}  // namespace\n\nstd::span<const uint8_t> BakedUiFont() {\n"
           "    return {kPacked, sizeof kPacked};\n}\n\n}  // namespace fc::app\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "bake_font: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("bake_font: %zu characters, %zu bytes packed\n", font.glyphs.size(), packed.size());
    return 0;
}
