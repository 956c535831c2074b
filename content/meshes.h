// The game's shapes, made in code: flat-shaded meshes that read well lit from above. Every
// mesh keeps the name the game knows it by (the obstacles' shapes are compared by name).
#pragma once

#include <vector>

#include "platform/path/track_path.h"
#include "platform/render/material.h"

namespace fc::content {

// --- Plain shapes (meshes.cpp) ----------------------------------------------------------------
// An axis-aligned box centred on `centre`.
MeshPtr MakeBox(const char* name, Vec3 size, Vec3 centre = {});
// An open-topped box: a floor and four walls, the opening facing +y.
MeshPtr MakeOpenBox(const char* name, Vec3 size, float wall);
// A prism with `sides` sides along y (a cylinder for many sides).
MeshPtr MakePrism(const char* name, int sides, float radius, float height);
// A faceted ball.
MeshPtr MakeBall(const char* name, float radius, int rings = 6, int segments = 10);
// The road: a ribbon of `width` along the whole path, one quad every `step` units, its
// v coordinate running 0 … 1 over the length (so a tiling of 2000 repeats the road texture).
MeshPtr MakeRibbon(const char* name, const TrackPath& path, float width, float step);
// A small repeating road texture: a lane stripe on asphalt.
std::shared_ptr<Texture> MakeRoadTexture();

// --- Fish (fish_meshes.cpp) -------------------------------------------------------------------
// A low-poly fish, nose along +z. Three silhouettes: 0 slim, 1 round, 2 long-finned.
MeshPtr MakeFish(const char* name, int shape);

// --- Props (prop_meshes.cpp) ------------------------------------------------------------------
// The carrier: a low chassis with a push bar in front and the cab at the back; nose along +z.
MeshPtr MakeCarrier(const char* name);
// The cab's windows, to wear a see-through material over MakeCarrier's cab.
MeshPtr MakeCarrierGlass(const char* name);
// An open cage of bars: `sides` posts round a ring of `radius`, frames top and bottom.
MeshPtr MakeCage(const char* name, int sides, float radius, float height, float bar);
// A ball of three hoops about the three axes.
MeshPtr MakeHoops(const char* name, float radius, float bar);
// A hex bolt head, standing out along +z from the origin.
MeshPtr MakeBolt(const char* name);
// A pine: trunk and three tiers, 4 high, centred on the origin.
MeshPtr MakeTree(const char* name);
// A squashed, lumpy boulder.
MeshPtr MakeRock(const char* name, float radius);
// A mine: a ball with spikes.
MeshPtr MakeSpikyBall(const char* name, float radius);
// A tall eight-sided gem, points up and down.
MeshPtr MakeCrystal(const char* name, float radius);
// A five-pointed star facing +z, one point up.
MeshPtr MakeStar(const char* name, float radius);

}  // namespace fc::content
