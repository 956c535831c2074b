// The carrier, the obstacles' cages, the enemies, the booster star, the boxes' bolts and the
// roadside trees.
#include <cmath>
#include <numbers>
#include <utility>

#include "content/mesh_builder.h"
#include "content/meshes.h"

namespace fc::content {

using namespace build;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A box whose top face is `top` (x0, z0) … (x1, z1) at height y1, over a bottom face at y0
// spanning the box's own footprint.
void AddTaperedBlock(Mesh& m, Vec3 lo, Vec3 hi, float topX0, float topX1, float topZ0,
                     float topZ1) {
    const Vec3 p[8] = {{lo.x, lo.y, lo.z},   {hi.x, lo.y, lo.z},  {topX1, hi.y, topZ0},
                       {topX0, hi.y, topZ0}, {lo.x, lo.y, hi.z},  {hi.x, lo.y, hi.z},
                       {topX1, hi.y, topZ1}, {topX0, hi.y, topZ1}};
    AddBlock(m, p);
}

// A pane a little proud of a flat face, wound to face `out`.
void Pane(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 out) {
    const Vec3 o = Normalized(out) * 0.012f;
    if (Dot(Cross(b - a, c - a), out) < 0) std::swap(b, d);
    Quad(m, a + o, b + o, c + o, d + o);
}

// The cab: its floor (y 0.1) spans x ±0.62, z −1.15 … −0.05; its roof (y 0.72) x ±0.56,
// z −1.1 … −0.45. A point of its outside at height t (0 floor, 1 roof).
struct Cab {
    static float Y(float t) { return 0.1f + 0.62f * t; }
    static float HalfWidth(float t) { return 0.62f - 0.06f * t; }
    static float Back(float t) { return -1.15f + 0.05f * t; }
    static float Front(float t) { return -0.05f - 0.4f * t; }
};

}  // namespace

MeshPtr MakeCarrier(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    AddBox(*m, {-0.72f, -0.14f, -1.25f}, {0.72f, 0.1f, 1.2f});    // chassis
    AddBox(*m, {-0.8f, -0.12f, 1.2f}, {0.8f, 0.04f, 1.32f});      // push bar at the front
    AddBox(*m, {-0.78f, -0.05f, 0.0f}, {0.78f, 0.12f, 0.85f});    // front fenders
    AddBox(*m, {-0.78f, -0.05f, -1.3f}, {0.78f, 0.12f, -0.65f});  // rear fenders
    // The cab at the back, its windscreen leaning back.
    AddTaperedBlock(*m, {-Cab::HalfWidth(0), Cab::Y(0), Cab::Back(0)},
                    {Cab::HalfWidth(0), Cab::Y(1), Cab::Front(0)}, -Cab::HalfWidth(1),
                    Cab::HalfWidth(1), Cab::Back(1), Cab::Front(1));
    AddBox(*m, {-0.45f, Cab::Y(1), -1.0f}, {0.45f, Cab::Y(1) + 0.06f, -0.6f});  // roof light bar
    return m;
}

MeshPtr MakeCarrierGlass(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    auto front = [](float x, float t) {
        return Vec3{x * Cab::HalfWidth(t), Cab::Y(t), Cab::Front(t)};
    };
    auto back = [](float x, float t) {
        return Vec3{x * Cab::HalfWidth(t), Cab::Y(t), Cab::Back(t)};
    };
    const float lo = 0.25f, hi = 0.9f, in = 0.85f;
    // Windscreen and rear window.
    Pane(*m, front(-in, lo), front(in, lo), front(in, hi), front(-in, hi),
         Cross(front(1, 1) - front(1, 0), front(-1, 0) - front(1, 0)));
    Pane(*m, back(-in, 0.4f), back(in, 0.4f), back(in, hi), back(-in, hi), {0, 0.05f, -1});
    // Side windows.
    for (float side : {-1.0f, 1.0f}) {
        auto at = [&](float t, float along) {
            const float z0 = Cab::Back(t) + 0.1f, z1 = Cab::Front(t) - 0.08f;
            return Vec3{side * Cab::HalfWidth(t), Cab::Y(t), z0 + (z1 - z0) * along};
        };
        Pane(*m, at(0.4f, 0), at(0.4f, 1), at(hi, 1), at(hi, 0), {side, 0.1f, 0});
    }
    return m;
}

MeshPtr MakeCage(const char* name, int sides, float radius, float height, float bar) {
    auto m = std::make_shared<Mesh>(name);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    std::vector<Vec3> ring;
    for (int i = 0; i < sides; ++i) {
        const float a = kPi / static_cast<float>(sides) +
                        2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        ring.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    }
    for (int i = 0; i < sides; ++i) {
        const Vec3 p = ring[i], q = ring[(i + 1) % sides];
        Bar(*m, p + Vec3{0, y0, 0}, p + Vec3{0, y1, 0}, bar);  // posts
        Bar(*m, p + Vec3{0, y0, 0}, q + Vec3{0, y0, 0}, bar);  // bottom frame
        Bar(*m, p + Vec3{0, y1, 0}, q + Vec3{0, y1, 0}, bar);  // top frame
    }
    return m;
}

