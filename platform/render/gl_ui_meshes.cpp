/*
 * Turns a UI model's indexed mesh into a GPU buffer of plain triangles and draws it over the
 * game's area with its own small shader. Draw builds the program at its first use, asks Upload for
 * the mesh's buffer, sets the uniforms and then draws once, or twice when the model is fading.
 * Buffers are kept in a map keyed by mesh address, with a weak pointer beside each, so the map
 * never keeps a mesh alive; Prune frees those whose mesh has gone.
 */
#include "platform/render/gl_ui_meshes.h"

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_device.h"

namespace fc {
namespace {

// The scene's light (gl_shaders.cpp), with no fog and no texture.
const char* const kVertex = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
uniform mat4 uToClip;
uniform mat3 uNormals;
uniform vec3 uLightDirection;
varying float vLight;
void main() {
    gl_Position = uToClip * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormals * aNormal);
    float sun = max(dot(n, uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vLight = 0.38 + 0.2 * sky + 0.55 * sun;
}
)";

// With uFlat at 1 the mix yields the plain colour, without light or emission; at 0 it yields the
// lit colour plus emission. Alpha is the colour's own either way.
const char* const kFragment = R"(
precision mediump float;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uFlat;
varying float vLight;
void main() {
    vec3 lit = uColor.rgb * vLight + uEmission;
    gl_FragColor = vec4(mix(lit, uColor.rgb, uFlat), uColor.a);
}
)";

struct CornerVertex {
    Vec3 position;
    Vec3 normal;
};

}  // namespace

GlUiMeshes::~GlUiMeshes() {
    for (auto& [mesh, up] : uploaded_) glDeleteBuffers(1, &up.buffer);
}

void GlUiMeshes::Prune() {
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.mesh.expired()) {
            // The buffer is a bare GL name, so erasing the entry alone would leak it on the
            // device.
            glDeleteBuffers(1, &it->second.buffer);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

// A buffer of 0 marks a new entry. An entry whose weak pointer no longer matches belonged to an
// earlier mesh at the same address: its buffer name is used again and its contents are replaced.
const GlUiMeshes::Uploaded* GlUiMeshes::Upload(const MeshPtr& mesh) {
    Uploaded& up = uploaded_[mesh.get()];
    if (up.buffer && up.mesh.lock() == mesh) return &up;
    if (!up.buffer) glGenBuffers(1, &up.buffer);
    up.mesh = mesh;
    std::vector<CornerVertex> corners;
    corners.reserve(mesh->indices.size());
    const auto& src = mesh->vertices;
    const auto& idx = mesh->indices;
    // An incomplete last triangle is dropped: with 7 indices, t takes 0 and 3 and the seventh
    // index is ignored.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        // One index out of range drops the whole triangle, so the corners stay in groups of three.
        if (idx[t] >= src.size() || idx[t + 1] >= src.size() || idx[t + 2] >= src.size()) continue;
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = src[idx[t + static_cast<size_t>(k)]];
            corners.push_back({v.position, v.normal});
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, up.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(CornerVertex)),
                 corners.data(), GL_STATIC_DRAW);
    // Counts the corners really sent, which may be fewer than the indices; Draw skips a mesh left
    // with none.
    up.vertices = corners.size();
    return &up;
}

void GlUiMeshes::Draw(const UiMeshItem& item, Vec3 light, GlDevice& device) {
    // Written as a negation so that a NaN depth is turned away along with zero and negative ones;
    // depth is a divisor below.
    if (broken_ || !item.mesh || !(item.depth > 0)) return;
    if (!built_) {
        std::string why;
        if (!program_.Build(kVertex, kFragment, {"aPosition", "aNormal"}, &why,
                            &device.ProgramCache())) {
            log::Error("the UI's models are not drawn: " + why);
            // A failed build is not tried again, so the error is logged once and not at each draw.
            broken_ = true;
            return;
        }
        built_ = true;
    }
    const Uploaded* up = Upload(item.mesh);
    if (up->vertices == 0) return;

    // Pixel space to clip space: the game's area, and the model's depth within ±1.
    Mat4 toClip;
    // Together with the -1 offsets this maps 0 to -1 and the full width to +1: on a width of 800,
    // pixel 400 lands at 0.
    toClip.at(0, 0) = 2.0f / static_cast<float>(device.Width());
    toClip.at(1, 1) = 2.0f / static_cast<float>(device.Height());
    // The extra hundredth keeps the model's extremes off the clip planes: a depth of 50 maps z =
    // 50 to 50 / 50.5, about 0.99.
    toClip.at(2, 2) = 1.0f / (item.depth * 1.01f);
    toClip.at(0, 3) = -1;
    toClip.at(1, 3) = -1;
    toClip = toClip * item.toPixels;
    float normals[9];
    for (int r = 0; r < 3; ++r) {
        const Vec3 row = item.normals.row[r];
        // GL takes the matrix column by column, so each row is spread over the three columns.
        normals[0 * 3 + r] = row.x;
        normals[1 * 3 + r] = row.y;
        normals[2 * 3 + r] = row.z;
    }

    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.Uniform("uToClip"), 1, GL_FALSE, toClip.m);
    glUniformMatrix3fv(program_.Uniform("uNormals"), 1, GL_FALSE, normals);
    const Vec3 l = Normalized(light);
    glUniform3f(program_.Uniform("uLightDirection"), l.x, l.y, l.z);
    const Color c = item.color, e = item.emission;
    glUniform4f(program_.Uniform("uColor"), c.r, c.g, c.b, c.a);
    glUniform3f(program_.Uniform("uEmission"), e.r, e.g, e.b);
    glUniform1f(program_.Uniform("uFlat"), item.flat ? 1.0f : 0.0f);

    glBindBuffer(GL_ARRAY_BUFFER, up->buffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CornerVertex),
                          reinterpret_cast<const void*>(offsetof(CornerVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(CornerVertex),
                          reinterpret_cast<const void*>(offsetof(CornerVertex, normal)));

    glDepthMask(GL_TRUE);
    // The clear obeys the depth mask, so the mask has to be on before it.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets the second pass of a fading model through, as its nearest surface has
    // exactly the depth the first pass wrote.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    if (c.a < 1) {
        // Fading: only the nearest surface is blended, so the model's far side does not show
        // through its near side.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        device.Draw(GL_TRIANGLES, 0, up->vertices);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    device.Draw(GL_TRIANGLES, 0, up->vertices);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace fc
