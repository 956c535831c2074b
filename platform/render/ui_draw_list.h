// The UI as triangles: every shown canvas, lowest sortOrder first (equal orders in hierarchy
// order), and within a canvas every shown image and label in drawing order (parents before
// children, siblings in order, an object's components in order), so what is drawn last is on
// top, as the pointer routing sees it.
//
// An image that covers what is below it (UiImage::coversBelow) drops what its canvas drew
// before it.
//
// Images are solid colours or sprites, whole or filled (horizontal, vertical, radial); a
// button's own image darkens while it is held down. Labels are laid out with the UI font; an
// outlined label's ring and shadow come first, under its glyphs. Rounded, raised and icon
// images are tessellated shapes (ui_shapes.h, ui_icons.h) in the same solid-colour draws.
// A button that is shown but not interactable is drawn faint, with everything on it.
// Colours are the drawn colours: own colour, rect tint, the groups' alpha.
//
// A UI model (ui_model.h) is a draw of its own, in its place among the others: a mesh item
// (ui_mesh_item.h) instead of vertices.
//
// Vertices are in framebuffer pixels, origin bottom left, y up. Draws that share a texture
// follow each other as one.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_mesh_item.h"
#include "platform/render/ui_shapes.h"
#include "platform/render/ui_vertex.h"
#include "platform/render/ui_vertex_memo.h"
#include "platform/ui/sprite.h"

namespace fc {

class World;
class Component;
class SceneObject;
class UiCanvas;
class UiImage;
class UiText;
class UiModel;

struct UiDraw {
    bool sprite = false;  // false: the font atlas (text and solid colours)
    Sprite image;         // the sprite drawn, when `sprite`
    size_t first = 0, count = 0;
    int mesh = -1;  // a UI model: MeshItems()[mesh], with no vertices
};

// One image, label or model as drawn: its vertices, all in one draw (a model has none).
struct UiElement {
    const void* id = nullptr;     // the component drawn
    size_t first = 0, count = 0;  // its place in Vertices()
    // Its `count` vertices where they are kept, valid until the next Build: an element drawn
    // as before is not copied into the list.
    const UiVertex* vertices = nullptr;
    size_t draw = 0;        // into Draws()
    bool repeated = false;  // the very vertices it had in the build before
};

class UiDrawList {
public:
    static constexpr float kPressedShade = 0.7f;
    static constexpr float kShadowAlpha = 0.45f;  // of a label's outline colour
    // A shown button that takes no taps yet (not interactable) and all it holds are drawn
    // this faint, so the player sees it is not ready.
    static constexpr float kNotReadyAlpha = 0.45f;
    // A raised image's lip: this share of its shorter side, within these pixels.
    static constexpr float kLipShare = 0.09f, kLipMin = 3, kLipMax = 12;
    static constexpr float kLipShade = 0.62f;  // the lip's colour, of the face's
    // The pixels a raised image's face sinks while held down (its lip's height then).
    static float Sink(const UiImage& image, float scale);

    void Build(const World& world, const FontAtlas& font);

