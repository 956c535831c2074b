/*
 * Turns a world's canvases into a frame of UI vertices, draws and model meshes. Build() first
 * brings the canvas list up to date, then goes through the canvases in drawing order, following
 * for each a flattened list of its objects that is kept until the hierarchy stamp changes. On the
 * way, fade and offset pass from parent to child, and images, labels and models are handed to the
 * Add functions. Those append new vertices or replay ones the memo kept under an equal key. Use()
 * has to open a fitting draw before vertices are added, because they are counted on the last draw.
 * Element pointers are set last, when vertices_ has stopped growing.
 */
#include "platform/render/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "platform/core/world.h"
#include "platform/render/ui_icons.h"
#include "platform/render/ui_model.h"
#include "platform/render/ui_shapes.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_rich_label.h"
#include "platform/ui/ui_text.h"

namespace fc {
namespace {

// Layouts of labels not drawn for this many builds are let go.
constexpr uint64_t kForgetTextAfterBuilds = 600;

// Whether `cached` holds the runs `text` draws now.
bool SameRuns(const std::vector<TextRun>& cached, const UiText& text) {
    // A run's drawn colour is compared, not its own, because DrawnRuns() stores the drawn one.
    // Glyph quads carry their colour, so a change of colour alone must also count as a difference.
    if (const auto* rich = dynamic_cast<const UiRichLabel*>(&text)) {
        const std::vector<TextRun>& runs = rich->Runs();
        if (runs.size() != cached.size()) return false;
        for (size_t i = 0; i < runs.size(); ++i) {
            TextStyle style = runs[i].style;
            style.color = rich->DrawnRunColor(runs[i]);
            if (runs[i].text != cached[i].text || !(style == cached[i].style)) return false;
        }
        return true;
    }
    // A plain label counts as one run. The style has to be put together just as DrawnRuns() does
    // it, or the cached layout would not match and the label would be laid out at every build.
    TextStyle style;
    style.color = text.DrawnColor();
    style.size = text.fontSize;
    return cached.size() == 1 && cached[0].text == text.text && cached[0].style == style;
}

// Assigned over the runs of the last layout, so their texts keep their storage.
void DrawnRuns(const UiText& text, std::vector<TextRun>& out) {
    if (const auto* rich = dynamic_cast<const UiRichLabel*>(&text)) {
        const std::vector<TextRun>& runs = rich->Runs();
        out.resize(runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            out[i].text = runs[i].text;
            out[i].style = runs[i].style;
            out[i].style.color = rich->DrawnRunColor(runs[i]);
        }
        return;
    }
    out.resize(1);
    out[0].text = text.text;
    // The whole style is reset first: fields not set here, such as italic, must hold the defaults
    // SameRuns() compares with.
    out[0].style = TextStyle{};
    out[0].style.color = text.DrawnColor();
    out[0].style.size = text.fontSize;
}

// Use() merges neighbouring images into one draw on this answer, so both the name and the pixels
// have to agree.
bool SameSprite(const Sprite& a, const Sprite& b) {
    return a.name == b.name && a.pixels == b.pixels;
}

// The point of the rect's edge in the direction `degrees` clockwise from straight up.
Vec2 EdgePoint(const UiBox& box, float degrees) {
    // Sends a ray from the centre and stops at the side it meets first. In a box 100 wide and 50
    // high, 45 degrees gives tx = 70.7 and ty = 35.4; the smaller wins, and the point lies 25
    // right of and 25 above the centre, on the top edge.
    const float a = degrees * kDegToRad;
    const Vec2 d{std::sin(a), std::cos(a)};
    const Vec2 c = box.Center();
    const float hx = box.Width() * 0.5f, hy = box.Height() * 0.5f;
    // A ray along one axis never meets the sides of the other; the huge distance avoids a division
    // by zero and leaves the choice to the other axis.
    const float tx = std::fabs(d.x) > 1e-6f ? hx / std::fabs(d.x) : 1e30f;
    const float ty = std::fabs(d.y) > 1e-6f ? hy / std::fabs(d.y) : 1e30f;
    const float t = std::min(tx, ty);
    return {c.x + d.x * t, c.y + d.y * t};
}

}  // namespace

void UiDrawList::Build(const World& world, const FontAtlas& font) {
    vertices_.clear();
    sources_.clear();
    replayed_ = 0;
    joinedValid_ = false;
    offset_ = {0, 0};
    fade_ = 1;
    draws_.clear();
    meshes_.clear();
    elements_.clear();
    // Objects may have changed between builds; within one, nothing changes.
    kindsOf_ = {};
    ++builds_;
    // Pruning runs once in 600 builds rather than at each, so a layout goes when it has been out
    // of use for between 600 and 1199 builds.
    if (builds_ % kForgetTextAfterBuilds == 0) {
        std::erase_if(texts_, [&](const auto& entry) {
            return builds_ - entry.second.drawn >= kForgetTextAfterBuilds;
        });
        memo_.Forget(builds_, kForgetTextAfterBuilds);
    }
    OrderCanvases(world);
    for (const Placed& placed : canvases_) {
        // Marks to which DropCanvasSoFar() rolls back. The last draw's count is among them because
        // this canvas's first vertices may join a draw the canvas before it opened.
        canvasVertices_ = vertices_.size();
        canvasReplayed_ = replayed_;
        canvasDraws_ = draws_.size();
        canvasLastCount_ = draws_.empty() ? 0 : draws_.back().count;
        canvasMeshes_ = meshes_.size();
        canvasElements_ = elements_.size();
        Walk(placed.walkBegin, placed.walkEnd, *placed.canvas, font);
    }
    // Built vertices stay put from here on.
    for (size_t i = 0; i < elements_.size(); ++i) {
        // sources_ runs parallel to elements_: either the memo's vector or an index into
        // vertices_. An index is stored during the walk because a growing vertices_ may move its
        // storage and leave a pointer dangling.
        const auto& [kept, at] = sources_[i];
        elements_[i].vertices = kept ? kept->data() : vertices_.data() + at;
    }
}

// Joins built and replayed vertices into one run, in element order. That copy is made on the first
// call after a Build() and reused until the next one clears joinedValid_.
const std::vector<UiVertex>& UiDrawList::Vertices() const {
    if (!joinedValid_) {
        joined_.clear();
        for (const UiElement& e : elements_)
            joined_.insert(joined_.end(), e.vertices, e.vertices + e.count);
        joinedValid_ = true;
    }
    return joined_;
}

// Takes kept vertices into the frame without copying them: Walk() records the vector as the
// element's source, and the counts let later positions in the stream allow for them. A draw must
// already be open.
void UiDrawList::Replayed(const std::vector<UiVertex>& kept) {
    replay_ = &kept;
    replayed_ += kept.size();
    draws_.back().count += kept.size();
}

// Only the few canvases are looked at, through the world's list of them, not every object:
// hierarchy order is the order of their paths from the roots.
void UiDrawList::OrderCanvases(const World& world) {
    // With the same world and stamp, the canvas list, paths and flattened walks are reused. A
    // canvas's sortOrder is checked apart from the stamp, and a change there costs a sort, not a
    // new listing.
    if (canvasesWorld_ == &world && canvasesStamp_ == world.HierarchyStamp()) {
        bool sorted = true;
        for (const Placed& p : canvases_) sorted = sorted && p.sortOrder == p.canvas->sortOrder;
        if (!sorted) SortCanvases();
        return;
    }
    canvasesWorld_ = &world;
    canvasesStamp_ = world.HierarchyStamp();
    canvases_.clear();
    paths_.clear();
    walk_.clear();
    walkDrawn_.clear();
    std::vector<SceneObject*>& roots = roots_;
    roots.clear();
    world.ForEach<UiCanvas>([&](const UiCanvas& c) {
        // An object's first canvas is the one that draws it.
        if (!c.IsActiveAndEnabled() || c.object().Get<UiCanvas>() != &c) return;
        // The roots are fetched when the first usable canvas turns up and then serve the rest of
        // the loop.
        if (roots.empty()) world.Roots(roots);
        const auto begin = static_cast<uint32_t>(paths_.size());
        const SceneObject* o = &c.object();
        // Indices are gathered from the canvas upwards, the root's place is added last, and the
        // whole is reversed. A canvas that is child 2 of child 0 of the root at place 1 pushes 2,
        // 0, 1 and ends up with the path 1, 0, 2.
        for (; o->Parent(); o = o->Parent()) paths_.push_back(o->SiblingIndex());
        const auto root = std::find(roots.begin(), roots.end(), o);
        if (root == roots.end()) {  // not in a loaded scene
            // Takes back the indices pushed on the way up, as no canvas entry will refer to them.
            paths_.resize(begin);
            return;
        }
        paths_.push_back(static_cast<int>(root - roots.begin()));
        std::reverse(paths_.begin() + begin, paths_.end());
        const auto walkBegin = static_cast<uint32_t>(walk_.size());
        ListWalk(c.object(), c, -1);
        canvases_.push_back({&c, begin, static_cast<uint32_t>(paths_.size()), c.sortOrder,
                             walkBegin, static_cast<uint32_t>(walk_.size())});
    });
    // One slot for each walk entry, sized here because Walk() writes them by index.
    inherited_.resize(walk_.size());
    kindsOf_ = {};
    SortCanvases();
}

void UiDrawList::SortCanvases() {
    // The orders are copied before sorting, so the comparison reads the same values that
    // OrderCanvases() later checks for changes.
    for (Placed& p : canvases_) p.sortOrder = p.canvas->sortOrder;
    std::sort(canvases_.begin(), canvases_.end(), [&](const Placed& a, const Placed& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        // Among equal orders the paths decide. An ancestor's path is a prefix of its descendant's,
        // so 1, 0 comes before 1, 0, 2 and the outer canvas is drawn first, under the inner one.
        return std::lexicographical_compare(
            paths_.begin() + a.pathBegin, paths_.begin() + a.pathEnd, paths_.begin() + b.pathBegin,
            paths_.begin() + b.pathEnd);
    });
}

// Undoes what the current canvas has added, for an image that covers everything below it. Earlier
// canvases stay as they were.
void UiDrawList::DropCanvasSoFar() {
    vertices_.resize(canvasVertices_);
    replayed_ = canvasReplayed_;
    draws_.resize(canvasDraws_);
    meshes_.resize(canvasMeshes_);
    elements_.resize(canvasElements_);
    sources_.resize(canvasElements_);
    // If the canvas before left a draw of 60 vertices and this one added 12 to it, the draw
    // survives the resize and must go back from 72 to 60.
    if (!draws_.empty()) draws_.back().count = canvasLastCount_;
    dropped_ = true;
}

// Flattens an object and its descendants depth first, a parent ahead of its children, so that
// Walk() finds the parent's inherited values already filled in. An inactive object leaves out its
// whole subtree.
void UiDrawList::ListWalk(const SceneObject& object, const UiCanvas& canvas, int parent) {
    if (!object.ActiveInHierarchy()) return;
    // This refers to the single cached entry, which the recursion below overwrites; walk_ takes
    // its copy before that happens.
    const ObjectKinds& kinds = KindsOf(object);
    // A canvas inside this one draws in its own turn.
    if (&object != &canvas.object() && kinds.first[static_cast<int>(Kind::Canvas)]) return;
    const auto drawnBegin = static_cast<uint32_t>(walkDrawn_.size());
    for (int i = 0; i < object.ComponentCount(); ++i) {
        const Component* c = object.ComponentAt(i);
        if (!c) continue;
        const Kind kind = KindOf(*c);
        // These kinds produce output of their own. Buttons and rects are reached through the
        // entry's kinds instead.
        if (kind == Kind::Image || kind == Kind::Text || kind == Kind::Model)
            walkDrawn_.emplace_back(c, kind);
    }
    const int self = static_cast<int>(walk_.size());
    walk_.push_back({kinds, parent, drawnBegin, static_cast<uint32_t>(walkDrawn_.size())});
    for (const SceneObject* child : object.Children()) ListWalk(*child, canvas, self);
}

// Draws one canvas from its range of walk_. Entries must be taken in order, since each reads what
// its parent's turn left in inherited_.
void UiDrawList::Walk(size_t begin, size_t end, const UiCanvas& canvas, const FontAtlas& font) {
    const float scale = canvas.Scale();
    for (size_t e = begin; e < end; ++e) {
        const WalkEntry& entry = walk_[e];
        // What the parent passes down; the canvas's own object starts from nothing.
        const Inherited from =
            entry.parent < 0 ? Inherited{1, {0, 0}} : inherited_[static_cast<size_t>(entry.parent)];
        fade_ = from.fade;
        offset_ = from.offset;
        // Primes the cache, so the Find() calls made while this object is drawn need not scan its
        // components.
        kindsOf_ = entry.kinds;
        const auto* button =
            static_cast<const UiButton*>(entry.kinds.first[static_cast<int>(Kind::Button)]);
        // The lowered fade is also stored for the children, so a button's label and icons dim
        // along with it.
        if (button && button->enabled() && !button->IsInteractable()) fade_ *= kNotReadyAlpha;
        for (uint32_t d = entry.drawnBegin; d < entry.drawnEnd; ++d) {
            const auto [c, kind] = walkDrawn_[d];
            // Two positions are noted: the one in the frame's stream, which counts replayed
            // vertices, and the one in vertices_, which does not. After 100 built and 40 replayed
            // vertices, an element starts at 140 in the stream but at 100 in vertices_.
            const size_t vertices = Drawn(), built = vertices_.size(), meshes = meshes_.size();
            dropped_ = repeated_ = false;
            replay_ = nullptr;
            switch (kind) {
                case Kind::Image:
                    AddImage(static_cast<const UiImage&>(*c), scale, font);
                    break;
                case Kind::Text:
                    AddText(static_cast<const UiText&>(*c), scale, font);
                    break;
                default:
                    AddModel(static_cast<const UiModel&>(*c), scale);
                    break;
            }
            // Dropped, the canvas so far is gone: the element's vertices are all that is left.
            const size_t first = dropped_ ? canvasVertices_ + canvasReplayed_ : vertices;
            // A component that added neither vertices nor a mesh gets no element. Meshes are
            // tested too because a model adds no vertices.
            if (Drawn() > first || meshes_.size() > (dropped_ ? canvasMeshes_ : meshes)) {
                elements_.push_back({c, first, Drawn() - first, nullptr, draws_.size() - 1,
                                     repeated_ && !dropped_});
                sources_.emplace_back(replay_, dropped_ ? canvasVertices_ : built);
            }
        }
        // The children of a raised button held down sink with its face.
        Vec2 childOffset = offset_;
        const auto* image =
            static_cast<const UiImage*>(entry.kinds.first[static_cast<int>(Kind::Image)]);
        // Only what the children inherit is lowered. The image itself was drawn with the unchanged
        // offset_, and Shaped() has already moved its face down by the same Sink().
        if (image && image->raised && image->IsDrawn() && button && button->IsPressed())
            childOffset.y -= Sink(*image, scale);
        inherited_[e] = {fade_, childOffset};
    }
    fade_ = 1;
    offset_ = {0, 0};
}

UiDrawList::Kind UiDrawList::KindOf(const Component& c) {
    // Found once a concrete type: a cast per component per frame costs more than the walk.
    const std::type_info* type = &typeid(c);
    // Types are told apart by the address of their type_info. Should one type have two addresses,
    // it would merely take a second entry with the same kind.
    for (const auto& [known, kind] : kinds_)
        if (known == type) return kind;
    // Casts are used, not a comparison of types, so that a UiRichLabel, which derives from UiText,
    // counts as Text.
    const Kind kind = dynamic_cast<const UiImage*>(&c)    ? Kind::Image
                      : dynamic_cast<const UiText*>(&c)   ? Kind::Text
                      : dynamic_cast<const UiModel*>(&c)  ? Kind::Model
                      : dynamic_cast<const UiCanvas*>(&c) ? Kind::Canvas
                      : dynamic_cast<const UiRect*>(&c)   ? Kind::Rect
                      : dynamic_cast<const UiButton*>(&c) ? Kind::Button
                                                          : Kind::Other;
    kinds_.emplace_back(type, kind);
    return kind;
}

// Gives the object's first component of type T, or null if it has none. A type without a kind
// listed here stops the compilation.
template <class T>
const T* UiDrawList::Find(const SceneObject& object) {
    // Each of these types is final: a component is one exactly when its kind says so.
    static_assert(std::is_final_v<T>);
    constexpr Kind wanted = std::is_same_v<T, UiImage>    ? Kind::Image
                            : std::is_same_v<T, UiCanvas> ? Kind::Canvas
                            : std::is_same_v<T, UiRect>   ? Kind::Rect
                            : std::is_same_v<T, UiButton> ? Kind::Button
                                                          : Kind::Other;
    static_assert(wanted != Kind::Other);
    return static_cast<const T*>(KindsOf(object).first[static_cast<int>(wanted)]);
}

// Remembers one object at a time: the reference returned holds that object's kinds only until
// another object is asked about or the cache is reset.
const UiDrawList::ObjectKinds& UiDrawList::KindsOf(const SceneObject& object) {
    if (kindsOf_.object == &object) return kindsOf_;
    kindsOf_ = {};
    kindsOf_.object = &object;
    static_assert(static_cast<int>(Kind::Button) < 7);
    for (int i = 0; i < object.ComponentCount(); ++i) {
        const Component* c = object.ComponentAt(i);
        if (!c) continue;
        const Component*& first = kindsOf_.first[static_cast<int>(KindOf(*c))];
        // With several components of one kind, the first in component order is kept.
        if (!first) first = c;
    }
    return kindsOf_;
}

// The lip's height: a share of the shorter side after scaling, held between kLipMin and kLipMax,
// and zero when the image is not raised or has no rect. Shaped() and Walk() both use it, which
// keeps a pressed face and its children together.
float UiDrawList::Sink(const UiImage& image, float scale) {
    const auto* rect = image.object().Get<UiRect>();
    if (!rect || !image.raised) return 0;
    const UiBox box = rect->CanvasRect();
    return std::clamp(std::min(box.Width(), box.Height()) * scale * kLipShare, kLipMin, kLipMax);
}

// Draws a rounded shape, raised or flat, with its icon, or replays the one kept for this image.
// Use(false, nullptr) must have been called first.
void UiDrawList::Shaped(const UiImage& image, const UiBox& canvasBox, float scale, Color c,
                        bool pressed, const FontAtlas& font) {
    const size_t before = vertices_.size();
    // Everything the shape's vertices are made from.
    UiVertexMemo::Key key;
    // Whatever the vertices below depend on has to be in the key; a value left out would let an
    // old shape be replayed after that value changed.
    key.Add(canvasBox.min).Add(canvasBox.max).Add(scale).Add(c).Add(pressed ? 1.0f : 0.0f);
    key.Add(image.raised ? 1.0f : 0.0f).Add(image.cornerRadius).Add(static_cast<float>(image.icon));
    key.Add(offset_).Add(fade_).Add(font.solidUv);
    // canvasBox may be just the filled part of the image, so it does not settle the lip's height
    // by itself.
    if (const auto* rect = Find<UiRect>(image.object()); rect && image.raised) {
        const UiBox whole = rect->CanvasRect();  // the lip's height comes from it
        key.Add(whole.min).Add(whole.max);
    }
    if (const std::vector<UiVertex>* kept = memo_.Kept(&image, key, builds_, &repeated_)) {
        Replayed(*kept);
        return;
    }
    c.a *= fade_;
    shapes_.SetSolidUv(font.solidUv);
    ShapeBuilder& s = shapes_;
    // Boxes are scaled first and shifted afterwards, as offset_ is already in scaled units.
    UiBox px{canvasBox.min * scale + offset_, canvasBox.max * scale + offset_};
    const float radius = image.cornerRadius * scale;
    if (image.raised) {
        const float lip = Sink(image, scale);
        const float sink = pressed ? lip : 0;
        const Vec2 up{0, lip}, down{0, sink};
        // The soft shadow: two faint layers under the lip, the lower one wider.
        const Color shadow{0, 0, 0, 0.16f * c.a};
        s.RoundedRect(px.min + Vec2{-1, -1}, px.max - up + Vec2{1, -1}, radius + 1, shadow);
        s.RoundedRect(px.min + Vec2{1, 1}, px.max - up + Vec2{-1, -lip * 0.4f}, radius, shadow);
        Color lipColor = Shade(c, kLipShade);
        s.RoundedRect(px.min + Vec2{1, 2}, px.max - up - Vec2{1, 0}, radius, lipColor);
        // The face moves while the lip stays. With y from 0 to 40 and a lip of 4, the raised face
        // covers 4 to 40 and the pressed one 0 to 36, hiding the lip.
        const UiBox face{px.min + up - down, px.max - down};
        s.RoundedRect(face.min, face.max, radius, c);
        // A band of light across the face's upper half.
        const float inset = std::max(2.0f, radius * 0.35f);
        const Color light{1, 1, 1, 0.16f * c.a};
        s.RoundedRect({face.min.x + inset, face.Center().y}, face.max - Vec2{inset, inset},
                      std::max(0.0f, radius - inset), light);
        // The icon below is placed in the face, not the whole box, so it sinks with a press.
        px = face;
    } else if (image.cornerRadius > 0 || image.icon == Icon::None) {
        // A flat image with an icon and no corner radius skips this and shows the icon alone.
        s.RoundedRect(px.min, px.max, radius, c);
    }
    if (image.icon != Icon::None) DrawIcon(s, image.icon, px, c);
    memo_.Keep(&image, key, vertices_, before, builds_);
    // Shape vertices are counted here in one go, unlike those from Quad(), which counts its own.
    draws_.back().count += vertices_.size() - before;
}

// Makes sure the last draw suits what comes next: continues it, turns over an empty one, or opens
// another. The image may be null when sprite is false.
void UiDrawList::Use(bool sprite, const Sprite* image) {
    // A model stands alone: what follows it is a draw of its own.
    if (!draws_.empty() && draws_.back().mesh < 0) {
        UiDraw& last = draws_.back();
        if (last.sprite == sprite && (!sprite || SameSprite(last.image, *image))) return;
        // A draw can stay empty when its image turned out to have no area; it is given the new
        // contents instead of being left in the list.
        if (last.count == 0) {
            last.sprite = sprite;
            last.image = sprite ? *image : Sprite{};
            return;
        }
    }
    UiDraw d;
    d.sprite = sprite;
    if (sprite) d.image = *image;
    d.first = Drawn();
    draws_.push_back(std::move(d));
}

// Takes corners already scaled, then applies offset_ and fade_ itself, so callers must not. Shear
// moves just the two top corners.
void UiDrawList::Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color c, float shear) {
    min = min + offset_;
    max = max + offset_;
    c.a *= fade_;
    // uvMin belongs to the top left corner.
    const UiVertex bl{min, {uvMin.x, uvMax.y}, c}, br{{max.x, min.y}, uvMax, c},
        tl{{min.x + shear, max.y}, uvMin, c}, tr{{max.x + shear, max.y}, {uvMax.x, uvMin.y}, c};
    // Two triangles sharing the diagonal from bottom left to top right, both clockwise with y up.
    // The draw's count has to grow by the same six.
    vertices_.insert(vertices_.end(), {bl, tl, tr, bl, tr, br});
    draws_.back().count += 6;
}

