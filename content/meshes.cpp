#include "content/meshes.h"

#include <cmath>
#include <numbers>

namespace fc::content {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Appends one flat triangle.
void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {0, 1}) {
    Vec3 n = Normalized(Cross(b - a, c - a));
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, ua});
    m.vertices.push_back({b, n, ub});
    m.vertices.push_back({c, n, uc});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {  // counter-clockwise seen from outside
    Tri(m, a, b, c, {0, 0}, {1, 0}, {1, 1});
    Tri(m, a, c, d, {0, 0}, {1, 1}, {0, 1});
}

void AddBox(Mesh& m, Vec3 lo, Vec3 hi) {
    Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                 {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    Quad(m, p[0], p[3], p[2], p[1]);  // -z
    Quad(m, p[4], p[5], p[6], p[7]);  // +z
    Quad(m, p[0], p[4], p[7], p[3]);  // -x
    Quad(m, p[1], p[2], p[6], p[5]);  // +x
    Quad(m, p[3], p[7], p[6], p[2]);  // +y
    Quad(m, p[0], p[1], p[5], p[4]);  // -y
}

// A closed loop of rings (cross sections) along z, each ring a list of points; capped ends.
void Loft(Mesh& m, const std::vector<std::vector<Vec3>>& rings) {
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const auto& a = rings[r];
        const auto& b = rings[r + 1];
        size_t n = a.size();
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            Quad(m, a[i], a[j], b[j], b[i]);
        }
    }
    auto cap = [&](const std::vector<Vec3>& ring, bool front) {
        Vec3 c{};
        for (Vec3 p : ring) c += p;
        c = c / static_cast<float>(ring.size());
        for (size_t i = 0; i < ring.size(); ++i) {
            size_t j = (i + 1) % ring.size();
            if (front)
                Tri(m, c, ring[j], ring[i]);
            else
                Tri(m, c, ring[i], ring[j]);
        }
    };
    cap(rings.front(), false);
    cap(rings.back(), true);
}

std::vector<Vec3> Ellipse(float z, float rx, float ry, int n, float yShift = 0) {
    std::vector<Vec3> ring;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        ring.push_back({rx * std::cos(a), yShift + ry * std::sin(a), z});
    }
    return ring;
}

}  // namespace

MeshPtr MakeBox(const char* name, Vec3 size) {
    auto m = std::make_shared<Mesh>(name);
    AddBox(*m, size * -0.5f, size * 0.5f);
    return m;
}

MeshPtr MakeOpenBox(const char* name, Vec3 s, float w) {
    auto m = std::make_shared<Mesh>(name);
    Vec3 h = s * 0.5f;
    AddBox(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y + w, h.z});  // floor
    AddBox(*m, {-h.x, -h.y, -h.z}, {-h.x + w, h.y, h.z});  // left wall
    AddBox(*m, {h.x - w, -h.y, -h.z}, {h.x, h.y, h.z});    // right wall
    AddBox(*m, {-h.x, -h.y, -h.z}, {h.x, h.y, -h.z + w});  // back wall
    AddBox(*m, {-h.x, -h.y, h.z - w}, {h.x, h.y, h.z});    // front wall
    return m;
}

MeshPtr MakeFish(const char* name, int shape) {
    auto m = std::make_shared<Mesh>(name);
    struct Section {
        float z, rx, ry;
    };
    std::vector<Section> body;
    switch (shape % 3) {
        case 0:
            body = {{-0.30f, 0.02f, 0.05f},
                    {-0.15f, 0.07f, 0.14f},
                    {0.05f, 0.10f, 0.18f},
                    {0.22f, 0.07f, 0.12f},
                    {0.32f, 0.02f, 0.03f}};
            break;
        case 1:
            body = {{-0.25f, 0.03f, 0.06f},
                    {-0.12f, 0.11f, 0.22f},
                    {0.04f, 0.13f, 0.26f},
                    {0.18f, 0.09f, 0.17f},
                    {0.27f, 0.02f, 0.04f}};
            break;
        default:
            body = {{-0.35f, 0.02f, 0.04f},
                    {-0.18f, 0.06f, 0.11f},
                    {0.06f, 0.08f, 0.14f},
                    {0.28f, 0.05f, 0.08f},
                    {0.38f, 0.01f, 0.02f}};
            break;
    }
    std::vector<std::vector<Vec3>> rings;
    for (const Section& s : body) rings.push_back(Ellipse(s.z, s.rx, s.ry, 8));
    Loft(*m, rings);
    // Tail fin: two triangles fanning behind the body.
    float tz = body.front().z;
    float fin = shape % 3 == 2 ? 0.22f : 0.16f;
    Tri(*m, {0, 0, tz + 0.02f}, {0, fin, tz - 0.16f}, {0, -fin, tz - 0.16f});
    Tri(*m, {0, 0, tz + 0.02f}, {0, -fin, tz - 0.16f}, {0, fin, tz - 0.16f});
    // Dorsal fin.
    float dz = body[2].z, dy = body[2].ry;
    Tri(*m, {0, dy, dz + 0.08f}, {0, dy + 0.1f, dz - 0.06f}, {0, dy, dz - 0.1f});
    Tri(*m, {0, dy, dz + 0.08f}, {0, dy, dz - 0.1f}, {0, dy + 0.1f, dz - 0.06f});
    return m;
}

