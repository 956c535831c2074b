// The loading look: the start scene's loading page with its cycling dots, and the veil a level
// opens with (screens/level_veil.h), in the same backdrop and lettering.
#pragma once

namespace fc {
class SceneObject;
class World;
}  // namespace fc

namespace fc::content {

// The start scene's loading page under `canvas`, shown from the start, dots cycling.
SceneObject& BuildLoadingPage(World& w, SceneObject& canvas);

// The game scene's opening veil, on a canvas of its own over the HUD and pages.
void BuildLevelVeil(World& w);

}  // namespace fc::content