void UiDrawList::AddImage(const UiImage& image, float scale, const FontAtlas& font) {
    if (!image.IsDrawn()) return;
    const auto* rect = Find<UiRect>(image.object());
    if (!rect) return;
    Color c = image.DrawnColor();
    const UiButton* button = Find<UiButton>(image.object());
    if (button && button->IsPressed()) {
        c.r *= kPressedShade;
        c.g *= kPressedShade;
        c.b *= kPressedShade;
    }
    // This has to come before Use() and the drawing below, or the image would be rolled back along
    // with what it covers.
    if (image.coversBelow) DropCanvasSoFar();
    if (c.a <= 0) return;
    const bool sprite = image.HasSprite();
    // Shapes are plain coloured geometry and take the draw without a sprite; a radial fill always
    // goes through the fan further down.
    if (image.IsShaped() && image.fillMethod != FillMethod::Radial) {
        const UiBox shown = image.FilledRect();
        if (shown.Width() <= 0 || shown.Height() <= 0) return;
        Use(false, nullptr);
        Shaped(image, shown, scale, c, button && button->IsPressed(), font);
        return;
    }
    Use(sprite, &image.sprite);
    // The solid colour reads one covered texel; a sprite spans its whole texture.
    const Vec2 solid = font.solidUv;
    if (image.fillMethod == FillMethod::Radial) {
        Radial(image, scale, sprite ? Vec2{1, 1} : Vec2{0, 0}, c, font);
        return;
    }
    const UiBox whole = rect->CanvasRect();
    const UiBox shown = image.FilledRect();
    if (shown.Width() <= 0 || shown.Height() <= 0) return;
    Vec2 uvMin = solid, uvMax = solid;
    if (sprite && whole.Width() > 0 && whole.Height() > 0) {
        // The part shown takes the matching part of the texture. Rects have y up while v runs down
        // from the top, hence the turned difference: with the lower half of a 100 high rect shown,
        // v goes from 0.5 to 1.
        uvMin = {(shown.min.x - whole.min.x) / whole.Width(),
                 (whole.max.y - shown.max.y) / whole.Height()};
        uvMax = {(shown.max.x - whole.min.x) / whole.Width(),
                 (whole.max.y - shown.min.y) / whole.Height()};
    }
    Quad(shown.min * scale, shown.max * scale, uvMin, uvMax, c);
}

