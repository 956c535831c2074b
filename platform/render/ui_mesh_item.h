// A UI model as the renderer draws it: its mesh, where it stands in the framebuffer's pixels
// and what colour it wears, worked out from a UiModel when the UI's draw list is built.
//
// Pixel space is the UI's (origin bottom left, y up) with z into the screen, in pixels, about
// the model's centre: the model's depth lies within ±depth. Normals turn with the model only
// (it is scaled evenly), so the light falls on it as it turns.
#pragma once

#include <optional>

#include "platform/math/vec.h"
#include "platform/render/mat4.h"
#include "platform/render/material.h"
#include "platform/ui/ui_box.h"

namespace fc {

class UiModel;

struct UiMeshItem {
    MeshPtr mesh;
    Mat4 toPixels;               // the mesh's own space to pixel space
    Basis normals;               // the mesh's normals into pixel space's directions
    float depth = 0;             // half the model's depth in pixels
    UiBox box;                   // the pixels the model is fitted in
    Color color;                 // lit colour, or the flat colour when `flat`
    Color emission{0, 0, 0, 1};  // the glow added to the lit colour
    bool flat = false;           // a silhouette: drawn in `color` as it is, unlit
};

// Where and how `model` is drawn on a canvas of `scale` pixels per canvas unit, moved by
// `offset` pixels and faded by `fade`; nothing when it is not drawn, has no room, or is fully
// transparent.
std::optional<UiMeshItem> PlaceUiModel(const UiModel& model, float scale, Vec2 offset, float fade);

}  // namespace fc
