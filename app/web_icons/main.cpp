// Paints the web site's icons into a folder: icon-192.png, icon-512.png (rounded, clear
// corners) and icon-maskable-192.png, icon-maskable-512.png (full bleed, for launchers that
// cut their own shape).
//
//   fishcatch-icons OUTDIR       exit 0 when every file was written, 1 (saying why) when not
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

#include "app/web_icons/app_icon.h"
#include "app/web_icons/coverage_raster.h"

namespace {

bool WritePng(const std::string& path, const fc::web::CoverageRaster& raster) {
    const std::vector<std::uint8_t> rgba = raster.Rgba8();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(raster.Width());
    image.height = static_cast<png_uint_32>(raster.Height());
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "fishcatch-icons: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fishcatch-icons OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Wanted {
        const char* name;
        int size;
        fc::web::IconShape shape;
    };
    const Wanted wanted[] = {
        {"icon-192.png", 192, fc::web::IconShape::Rounded},
        {"icon-512.png", 512, fc::web::IconShape::Rounded},
        {"icon-maskable-192.png", 192, fc::web::IconShape::Maskable},
        {"icon-maskable-512.png", 512, fc::web::IconShape::Maskable},
    };
    for (const Wanted& w : wanted) {
        std::vector<fc::UiVertex> triangles;
        fc::ShapeBuilder shapes(triangles, {0, 0});
        fc::web::DrawAppIcon(shapes, static_cast<float>(w.size), w.shape);
        fc::web::CoverageRaster raster(w.size, w.size);
        raster.Fill(triangles);
        if (!WritePng(dir + "/" + w.name, raster)) return 1;
    }
    return 0;
}