MeshPtr MakeHoops(const char* name, float radius, float bar) {
    auto m = std::make_shared<Mesh>(name);
    const int segments = 12;
    // Three rings about the three axes: a ball of hoops.
    const Quat turns[3] = {Quat::Identity(), Quat::AngleAxis(90, Vec3::Right()),
                           Quat::AngleAxis(90, Vec3::Forward())};
    for (const Quat& q : turns)
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / segments;
            const float a1 = 2 * kPi * static_cast<float>(i + 1) / segments;
            Bar(*m, q * Vec3{radius * std::cos(a0), 0, radius * std::sin(a0)},
                q * Vec3{radius * std::cos(a1), 0, radius * std::sin(a1)}, bar);
        }
    return m;
}

MeshPtr MakeBolt(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    // A hex head standing out along z, its foot sunk a little into what it holds.
    Loft(*m,
         {Ring(-0.015f, 0.05f, 0.05f, 6, 0, kPi / 6), Ring(0.03f, 0.045f, 0.045f, 6, 0, kPi / 6)});
    return m;
}

MeshPtr MakeTree(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    // Built along z, stood up at the end: a trunk, then three cones of needles.
    Loft(*m, {Ring(-2.0f, 0.2f, 0.2f, 6), Ring(-0.9f, 0.14f, 0.14f, 6)});
    const struct {
        float base, top, radius;
    } tiers[] = {{-1.3f, 0.4f, 1.05f}, {-0.4f, 1.2f, 0.82f}, {0.45f, 2.0f, 0.58f}};
    int turn = 0;
    for (const auto& t : tiers) {
        Loft(*m, {Ring(t.base, t.radius, t.radius, 8, 0, 0.3f * static_cast<float>(turn++)),
                  Ring(t.top, 0, 0, 8)});
    }
    Place(*m, 0, Quat::AngleAxis(-90, Vec3::Right()));
    return m;
}

MeshPtr MakeRock(const char* name, float radius) {
    auto m = MakeBall(name, radius, 4, 7);
    // Squashed and lumpy, the same on every run.
    for (Vertex& v : m->vertices) {
        const Vec3 p = v.position;
        const float lump = 1.0f + 0.18f * std::sin(p.x * 5.1f + p.z * 3.7f) * std::cos(p.y * 4.3f);
        v.position = {p.x * lump * 1.15f, p.y * lump * 0.7f, p.z * lump};
    }
    // Faces were bent: give each triangle its own normal again.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        Vertex& a = m->vertices[m->indices[i]];
        Vertex& b = m->vertices[m->indices[i + 1]];
        Vertex& c = m->vertices[m->indices[i + 2]];
        const Vec3 n = Normalized(Cross(b.position - a.position, c.position - a.position));
        a.normal = b.normal = c.normal = n;
    }
    return m;
}

MeshPtr MakeSpikyBall(const char* name, float radius) {
    auto m = MakeBall(name, radius * 0.75f, 4, 8);
    // Six spikes out along the axes and eight to the corners.
    std::vector<Vec3> dirs = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) dirs.push_back(Normalized(Vec3{x, y, z}));
    for (const Vec3& d : dirs) {
        const size_t first = m->vertices.size();
        Loft(*m, {Ring(0, 0.07f, 0.07f, 4), Ring(radius * 0.55f, 0, 0, 4)}, true);
        const Quat q = Quat::LookRotation(d, std::fabs(d.y) > 0.9f ? Vec3::Right() : Vec3::Up());
        Place(*m, first, q, d * (radius * 0.55f));
    }
    return m;
}

MeshPtr MakeCrystal(const char* name, float radius) {
    auto m = std::make_shared<Mesh>(name);
    // A long eight-sided gem, points up and down.
    const auto belt = Ring(0, radius * 0.75f, radius * 0.75f, 8);
    Loft(*m, {Ring(-radius * 1.1f, 0, 0, 8), belt,
              Ring(radius * 0.3f, radius * 0.6f, radius * 0.6f, 8), Ring(radius * 1.1f, 0, 0, 8)});
    Place(*m, 0, Quat::AngleAxis(-90, Vec3::Right()));
    return m;
}

MeshPtr MakeStar(const char* name, float r) {
    auto m = std::make_shared<Mesh>(name);
    const int points = 5;
    const float inner = 0.45f * r, depth = 0.3f * r;
    const Vec3 front{0, 0, depth}, back{0, 0, -depth};
    for (int i = 0; i < points; ++i) {
        const float a0 = kPi * 0.5f + 2 * kPi * static_cast<float>(i) / points;  // a point on top
        const float step = kPi / points;
        const Vec3 tip{r * std::cos(a0), r * std::sin(a0), 0};
        const Vec3 in0{inner * std::cos(a0 - step), inner * std::sin(a0 - step), 0};
        const Vec3 in1{inner * std::cos(a0 + step), inner * std::sin(a0 + step), 0};
        Tri(*m, front, in0, tip);
        Tri(*m, front, tip, in1);
        Tri(*m, back, tip, in0);
        Tri(*m, back, in1, tip);
    }
    return m;
}

}  // namespace fc::content