MeshPtr MakePrism(const char* name, int sides, float r, float height) {
    auto m = std::make_shared<Mesh>(name);
    std::vector<std::vector<Vec3>> rings;
    // Loft runs along z; build along z then swap to y.
    rings.push_back(Ellipse(-height * 0.5f, r, r, sides));
    rings.push_back(Ellipse(height * 0.5f, r, r, sides));
    Loft(*m, rings);
    for (Vertex& v : m->vertices) {
        v.position = {v.position.x, v.position.z, -v.position.y};
        v.normal = {v.normal.x, v.normal.z, -v.normal.y};
    }
    return m;
}

MeshPtr MakeBall(const char* name, float r, int rings, int segments) {
    auto m = std::make_shared<Mesh>(name);
    auto at = [&](int i, int j) {
        float th = kPi * static_cast<float>(i) / static_cast<float>(rings);
        float ph = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        return Vec3{r * std::sin(th) * std::cos(ph), r * std::cos(th),
                    r * std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            Vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            if (i > 0) Tri(*m, a, b, c);
            if (i < rings - 1) Tri(*m, a, c, d);
        }
    return m;
}

MeshPtr MakeStar(const char* name, float r) {
    auto m = std::make_shared<Mesh>(name);
    const int points = 5;
    for (int i = 0; i < points; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / points;
        float a1 = a0 + kPi / points;
        float a2 = a0 + 2 * kPi / points;
        Vec3 tip{r * std::cos(a0), r * std::sin(a0), 0};
        Vec3 in1{0.45f * r * std::cos(a1), 0.45f * r * std::sin(a1), 0};
        Vec3 in0{0.45f * r * std::cos(a0 - kPi / points), 0.45f * r * std::sin(a0 - kPi / points),
                 0};
        (void)a2;
        Vec3 front{0, 0, 0.25f * r}, back{0, 0, -0.25f * r};
        Tri(*m, front, in0, tip);
        Tri(*m, front, tip, in1);
        Tri(*m, back, tip, in0);
        Tri(*m, back, in1, tip);
    }
    return m;
}

MeshPtr MakeRibbon(const char* name, const TrackPath& path, float width, float step) {
    auto m = std::make_shared<Mesh>(name);
    const float length = path.Length();
    const int n = std::max(2, static_cast<int>(length / step));
    auto edge = [&](float d, float side) {
        Quat q = path.RotationAtDistance(d, EndOfPath::Loop);
        return path.PointAtDistance(d, EndOfPath::Loop) + q.Right() * (side * width * 0.5f);
    };
    for (int i = 0; i < n; ++i) {
        float d0 = length * static_cast<float>(i) / static_cast<float>(n);
        float d1 = length * static_cast<float>(i + 1) / static_cast<float>(n);
        float v0 = static_cast<float>(i) / static_cast<float>(n);
        float v1 = static_cast<float>(i + 1) / static_cast<float>(n);
        Vec3 a = edge(d0, -1), b = edge(d0, 1), c = edge(d1, 1), d = edge(d1, -1);
        Vec3 nrm = path.RotationAtDistance(d0, EndOfPath::Loop).Up();
        uint32_t base = static_cast<uint32_t>(m->vertices.size());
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
            bool edge = x < 2 || x > 29;
            bool stripe = (x == 15 || x == 16) && y < 16;
            uint8_t v = edge     ? 235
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
