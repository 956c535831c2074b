// The renderer's shaders, GLSL ES 1.00, so the same text serves WebGL.
//   lit:      the scene's meshes, each corner placed by its object's row of placements;
//             flat lambert from one light above plus
//             a sky/ground ambient, main colour × main texture, emission added, linear fog
//   particle: unlit soft round bits on camera-facing quads, fogged, blended
//   ui:       2D coloured quads in framebuffer pixels; texture rgba, or coverage in alpha only
#pragma once

namespace fc::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace fc::shaders
