// A 3D model shown in the UI: a mesh drawn small inside its object's UiRect, lit like the
// scene, between the images and labels drawn before and after it (ui_draw_list.h).
//
// A model that stands still is fitted to the rect as it is turned: its extent spans `fill` of
// the rect's width or height, whichever it meets first, its middle on the rect's centre. A
// model that turns is fitted by its bounding sphere instead (the sphere's diameter spans
// `fill` of the rect's shorter side), so it keeps its size and stays inside at every turn.
// `rotation` turns the model in the canvas's space (x right, y up, z into the screen; the light
// comes from above, a little from the front left, as in the scene). A model with
// `turnDegreesPerSecond` turns about the canvas's up axis by that much a second of wall time (so it
// turns while the game is held), starting again from `rotation` each time it is shown;
// `tiltDegrees` shows it that far from above. It wears its material's colour and glow (textures are
// not drawn), times the rect's tint and the groups' alpha; a silhouetted model is drawn flat in
// `silhouetteColor` instead, unlit.
//
// The sphere is measured when the mesh is set: a mesh changed afterwards is set again.
#pragma once

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/render/material.h"

namespace fc {

class UiModel final : public Component {
    FC_COMPONENT(UiModel)
public:
    MaterialPtr material;
    Quat rotation = Quat::Identity();
    float turnDegreesPerSecond = 0;
    float swayDegrees = 0;
    float tiltDegrees = 0;
    float fill = 0.9f;
    bool silhouetted = false;
    Color silhouetteColor{0.04f, 0.06f, 0.12f, 1};

    void SetMesh(MeshPtr mesh);
    const MeshPtr& GetMesh() const { return mesh_; }
    // The mesh's bounding sphere, in its own units: centred on its bounding box.
    Vec3 Centre() const { return centre_; }
    float Radius() const { return radius_; }

    // The rotation drawn now: tilted, turned, then `rotation`.
    Quat DrawnRotation() const;
    float Turned() const { return turned_; }

    // Active, enabled, with a mesh of triangles and a material.
    bool IsDrawn() const;

    void OnShown() override { turned_ = 0; }
    void OnFrame() override;

private:
    MeshPtr mesh_;
    Vec3 centre_;
    float radius_ = 0;
    float turned_ = 0;  // degrees, kept within 0 … 360
};

}  // namespace fc
