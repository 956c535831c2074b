// Shared set-up for the drawing tests: a camera, meshed objects, and a tiny font.
#pragma once

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/camera_view.h"
#include "platform/render/font_atlas.h"
#include "platform/render/renderers.h"

namespace fc::test {

// One triangle in the x-y plane facing -z (towards a camera looking along +z), wound
// clockwise as seen from the camera.
inline MeshPtr Triangle(const char* name = "Tri") {
    auto m = std::make_shared<Mesh>(name);
    m->vertices = {{{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}},
                   {{0, 0.5f, 0}, {0, 0, -1}, {0.5f, 1}},
                   {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0}}};
    m->indices = {0, 1, 2};
    return m;
}

inline SceneObject& Meshed(World& w, const char* name, const MeshPtr& mesh, const MaterialPtr& mat,
                           Vec3 pos = {}, SceneObject* parent = nullptr) {
    SceneObject& o = w.Create(name, parent);
    o.SetLocalPosition(pos);
    o.Add<MeshFilter>().SetSharedMesh(mesh);
    o.Add<MeshRenderer>().SetMaterial(mat);
    return o;
}

// A camera at the origin looking along +z.
inline CameraView FrontView() {
    return MakeCameraView({0, 0, 0}, Quat::Identity(), 60, 0.1f, 100, {100, 100});
}

// A font whose every glyph is a 10 x 10 box on the baseline, advancing 10, em 10.
inline FontAtlas BoxFont(const std::string& chars) {
    FontAtlas f;
    f.width = f.height = 64;
    f.coverage.assign(64 * 64, 255);
    f.emPixels = 10;
    f.ascent = 8;
    f.descent = -2;
    f.lineGap = 0;
    f.solidUv = {0.5f, 0.5f};
    f.source = "test";
    for (char c : chars) {
        Glyph g;
        g.uvMin = {0, 0};
        g.uvMax = {1, 1};
        g.offsetMin = {0, -10};
        g.offsetMax = {10, 0};
        g.advance = 10;
        f.glyphs[static_cast<unsigned char>(c)] = g;
    }
    Glyph space;
    space.advance = 10;
    f.glyphs[' '] = space;
    return f;
}

}  // namespace fc::test
