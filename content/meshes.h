// The game's shapes, made in code: flat-shaded meshes that read well lit from above.
#pragma once

#include <vector>

#include "platform/path/track_path.h"
#include "platform/render/material.h"

namespace fc::content {

// An axis-aligned box centred on the origin.
MeshPtr MakeBox(const char* name, Vec3 size);
// An open-topped box: a floor and four walls, the opening facing +y.
MeshPtr MakeOpenBox(const char* name, Vec3 size, float wall);
// A low-poly fish, nose along +z. Three silhouettes: 0 slim, 1 round, 2 long-finned.
MeshPtr MakeFish(const char* name, int shape);
// A prism with `sides` sides along y (a cylinder for many sides).
MeshPtr MakePrism(const char* name, int sides, float radius, float height);
// A faceted ball.
MeshPtr MakeBall(const char* name, float radius, int rings = 6, int segments = 10);
// A star-like pick-up: a spiky ball.
MeshPtr MakeStar(const char* name, float radius);
// The road: a ribbon of `width` along the whole path, one quad every `step` units, its
// v coordinate running 0 … 1 over the length (so a tiling of 2000 repeats the road texture).
MeshPtr MakeRibbon(const char* name, const TrackPath& path, float width, float step);

// A small repeating road texture: a lane stripe on asphalt.
std::shared_ptr<Texture> MakeRoadTexture();

}  // namespace fc::content
