// The scene's and the UI's walks keep their lists between frames: after any change to the
// hierarchy, a kept walk must find what a walk made afresh finds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "../ui/ui_test_util.h"
#include "draw_test_util.h"
#include "platform/render/scene_batches.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/ui_image.h"

namespace fc::test {
namespace {

// Demands that a SceneBatches used for several frames ends up equal to one used for the first
// time. Sizes are asserted before each loop, since the loops index both lists by the kept one's
// length. Placements are compared byte by byte, so even a last-bit difference in a float fails.
void ExpectSameBatches(const SceneBatches& kept, const SceneBatches& fresh) {
    EXPECT_EQ(kept.Stats().instances, fresh.Stats().instances);
    EXPECT_EQ(kept.Stats().culled, fresh.Stats().culled);
    EXPECT_EQ(kept.Stats().triangles, fresh.Stats().triangles);
    ASSERT_EQ(kept.Placements().size(), fresh.Placements().size());
    for (size_t i = 0; i < kept.Placements().size(); ++i)
        EXPECT_EQ(std::memcmp(&kept.Placements()[i], &fresh.Placements()[i], sizeof(Placement)), 0)
            << "placement " << i;
    ASSERT_EQ(kept.Opaque().size(), fresh.Opaque().size());
    for (size_t i = 0; i < kept.Opaque().size(); ++i) {
        // Meshes and materials are compared by pointer: both walks read the same world, so they
        // must name the same objects, not just equal ones.
        EXPECT_EQ(kept.Opaque()[i].mesh, fresh.Opaque()[i].mesh);
        EXPECT_EQ(kept.Opaque()[i].material, fresh.Opaque()[i].material);
        EXPECT_EQ(kept.Opaque()[i].placements, fresh.Opaque()[i].placements);
    }
}

// Objects in front of the camera, each at its own x, so placements tell them apart.
struct SceneWalkWorld {
    // Members are built in the order written, so world must stay first, and parent and
    // hiddenParent must stay ahead of the children that are given their address. The references
    // point at objects the world owns, so a case that has one freed must not touch it afterwards.
    World world;
    MaterialPtr red = std::make_shared<Material>("red"), blue = std::make_shared<Material>("blue");
    MeshPtr tri = Triangle(), other = Triangle("Other");
    SceneObject& shown = Meshed(world, "shown", tri, red, {-3, 0, 10});
    SceneObject& hidden = Meshed(world, "hidden", tri, red, {-2, 0, 10});
    SceneObject& parent = world.Create("parent");
    SceneObject& child = Meshed(world, "child", tri, red, {-1, 0, 10}, &parent);
    SceneObject& hiddenParent = world.Create("hidden parent");
    SceneObject& waiting = Meshed(world, "waiting", tri, red, {3, 0, 10}, &hiddenParent);
    SceneObject& rendererOnly = world.Create("renderer only");
    SceneObject& offRenderer = Meshed(world, "renderer off", tri, red, {1, 0, 10});
    SceneObject& model = world.CreateTemplate("model");

