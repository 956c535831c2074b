/*
 * Turns a UiModel and its UiRect into one UiMeshItem in framebuffer pixels. Visibility, room and
 * alpha are checked first, so a model that would not show costs no pass over its vertices. The
 * size is then measured on the model as turned, made into one even scale, and written as the
 * matrix that carries the mesh to pixels.
 */
#include "platform/render/ui_mesh_item.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/render/ui_model.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_rect.h"

namespace fc {

std::optional<UiMeshItem> PlaceUiModel(const UiModel& model, float scale, Vec2 offset, float fade) {
    if (!model.IsDrawn()) return std::nullopt;
    const auto* rect = model.object().Get<UiRect>();
    if (!rect) return std::nullopt;
    const UiBox canvasBox = rect->CanvasRect();
    UiMeshItem item;
    item.box = {canvasBox.min * scale + offset, canvasBox.max * scale + offset};
    const float fill = std::clamp(model.fill, 0.0f, 1.0f);
    // Written as !(x > 0) so that a NaN size or fill is turned away along with zero and negative
    // ones.
    if (!(item.box.Width() > 0) || !(item.box.Height() > 0) || !(fill > 0)) return std::nullopt;

    const Color own = model.silhouetted ? model.silhouetteColor : model.material->color;
    item.color = DrawnColor(model.object(), own);
    item.color.a *= std::clamp(fade, 0.0f, 1.0f);
    if (!(item.color.a > 0)) return std::nullopt;
    item.flat = model.silhouetted;
    if (!item.flat) item.emission = model.material->GetColor(kEmissionColor, Color::Black());

    const Quat turn = Normalized(model.DrawnRotation());
    const Basis turned = Basis::From(turn, Vec3::One());
    // The model's middle and half-size as drawn (its own units, canvas axes).
    Vec3 middle, half{model.Radius(), model.Radius(), model.Radius()};
    if (model.turnDegreesPerSecond == 0) {
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const Vertex& v : model.GetMesh()->vertices) {
            const Vec3 p = turned * (v.position - model.Centre());
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        middle = (lo + hi) * 0.5f;
        half = (hi - lo) * 0.5f;
    }
    // The tighter axis decides: a 100 by 60 box, fill 0.9 and a half-size of 1 by 1 give 0.45 * 60
    // = 27 pixels per unit, so the model spans 54 of the 60. The floor of 1e-6 keeps a mesh seen
    // edge-on from dividing by zero.
    const float pixelsPerUnit = fill * 0.5f *
                                std::min(item.box.Width() / std::max(half.x, 1e-6f),
                                         item.box.Height() / std::max(half.y, 1e-6f));
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return std::nullopt;
    const Basis b = Basis::From(turn, {pixelsPerUnit, pixelsPerUnit, pixelsPerUnit});
    // Where the mesh's own origin goes: its middle as drawn on the box's centre.
    const Vec3 shift = b * model.Centre() + middle * pixelsPerUnit;
    const Vec2 at = item.box.Center();
    // A vertex v lands on b * v + move, so the drawn middle cancels out to the box's centre in x
    // and y, and to zero in z.
    const float move[3] = {at.x - shift.x, at.y - shift.y, -shift.z};
    for (int r = 0; r < 3; ++r) {
        item.toPixels.at(r, 0) = b.row[r].x;
        item.toPixels.at(r, 1) = b.row[r].y;
        item.toPixels.at(r, 2) = b.row[r].z;
        item.toPixels.at(r, 3) = move[r];
    }
    item.normals = turned;
    item.depth = std::max(half.z, 1e-6f) * pixelsPerUnit;
    item.mesh = model.GetMesh();
    return item;
}

}  // namespace fc
