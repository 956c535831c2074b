/*
 * Checks what World::Clone makes of a template, and how placement passes between parent and child.
 * The tests share one shape: a builder registered for scene 1 fills in local pointers,
 * LoadSceneNow runs it, and the test then works through those pointers. They are null until that
 * load, so nothing may be read through them earlier. The clone tests compare the copy with its
 * template, while the transform test uses positions and turns worked out by hand.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace fc::test {
namespace {

// A box with a point inside it, as authored in a template: the reference must follow the copy.
class Holder final : public Component {
    FC_COMPONENT(Holder)
public:
    Ref<SceneObject> point;      // inside the template
    Ref<Recorder> sibling;       // a component inside the template
    Ref<SceneObject> outside;    // something in the scene, outside the template
    std::vector<ObjRef> points;  // lists remap too
    int value = 0;
};

TEST(Clone, ReferencesIntoTheTemplateAreRemappedIntoTheCopy) {
    World world;
    SceneObject* tmpl = nullptr;
    SceneObject* manager = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) {
        manager = &w.Create("manager");
        tmpl = &w.CreateTemplate("box");
        tmpl->tag = "Coin";
        auto& point = w.Create("point", tmpl);
        point.SetLocalPosition({0, 1, 0});
        auto& rec = w.Create("rec", tmpl).Add<Recorder>();
        auto& h = tmpl->Add<Holder>();
        h.point = &point;
        h.sibling = &rec;
        h.outside = manager;
        h.points = {ObjRef(&point), ObjRef(manager)};
        h.value = 5;
    });
    world.LoadSceneNow(1);
    SceneObject& copy = world.Clone(*tmpl, Vec3{10, 0, 0}, Quat::Identity());
    auto* h = copy.Get<Holder>();
    ASSERT_NE(h, nullptr);
    struct Case {
        const char* why;
        SceneObject* got;
        SceneObject* want;
    };
    // The wanted objects are looked up in the copy itself, so a reference still pointing at the
    // template's own child would fail by address even though the names are the same.
    const Case cases[] = {
        {"an object reference into the template points into the copy", h->point.get(),
         copy.FindChild("point")},
        {"a component reference into the template points into the copy", &h->sibling->object(),
         copy.FindChild("rec")},
        {"a reference outside the template is kept", h->outside.get(), manager},
        {"a list entry into the template is remapped", h->points[0].get(), copy.FindChild("point")},
        {"a list entry outside is kept", h->points[1].get(), manager},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, c.want);
    }
    EXPECT_EQ(h->value, 5);
    EXPECT_EQ(copy.tag, "Coin");
    EXPECT_NE(&copy, tmpl);
    // The root of the copy stands at (10, 0, 0) unturned, and the child's local (0, 1, 0) is
    // copied with it, which gives (10, 1, 0).
    EXPECT_EQ(copy.FindChild("point")->WorldPosition(), (Vec3{10, 1, 0}));
    // The template itself is untouched and still unseen.
    EXPECT_EQ(tmpl->Get<Holder>()->point.get(), tmpl->FindChild("point"));
    // The template carries a Holder too, so a count of 1 means the search passed the template by.
    EXPECT_EQ(world.FindAll<Holder>().size(), 1u);
}

TEST(Clone, AHiddenTemplateMakesAHiddenCopyThatIsCreatedWhenShown) {
    Journal().clear();
    World world;
    SceneObject* tmpl = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) {
        tmpl = &w.CreateTemplate("t");
        tmpl->Add<Recorder>().label = std::string("t");
        tmpl->SetActive(false);
    });
    world.LoadSceneNow(1);
    SceneObject& copy = world.Clone(*tmpl);
    // The copy takes over the hidden state and the label "t", so an entry "t.created" here would
    // mean that Clone had created a hidden object.
    EXPECT_EQ(CountOf("t.created"), 0);
    copy.SetActive(true);
    EXPECT_EQ(CountOf("t.created"), 1);
}

TEST(Transform, WorldAndLocalValuesFollowTheParents) {
    World world;
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) {
        parent = &w.Create("parent");
        parent->SetLocalPosition({1, 2, 3});
        parent->SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
        parent->SetLocalScale({2, 2, 2});
        child = &w.Create("child", parent);
        child->SetLocalPosition({0, 0, 1});
    });
    world.LoadSceneNow(1);
    auto near = [](Vec3 a, Vec3 b) { return Length(a - b) < 1e-4f; };
    // Local +z turned 90 degrees about y is world +x, scaled by 2.
    EXPECT_TRUE(near(child->WorldPosition(), {3, 2, 3}));
    child->SetWorldPosition({1, 2, 5});
    // World (1, 2, 5) less the parent's position is (0, 0, 2). Undoing the quarter turn about y
    // takes +z to -x, and undoing the scale of 2 leaves (-1, 0, 0).
    EXPECT_TRUE(near(child->localPosition(), {-1, 0, 0}));
    EXPECT_TRUE(near(parent->InverseTransformPoint(parent->TransformPoint({1, 2, 3})), {1, 2, 3}));
    // Re-parenting keeps the world placement.
    Vec3 before = child->WorldPosition();
    Quat rotBefore = child->WorldRotation();
    child->SetParent(nullptr);
    EXPECT_TRUE(near(child->WorldPosition(), before));
    EXPECT_LT(AngleBetween(child->WorldRotation(), rotBefore), 0.1f);
    EXPECT_EQ(parent->ChildCount(), 0);
    child->SetParent(parent);
    EXPECT_TRUE(near(child->WorldPosition(), before));
    EXPECT_EQ(child->SiblingIndex(), 0);
    // Turning about the own forward axis keeps forward.
    Quat r = Quat::LookRotation({1, 0, 1});
    child->SetWorldRotation(r);
    child->RotateLocal(Vec3::Forward(), 90);
    EXPECT_TRUE(near(child->WorldRotation().Forward(), r.Forward()));
    // A quarter turn about forward carries up onto the old -right, which shows that the turn took
    // place and in which direction.
    EXPECT_TRUE(near(child->WorldRotation().Up(), -r.Right()));
}

}  // namespace
}  // namespace fc::test