    // Leaves exactly two objects to draw, shown and child. The others with a renderer each lack
    // one thing: hidden is inactive, waiting hangs under an inactive parent, rendererOnly has no
    // mesh, offRenderer's renderer is disabled and model is only a template.
    SceneWalkWorld() {
        world.RegisterScene(1, "Empty", [](World&) {});
        hidden.SetActive(false);
        hiddenParent.SetActive(false);
        rendererOnly.SetLocalPosition({0, 0, 10});
        rendererOnly.Add<MeshRenderer>().SetMaterial(red);
        offRenderer.Get<MeshRenderer>()->SetEnabled(false);
        model.SetLocalPosition({2, 0, 10});
        model.Add<MeshFilter>().SetSharedMesh(tri);
        model.Add<MeshRenderer>().SetMaterial(red);
    }
};

struct SceneWalkCase {
    const char* name;  // and the fault it catches in a kept list
    std::function<void(SceneWalkWorld&)> change;
    // Counted from the two drawn at the start: hiding shown gives 1, activating hidden gives 3.
    int drawn;  // objects drawn after the change
};

const SceneWalkCase kSceneWalkCases[] = {
    {.name = "hidden object: a kept list would draw it still",
     .change = [](SceneWalkWorld& s) { s.shown.SetActive(false); },
     .drawn = 1},
    {.name = "object shown: a kept list would miss it",
     .change = [](SceneWalkWorld& s) { s.hidden.SetActive(true); },
     .drawn = 3},
    {.name = "parent hidden: its child goes with it",
     .change = [](SceneWalkWorld& s) { s.parent.SetActive(false); },
     .drawn = 1},
    {.name = "moved under a hidden parent",
     .change = [](SceneWalkWorld& s) { s.child.SetParent(&s.hiddenParent); },
     .drawn = 1},
    {.name = "moved out from under a hidden parent",
     .change = [](SceneWalkWorld& s) { s.waiting.SetParent(nullptr); },
     .drawn = 3},
    {.name = "renderer switched on",
     .change = [](SceneWalkWorld& s) { s.offRenderer.Get<MeshRenderer>()->SetEnabled(true); },
     .drawn = 3},
    {.name = "filter switched off",
     .change = [](SceneWalkWorld& s) { s.shown.Get<MeshFilter>()->SetEnabled(false); },
     .drawn = 1},
    {.name = "filter added to an object that had only a renderer",
     .change = [](SceneWalkWorld& s) { s.rendererOnly.Add<MeshFilter>().SetSharedMesh(s.tri); },
     .drawn = 3},
    {.name = "object made",
     .change =
         [](SceneWalkWorld& s) {
             // Its own mesh and material put it in a new batch, so the list of batches has to
             // grow, not only a count.
             Meshed(s.world, "new", s.other, s.blue, {4, 0, 10});
         },
     .drawn = 3},
    {.name = "template cloned",
     .change = [](SceneWalkWorld& s) { s.world.Clone(s.model); },
     .drawn = 3},
    {.name = "marked for removal: not drawn for the rest of its frame",
     .change = [](SceneWalkWorld& s) { s.world.Destroy(s.shown); },
     .drawn = 1},
    {.name = "removed and freed: a kept list would read a freed object",
     .change =
         [](SceneWalkWorld& s) {
             // Destroy only marks the object; the Tick after it does the removal. The child goes
             // with its parent, which leaves shown as the one object drawn.
             s.world.Destroy(s.parent);
             s.world.Tick(1.0f / 60);
         },
     .drawn = 1},
    {.name = "another scene loaded: the old one's objects are gone",
     .change = [](SceneWalkWorld& s) { s.world.LoadSceneNow(1); },
     .drawn = 0},
    {.name = "material and mesh swapped: read afresh every frame",
     .change =
         [](SceneWalkWorld& s) {
             // The two start in one batch of tri and red and end in two, tri with blue and other
             // with red. The count stays 2, so a stale batch is caught only by ExpectSameBatches.
             s.shown.Get<MeshRenderer>()->SetMaterial(s.blue);
             s.child.Get<MeshFilter>()->SetSharedMesh(s.other);
         },
     .drawn = 2},
};

TEST(KeptSceneWalk, FindsWhatAFreshWalkFindsAfterEachChange) {
    for (const SceneWalkCase& c : kSceneWalkCases) {
        SCOPED_TRACE(c.name);
        SceneWalkWorld s;
        SceneBatches kept;
        // This first Collect is what gives kept a list to hold on to; without it the second one
        // would itself be a fresh walk and the test would prove nothing.
        kept.Collect(s.world, FrontView());
        ASSERT_EQ(kept.Stats().instances, 2);  // the set-up itself, not a case
        c.change(s);
        kept.Collect(s.world, FrontView());
        SceneBatches fresh;
        fresh.Collect(s.world, FrontView());
        EXPECT_EQ(kept.Stats().instances, c.drawn);
        ExpectSameBatches(kept, fresh);
    }
}

// Two root canvases of equal order, the first holding a row of images and a button; each image
// a colour of its own, so the drawn order reads from the vertices' colours.
struct UiWalkWorld {
    // Has to come first: the members below are built through it, some by Tile, which runs before
    // the constructor's body and uses only world and its arguments.
    World world;
    FontAtlas font = BoxFont("A");
    SceneObject& back = MakeCanvas(world, "back", 0);
    SceneObject& front = MakeCanvas(world, "front", 0);
    UiImage& a = Tile(back, "a", 0.1f);
    UiImage& b = Tile(back, "b", 0.2f);
    UiImage& c = Tile(back, "c", 0.3f);
    UiImage& f = Tile(front, "f", 0.4f);
    // The button adds no image of its own, so the set-up draws five: the four tiles above and the
    // one on the button.
    UiButton& button = MakeButton(world, back, "button", {50, 50}, {10, 10});
    UiImage& onButton = Tile(button.object(), "on button", 0.5f);

