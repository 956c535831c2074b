// The plain shapes: boxes, prisms, balls, the road ribbon and its texture.
#include "content/meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/mesh_builder.h"

namespace fc::content {

using namespace build;

namespace {

// Builds each shape into a new Mesh that the caller receives as a shared pointer. Boxes, prisms
// and balls go through the helpers of mesh_builder.h, which give every triangle its own vertices
// and normal; the ribbon writes its vertices directly, four to a piece. Faces are wound towards
// the outside, or upwards for the road, because the renderer culls the other side. The road
// texture follows the ribbon's layout, u across and v along.
constexpr float kPi = std::numbers::pi_v<float>;

// Turns a shape built along z so that it stands along y.
void StandUp(Mesh& m) {
    // Starts at vertex 0, so it turns the whole mesh. A rotation keeps the winding, whereas
    // swapping y and z would mirror the shape and turn its faces inwards.
    Place(m, 0, Quat::AngleAxis(-90, Vec3::Right()));
}

}  // namespace

MeshPtr MakeBox(const char* name, Vec3 size, Vec3 centre) {
    auto m = std::make_shared<Mesh>(name);
    AddBox(*m, centre - size * 0.5f, centre + size * 0.5f);
    return m;
}

// Five boxes around the origin, open at +y. The walls stand on the floor, and the front and back
// ones fit between the side walls, so nothing overlaps: with s.x = 2 and w = 0.1 the back wall
// spans x from -0.9 to 0.9. `w` must stay below half of s.x and s.z.
MeshPtr MakeOpenBox(const char* name, Vec3 s, float w) {
    auto m = std::make_shared<Mesh>(name);
    const Vec3 h = s * 0.5f;
    AddBox(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y + w, h.z});              // floor
    AddBox(*m, {-h.x, -h.y + w, -h.z}, {-h.x + w, h.y, h.z});          // left wall
    AddBox(*m, {h.x - w, -h.y + w, -h.z}, {h.x, h.y, h.z});            // right wall
    AddBox(*m, {-h.x + w, -h.y + w, -h.z}, {h.x - w, h.y, -h.z + w});  // back wall
    AddBox(*m, {-h.x + w, -h.y + w, h.z - w}, {h.x - w, h.y, h.z});    // front wall
    return m;
}

MeshPtr MakePrism(const char* name, int sides, float r, float height) {
    auto m = std::make_shared<Mesh>(name);
    // The rings must run from -z to +z, or the faces would point inwards.
    Loft(*m, {Ring(-height * 0.5f, r, r, sides), Ring(height * 0.5f, r, r, sides)});
    StandUp(*m);
    return m;
}

MeshPtr MakeBall(const char* name, float r, int rings, int segments) {
    auto m = std::make_shared<Mesh>(name);
    auto at = [&](int i, int j) {
        const float th = kPi * static_cast<float>(i) / static_cast<float>(rings);
        const float ph = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        return Vec3{r * std::sin(th) * std::cos(ph), r * std::cos(th),
                    r * std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const Vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // At a pole two corners coincide and one triangle of the quad has no area, hence no
            // normal, so it is left out. With 4 rings and 6 segments, 36 triangles remain of 48.
            if (i > 0) Tri(*m, a, b, c);
            if (i < rings - 1) Tri(*m, a, c, d);
        }
    return m;
}

MeshPtr MakeRibbon(const char* name, const TrackPath& path, float width, float step) {
    auto m = std::make_shared<Mesh>(name);
    const float length = path.Length();
    // The division is cut to a whole number, so pieces come out slightly longer than `step`:
    // length 100 and step 3 give 33 pieces of about 3.03.
    const int n = std::max(2, static_cast<int>(length / step));
    auto edge = [&](float d, float side) {
        const Quat q = path.RotationAtDistance(d, EndOfPath::Loop);
        return path.PointAtDistance(d, EndOfPath::Loop) + q.Right() * (side * width * 0.5f);
    };
    for (int i = 0; i < n; ++i) {
        const float d0 = length * static_cast<float>(i) / static_cast<float>(n);
        // On the last piece this equals the full length, which Loop wraps to the start, so the
        // ribbon closes.
        const float d1 = length * static_cast<float>(i + 1) / static_cast<float>(n);
        const float v0 = static_cast<float>(i) / static_cast<float>(n);
        const float v1 = static_cast<float>(i + 1) / static_cast<float>(n);
        const Vec3 a = edge(d0, -1), b = edge(d0, 1), c = edge(d1, 1), d = edge(d1, -1);
        const Vec3 nrm = path.RotationAtDistance(d0, EndOfPath::Loop).Up();
        // Taken before the four pushes, so it is the index of corner a.
        const auto base = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({a, nrm, {0, v0}});
        m->vertices.push_back({b, nrm, {1, v0}});
        m->vertices.push_back({c, nrm, {1, v1}});
        m->vertices.push_back({d, nrm, {0, v1}});
        // Seen from above: a (left), b (right), c (right ahead), d (left ahead).
        m->indices.insert(m->indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
    }
    return m;
}

std::shared_ptr<Texture> MakeRoadTexture() {
    auto t = std::make_shared<Texture>();
    t->name = "road";
    t->width = 32;
    t->height = 32;
    t->rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool edge = x < 2 || x > 29;
            // Only half the rows carry the stripe, so a repeated texture shows dashes. The
            // remaining pixels vary from 70 to 78: x = 5, y = 2 gives 61 % 9 = 7, so 77, with blue
            // at 85.
            const bool stripe = (x == 15 || x == 16) && y < 16;
            const uint8_t v = edge     ? 235
                              : stripe ? 250
                                       : static_cast<uint8_t>(70 + ((x * 7 + y * 13) % 9));
            uint8_t* p = &t->rgba[(y * 32 + x) * 4];
            p[0] = v;
            p[1] = v;
            p[2] = static_cast<uint8_t>(edge || stripe ? v : v + 8);
            p[3] = 255;
        }
    return t;
}

}  // namespace fc::content