// A model gets a draw of its own that holds an index into meshes_. If it cannot be placed, nothing
// is added.
void UiDrawList::AddModel(const UiModel& model, float scale) {
    std::optional<UiMeshItem> item = PlaceUiModel(model, scale, offset_, fade_);
    if (!item) return;
    UiDraw d;
    d.mesh = static_cast<int>(meshes_.size());
    d.first = Drawn();
    draws_.push_back(std::move(d));
    meshes_.push_back(std::move(*item));
}

// Draws a sweep from straight up as a fan of triangles round the centre. AddImage() has already
// checked that the rect exists; a uvScale of zero stands for the solid colour.
void UiDrawList::Radial(const UiImage& image, float scale, Vec2 uvScale, Color c,
                        const FontAtlas& font) {
    const auto* rect = image.object().Get<UiRect>();
    const UiBox box = rect->CanvasRect();
    if (box.Width() <= 0 || box.Height() <= 0) return;
    const float sweep = image.FillAmount() * 360.0f;
    const float dir = image.fillReversed ? -1.0f : 1.0f;
    auto uv = [&](Vec2 p) {
        if (uvScale.x == 0) return font.solidUv;
        return Vec2{(p.x - box.min.x) / box.Width(), (box.max.y - p.y) / box.Height()};
    };
    // Angles where the sweep meets a corner, so the fan follows the rect's edges.
    float angles[6] = {0.0f};
    size_t count = 1;
    // The angle from straight up to the top right corner; the other corners follow by symmetry. A
    // half-filled square has corners at 45 and 135 within its sweep of 180, so the angles are 0,
    // 45, 135, 180 and make three triangles. Six slots hold the start, four corners and the end.
    const float corner = std::atan2(box.Width(), box.Height()) * kRadToDeg;
    for (float a : {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner})
        if (a < sweep) angles[count++] = a;
    angles[count++] = sweep;
    c.a *= fade_;
    const Vec2 centre = box.Center();
    const UiVertex mid{centre * scale + offset_, uv(centre), c};
    for (size_t i = 0; i + 1 < count; ++i) {
        // A reversed fill negates the angles. The rect is symmetric about its vertical axis, so
        // the same corner angles serve both directions.
        const Vec2 a = EdgePoint(box, dir * angles[i]), b = EdgePoint(box, dir * angles[i + 1]);
        const UiVertex va{a * scale + offset_, uv(a), c}, vb{b * scale + offset_, uv(b), c};
        vertices_.insert(vertices_.end(), {mid, va, vb});
        draws_.back().count += 3;
    }
}