    UiWalkWorld() {
        world.GetInput().SetScreenSize({540, 960});
        world.RegisterScene(1, "Empty", [](World&) {});
    }
    UiImage& Tile(SceneObject& parent, const char* name, float red) {
        auto& image = MakeBox(world, parent, name, {0, 0}, {10, 10}).object().Add<UiImage>();
        image.color = {red, 0, 0, 1};
        return image;
    }
};

// The drawn images' red values in drawing order, with their alphas.
std::vector<Color> Drawn(const UiDrawList& list) {
    std::vector<Color> out;
    // Each image takes six vertices, so stepping by 6 reads one colour per image: 30 vertices give
    // 5 entries.
    for (size_t i = 0; i < list.Vertices().size(); i += 6) out.push_back(list.Vertices()[i].color);
    return out;
}

struct UiWalkCase {
    const char* name;  // and the fault it catches in a kept list
    std::function<void(UiWalkWorld&)> change;
    // Compared exactly, which works because the same literals are given to the tiles as their
    // colours.
    std::vector<float> reds;  // the drawn images' red values, in drawing order, after it
};

const UiWalkCase kUiWalkCases[] = {
    {.name = "canvas switched off",
     .change = [](UiWalkWorld& s) { s.front.Get<UiCanvas>()->SetEnabled(false); },
     .reds = {0.1f, 0.2f, 0.3f, 0.5f}},
    {.name = "sortOrder raised: the order is kept but must follow it",
     .change = [](UiWalkWorld& s) { s.back.Get<UiCanvas>()->sortOrder = 1; },
     .reds = {0.4f, 0.1f, 0.2f, 0.3f, 0.5f}},
    {.name = "moved among its siblings",
     .change = [](UiWalkWorld& s) { s.c.object().SetSiblingIndex(0); },
     .reds = {0.3f, 0.1f, 0.2f, 0.5f, 0.4f}},
    {.name = "moved to the other canvas",
     .change = [](UiWalkWorld& s) { s.a.object().SetParent(&s.front); },
     .reds = {0.2f, 0.3f, 0.5f, 0.4f, 0.1f}},
    {.name = "a canvas of its own added: drawn in its own turn, on top",
     .change = [](UiWalkWorld& s) { s.a.object().Add<UiCanvas>().sortOrder = 2; },
     .reds = {0.2f, 0.3f, 0.5f, 0.4f, 0.1f}},
    {.name = "image added",
     .change = [](UiWalkWorld& s) { s.Tile(s.front, "g", 0.6f); },
     .reds = {0.1f, 0.2f, 0.3f, 0.5f, 0.4f, 0.6f}},
    {.name = "image removed and freed: a kept walk would read a freed object",
     .change =
         [](UiWalkWorld& s) {
             // The button takes the image on it along, so 0.5 drops out; the Tick is what frees
             // them both.
             s.world.Destroy(s.button.object());
             s.world.Tick(1.0f / 60);
         },
     .reds = {0.1f, 0.2f, 0.3f, 0.4f}},
    {.name = "the later root kept across scenes: kept roots come first",
     .change = [](UiWalkWorld& s) { s.world.Keep(s.front); },
     .reds = {0.4f, 0.1f, 0.2f, 0.3f, 0.5f}},
    {.name = "another scene loaded: the old canvases are gone",
     .change = [](UiWalkWorld& s) { s.world.LoadSceneNow(1); },
     .reds = {}},
    {.name = "button not ready: what it holds fades, read afresh every frame",
     .change = [](UiWalkWorld& s) { s.button.interactable = false; },
     .reds = {0.1f, 0.2f, 0.3f, 0.5f, 0.4f}},
};

TEST(KeptUiWalk, DrawsWhatAFreshWalkDrawsAfterEachChange) {
    for (const UiWalkCase& c : kUiWalkCases) {
        SCOPED_TRACE(c.name);
        UiWalkWorld s;
        UiDrawList kept;
        // Fills the kept walk before the change, so that the next Build has something stale to
        // fall for.
        kept.Build(s.world, s.font);
        ASSERT_EQ(Drawn(kept).size(), 5u);
        c.change(s);
        kept.Build(s.world, s.font);
        UiDrawList fresh;
        fresh.Build(s.world, s.font);
        std::vector<float> reds;
        for (const Color& drawn : Drawn(kept)) reds.push_back(drawn.r);
        // Order alone does not cover the button case, whose reds are the same as before the
        // change; the byte comparison below is what sees its changed alpha.
        EXPECT_EQ(reds, c.reds);
        const auto& keptVertices = kept.Vertices();
        const auto& freshVertices = fresh.Vertices();
        // (An empty list may have no storage: memcmp is not given its null pointer.)
        EXPECT_TRUE(
            keptVertices.size() == freshVertices.size() &&
            (keptVertices.empty() || std::memcmp(keptVertices.data(), freshVertices.data(),
                                                 keptVertices.size() * sizeof(UiVertex)) == 0))
            << "the kept walk's vertices differ from a fresh walk's";
    }
}

}  // namespace
}  // namespace fc::test