    // Every element's vertices one after another, in drawing order; put together when asked
    // for (the elements' own vertices need no copy).
    const std::vector<UiVertex>& Vertices() const;
    const std::vector<UiDraw>& Draws() const { return draws_; }
    const std::vector<UiMeshItem>& MeshItems() const { return meshes_; }
    // Every image, label and model drawn, in drawing order.
    const std::vector<UiElement>& Elements() const { return elements_; }
    // Builds made so far.
    uint64_t Builds() const { return builds_; }

private:
    enum class Kind { Other, Image, Text, Model, Canvas, Rect, Button };
    Kind KindOf(const Component& c);
    // The object's first component of type T, as Get<T>() finds it, by the kinds known.
    template <class T>
    const T* Find(const SceneObject& object);
    // The first component of each kind of the object looked at last, found in one pass over
    // its components: a walk asks several times about each object.
    struct ObjectKinds {
        const SceneObject* object = nullptr;
        const Component* first[7] = {};  // by Kind
    };
    const ObjectKinds& KindsOf(const SceneObject& object);
    ObjectKinds kindsOf_;
    // A canvas's shown objects in drawing order (parents before children), each with the first
    // component of each kind and its drawn components: kept with the list of canvases, until
    // the hierarchy changes.
    struct WalkEntry {
        ObjectKinds kinds;
        int parent;  // the entry of its parent, or -1 for the canvas's own object
        uint32_t drawnBegin, drawnEnd;  // into walkDrawn_
    };
    void ListWalk(const SceneObject& object, const UiCanvas& canvas, int parent);
    void Walk(size_t begin, size_t end, const UiCanvas& canvas, const FontAtlas& font);
    std::vector<WalkEntry> walk_;
    std::vector<std::pair<const Component*, Kind>> walkDrawn_;
    // What an entry's children start from: its fade, and the sink of a raised button held down.
    struct Inherited {
        float fade;
        Vec2 offset;
    };
    std::vector<Inherited> inherited_;
    void AddImage(const UiImage& image, float scale, const FontAtlas& font);
    void AddText(const UiText& text, float scale, const FontAtlas& font);
    void AddModel(const UiModel& model, float scale);
    struct LaidOutText;
    // The label's glyphs, laid out again only when its text, style, rectangle or alignment
    // changed since the last frame it was drawn.
    const LaidOutText& LaidOut(const UiText& text, const UiBox& box, float own,
                               const FontAtlas& font);
    // The outline and shadow of the glyphs laid out; `scale` turns canvas units of the text
    // into framebuffer pixels.
    void Outline(const UiText& text, const TextLayout& layout, float scale);
    void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color c, float shear = 0);
    void Shaped(const UiImage& image, const UiBox& canvasBox, float scale, Color c, bool pressed,
                const FontAtlas& font);
    void Radial(const UiImage& image, float scale, Vec2 uvScale, Color c, const FontAtlas& font);
    void Use(bool sprite, const Sprite* image);
    void DropCanvasSoFar();
    // Vertices of the build so far, those replayed from the memo counted in.
    size_t Drawn() const { return vertices_.size() + replayed_; }
    // The element being added replays `kept` from the memo.
    void Replayed(const std::vector<UiVertex>& kept);

    std::vector<UiVertex> vertices_;  // the vertices built afresh in this build
    // Each element's replayed vertices, or null with the place of its own in vertices_.
    std::vector<std::pair<const std::vector<UiVertex>*, size_t>> sources_;
    const std::vector<UiVertex>* replay_ = nullptr;  // what the element being added replays
    size_t replayed_ = 0, canvasReplayed_ = 0;       // vertices replayed: all, and before canvas
    mutable std::vector<UiVertex> joined_;           // Vertices(), when asked for
    mutable bool joinedValid_ = false;
    std::vector<UiDraw> draws_;
    std::vector<UiMeshItem> meshes_;
    std::vector<UiElement> elements_;
    std::vector<std::pair<const std::type_info*, Kind>> kinds_;  // each concrete type met
    ShapeBuilder shapes_{vertices_, {}};                         // kept, with its working storage
    // Where the canvas being walked began: vertices, draws, the count of the draw before, and
    // mesh items.
    size_t canvasVertices_ = 0, canvasDraws_ = 0, canvasLastCount_ = 0, canvasMeshes_ = 0,
           canvasElements_ = 0;
    bool dropped_ = false;   // the element being added dropped what its canvas drew before it
    bool repeated_ = false;  // the element being added replayed what it drew the build before
    float scale_ = 1;        // the canvas scale of the label being drawn
    Vec2 offset_{0, 0};      // pixels everything moves: the sink of pressed raised ancestors
    float fade_ = 1;         // alpha everything is drawn with: buttons not ready yet
    // A label's last layout and what it was laid out from.
    struct LaidOutText {
        const FontAtlas* font = nullptr;
        std::vector<TextRun> runs;  // with the drawn colours
        UiBox box;
        TextAlign align = TextAlign::Center;
        float scale = 0;
        TextLayout layout;
        uint64_t generation = 0;  // a number no other layout of this list had
        uint64_t drawn = 0;       // the build that last drew it
    };
    std::unordered_map<const UiText*, LaidOutText> texts_;
    // The shown canvases of this build and where each stands in the hierarchy: the index of
    // its root, then its own index among its siblings at each level down (in paths_).
    // The list is kept until the world's hierarchy stamp changes; the order, until a canvas's
    // sortOrder does.
    struct Placed {
        const UiCanvas* canvas;
        uint32_t pathBegin, pathEnd;
        int sortOrder;                // the canvas's when sorted
        uint32_t walkBegin, walkEnd;  // into walk_
    };
    void OrderCanvases(const World& world);
    void SortCanvases();
    const World* canvasesWorld_ = nullptr;
    uint64_t canvasesStamp_ = 0;
    std::vector<Placed> canvases_;
    std::vector<int> paths_;
    std::vector<SceneObject*> roots_;
    uint64_t builds_ = 0;
    uint64_t layouts_ = 0;
    // Shapes and labels drawn as before are copied from here, not built again.
    UiVertexMemo memo_;
};

}  // namespace fc