void UiDrawList::Outline(const UiText& text, const TextLayout& layout, float scale) {
    // Eight copies round each glyph make the ring; a ninth, lower and fainter, the shadow.
    constexpr float kDiagonal = 0.7071f;
    // The diagonal steps are shortened to 0.7071 on each axis, so all eight copies lie at the same
    // distance from the glyph.
    const Vec2 ring[] = {{1, 0},  {kDiagonal, kDiagonal},   {0, 1},  {-kDiagonal, kDiagonal},
                         {-1, 0}, {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}};
    // The scale passed in includes the label's own scale, for the outline's width. Glyph boxes
    // were laid out with that own scale, so below they take just the canvas scale in scale_.
    const float r = text.outline * scale;
    auto copies = [&](Vec2 offset, float alpha) {
        for (const GlyphQuad& g : layout.glyphs) {
            if (g.color.a <= 0) continue;
            Color c = text.outlineColor;
            // The label's fade (and a rich run's alpha) fades its outline too.
            c.a *= alpha * g.color.a;
            if (c.a <= 0) continue;
            Quad(g.min * scale_ + offset, g.max * scale_ + offset, g.uvMin, g.uvMax, c,
                 g.shear * scale_);
        }
    };
    // The shadow goes first so that the ring covers it; AddText() then lays the glyphs over both.
    // Each visible outlined glyph thus costs up to ten quads, or 60 vertices.
    copies({0, -1.8f * r}, kShadowAlpha);
    for (const Vec2& d : ring) copies(d * r, 1.0f);
}

