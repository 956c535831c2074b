/*
 * Gives the GL program text for three vertex and fragment pairs as plain strings. The lit and
 * particle vertex stages work out fog, and the lit one light as well, at each corner, so the
 * fragment stages only blend interpolated values. Both use the same fog formula, and a change to
 * one must be made to the other or particles will fade differently from the meshes around them.
 * Names of attributes, uniforms and varyings are matched as text, so a varying must be spelled
 * alike in both stages of its pair.
 */
#include "platform/render/gl_shaders.h"

#include "platform/render/gl_meshes.h"

namespace fc::shaders {

// Road textures tile thousands of times along the track: texture coordinates need full float
// precision in the fragment stage where the device has it.
#define FC_PRECISION                      \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
    "precision highp float;\n"            \
    "#else\n"                             \
    "precision mediump float;\n"          \
    "#endif\n"

// A corner's w names the copy of the mesh it belongs to, and so the object it is drawn for:
// three rows of uPlacements per copy, rotation and scale in x, y, z, position in w.
const char* const kLitVertex = R"(
attribute vec4 aPosition;
attribute vec3 aNormal;
attribute vec2 aUv;
uniform vec4 uPlacements[24];
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uLightDirection;
uniform vec2 uTextureScale;
uniform vec2 uTextureOffset;
uniform vec2 uFogRange;
varying vec2 vUv;
varying float vLight;
varying float vFog;
void main() {
    int k = int(aPosition.w + 0.5) * 3;
    vec4 r0 = uPlacements[k];
    vec4 r1 = uPlacements[k + 1];
    vec4 r2 = uPlacements[k + 2];
    vec3 p = aPosition.xyz;
    vec3 world = vec3(dot(r0.xyz, p) + r0.w, dot(r1.xyz, p) + r1.w, dot(r2.xyz, p) + r2.w);
    gl_Position = uViewProjection * vec4(world, 1.0);
    vUv = aUv * uTextureScale + uTextureOffset;
    // Normals take the inverse scale: each column divided by its squared length.
    vec3 m = aNormal / (r0.xyz * r0.xyz + r1.xyz * r1.xyz + r2.xyz * r2.xyz);
    vec3 n = normalize(vec3(dot(r0.xyz, m), dot(r1.xyz, m), dot(r2.xyz, m)));
    float sun = max(dot(n, uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vLight = 0.38 + 0.2 * sky + 0.55 * sun;
    float distance = length(world - uEye);
    vFog = clamp((uFogRange.y - distance) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
}
)";
// The shader text cannot read the C++ constant, so its literal 24 is checked here. A corner with w
// = 2 reads rows 6, 7 and 8; the eighth copy, w = 7, reads 21 to 23, the last in the array.
static_assert(GlMeshes::kMaxCopies * 3 == 24, "uPlacements holds three rows per copy");

// The precision lines are joined on as adjacent string literals and must come before the first
// float declaration. Emission is added before the fog, so glowing surfaces fade with distance too,
// while alpha takes neither light nor fog. vFog is 1 up close and 0 at the far end, where only the
// fog colour remains.
const char* const kLitFragment = FC_PRECISION R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uFogColor;
varying vec2 vUv;
varying float vLight;
varying float vFog;
void main() {
    vec4 albedo = uColor * texture2D(uTexture, vUv);
    vec3 lit = albedo.rgb * vLight + uEmission;
    gl_FragColor = vec4(mix(uFogColor, lit, vFog), albedo.a);
}
)";

// Positions arrive in world space, so no placement rows are needed. With a fog range of 100 to
// 300, a corner 150 away gets (300 - 150) / 200 = 0.75. The two ends of the range must differ, or
// this divides by zero.
const char* const kParticleVertex = R"(
attribute vec3 aPosition;
attribute vec4 aColor;
attribute vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec2 uFogRange;
varying vec4 vColor;
varying vec2 vCorner;
varying float vFog;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
    vCorner = aCorner;
    float distance = length(aPosition - uEye);
    vFog = clamp((uFogRange.y - distance) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
}
)";

// Opacity is full up to 0.55 from the quad's centre and falls smoothly to nothing at 1. Midway, at
// 0.775, it is half. Fragments outside the disc are discarded.
const char* const kParticleFragment = R"(
precision mediump float;
uniform vec3 uFogColor;
varying vec4 vColor;
varying vec2 vCorner;
varying float vFog;
void main() {
    float disc = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    if (disc <= 0.0) discard;
    gl_FragColor = vec4(mix(uFogColor, vColor.rgb, vFog), vColor.a * disc);
}
)";

// Maps pixels to clip space: on a viewport 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5. The
// y axis is not flipped, so y = 0 is the bottom edge.
const char* const kUiVertex = R"(
attribute vec2 aPosition;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uViewport;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// An alpha-only texture samples with black rgb, which would turn glyphs black. With uCoverageOnly
// at 1 the rgb becomes white and the vertex colour shows; at 0 the texel is used whole.
const char* const kUiFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform float uCoverageOnly;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vec4 t = texture2D(uTexture, vUv);
    t = mix(t, vec4(1.0, 1.0, 1.0, t.a), uCoverageOnly);
    gl_FragColor = vColor * t;
}
)";

#undef FC_PRECISION

}  // namespace fc::shaders
