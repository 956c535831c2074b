// The fish the coins wear, nose along +z, seen side-on: three silhouettes, 0 slim, 1 round,
// 2 long-finned, each with a forked tail and a dorsal fin that read at a distance.
#include <cmath>

#include "content/mesh_builder.h"
#include "content/meshes.h"

namespace fc::content {

using namespace build;

namespace {

struct Section {
    float z, halfWidth, halfHeight, drop;  // drop: how far the section's middle sits below 0
};

struct Silhouette {
    std::vector<Section> body;
    float tailSpan, tailLength, dorsalHeight, dorsalLength, finLength;
};

Silhouette ShapeOf(int shape) {
    switch (shape % 3) {
        case 0:  // slim
            return {{{-0.30f, 0.015f, 0.03f, 0},
                     {-0.22f, 0.05f, 0.08f, 0},
                     {-0.08f, 0.085f, 0.14f, 0.01f},
                     {0.06f, 0.095f, 0.16f, 0.015f},
                     {0.18f, 0.075f, 0.12f, 0.01f},
                     {0.27f, 0.04f, 0.065f, 0.005f},
                     {0.32f, 0.0f, 0.0f, 0.01f}},
                    0.15f,
                    0.17f,
                    0.08f,
                    0.16f,
                    0.07f};
        case 1:  // round
            return {{{-0.24f, 0.02f, 0.04f, 0},
                     {-0.17f, 0.07f, 0.14f, 0},
                     {-0.05f, 0.115f, 0.24f, 0.02f},
                     {0.07f, 0.12f, 0.25f, 0.03f},
                     {0.17f, 0.09f, 0.17f, 0.02f},
                     {0.24f, 0.045f, 0.08f, 0.01f},
                     {0.28f, 0.0f, 0.0f, 0.02f}},
                    0.16f,
                    0.14f,
                    0.1f,
                    0.2f,
                    0.08f};
        default:  // long-finned
            return {{{-0.3f, 0.015f, 0.03f, 0},
                     {-0.22f, 0.045f, 0.07f, 0},
                     {-0.08f, 0.075f, 0.12f, 0},
                     {0.06f, 0.085f, 0.14f, 0.01f},
                     {0.19f, 0.065f, 0.1f, 0.01f},
                     {0.29f, 0.035f, 0.05f, 0.005f},
                     {0.34f, 0.0f, 0.0f, 0.01f}},
                    0.26f,
                    0.21f,
                    0.17f,
                    0.28f,
                    0.13f};
    }
}

}  // namespace

MeshPtr MakeFish(const char* name, int shape) {
    auto m = std::make_shared<Mesh>(name);
    const Silhouette s = ShapeOf(shape);
    std::vector<std::vector<Vec3>> rings;
    for (const Section& sec : s.body)
        rings.push_back(Ring(sec.z, sec.halfWidth, sec.halfHeight, 10, -sec.drop));
    Loft(*m, rings);

    // A forked tail behind the body: two lobes, both sides.
    const float tz = s.body.front().z + 0.02f;
    const float back = tz - s.tailLength;
    TwoSided(*m, {0, 0.01f, tz}, {0, s.tailSpan, back}, {0, 0.02f, back + s.tailLength * 0.45f});
    TwoSided(*m, {0, -0.01f, tz}, {0, -0.02f, back + s.tailLength * 0.45f}, {0, -s.tailSpan, back});
    // The dorsal fin on the back, raked backwards.
    const Section& mid = s.body[3];
    const float top = mid.halfHeight - mid.drop - 0.01f;
    const float dz = mid.z + s.dorsalLength * 0.35f;
    TwoSided(*m, {0, top, dz}, {0, top + s.dorsalHeight, dz - s.dorsalLength * 0.8f},
             {0, top - 0.02f, dz - s.dorsalLength});
    // A small fin under the belly, and one on each side behind the head.
    const float bottom = -mid.halfHeight - mid.drop + 0.01f;
    TwoSided(*m, {0, bottom, mid.z}, {0, bottom - s.dorsalHeight * 0.45f, mid.z - 0.1f},
             {0, bottom + 0.01f, mid.z - 0.12f});
    const Section& head = s.body[4];
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (head.halfWidth - 0.005f);
        TwoSided(*m, {x, -0.02f, head.z}, {x + side * 0.05f, -0.06f, head.z - s.finLength},
                 {x, -0.06f, head.z - s.finLength * 0.5f});
    }
    return m;
}

}  // namespace fc::content