void UiDrawList::AddText(const UiText& text, float scale, const FontAtlas& font) {
    if (!text.IsActiveAndEnabled() || text.text.empty()) return;
    scale_ = scale;
    const auto* rect = Find<UiRect>(text.object());
    if (!rect) return;
    const UiBox box = rect->CanvasRect();
    const Vec2 size = rect->ComputedSize();
    // The label's own scale is read off its rect: a box 300 wide on the canvas with a computed
    // width of 200 gives 1.5. Height stands in when the width is zero, and 1 when both are.
    const float own = size.x > 0 ? box.Width() / size.x : size.y > 0 ? box.Height() / size.y : 1.0f;
    // Written as a negation so that a NaN is turned away too.
    if (!(own > 0)) return;
    const LaidOutText& laidOut = LaidOut(text, box, own, font);
    const TextLayout& layout = laidOut.layout;
    if (layout.glyphs.empty()) return;
    Use(false, nullptr);
    const size_t before = vertices_.size();
    // Everything the label's vertices are made from; its glyphs by the layout's generation.
    UiVertexMemo::Key key;
    // The generation changes with each new layout, so it stands for the font, box and runs without
    // comparing glyphs.
    key.tag = laidOut.generation;
    key.Add(scale).Add(own).Add(text.outline).Add(text.outlineColor).Add(offset_).Add(fade_);
    if (const std::vector<UiVertex>* kept = memo_.Kept(&text, key, builds_, &repeated_)) {
        Replayed(*kept);
        return;
    }
    if (text.outline > 0) Outline(text, layout, scale * own);
    for (const GlyphQuad& g : layout.glyphs) {
        if (g.color.a <= 0) continue;
        Quad(g.min * scale, g.max * scale, g.uvMin, g.uvMax, g.color, g.shear * scale);
    }
    // No count is added here, because Quad() has already counted these vertices on the draw.
    memo_.Keep(&text, key, vertices_, before, builds_);
}

// Keeps one layout for each label and redoes it when the font, box, alignment, own scale or runs
// differ. Contents are compared, so a new label at a reused address does not get the former one's
// text.
const UiDrawList::LaidOutText& UiDrawList::LaidOut(const UiText& text, const UiBox& box, float own,
                                                   const FontAtlas& font) {
    LaidOutText& entry = texts_[&text];
    // Marked on every use, changed or not; the pruning in Build() goes by it.
    entry.drawn = builds_;
    if (entry.font != &font || !(entry.box == box) || entry.align != text.alignment ||
        entry.scale != own || !SameRuns(entry.runs, text)) {
        entry.font = &font;
        entry.box = box;
        entry.align = text.alignment;
        entry.scale = own;
        DrawnRuns(text, entry.runs);
        LayOutText(font, entry.runs, box, text.alignment, own, entry.layout);
        // The counter gives each layout a new number, so vertices kept for an earlier one no
        // longer match the key.
        entry.generation = ++layouts_;
    }
    return entry;
}

}  // namespace fc
