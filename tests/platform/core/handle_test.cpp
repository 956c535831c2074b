#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "recorder.h"

namespace fc::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Points at a part of its own template and at something outside it.
class Pointer final : public Component {
    FC_COMPONENT(Pointer)
public:
    ObjRef inside;
    ObjRef outside;
};

// A world with one object "x" (with a Recorder) and a template "t" whose Pointer names its
// child "point" and the object "x". Worlds built alike put their objects in the same slots
// with the same generations: only the world in a handle tells them apart.
std::unique_ptr<World> MakeWorld() {
    auto world = std::make_unique<World>();
    world->RegisterScene(1, "Game", [](World& w) {
        SceneObject& x = w.Create("x");
        x.Add<Recorder>();
        SceneObject& t = w.CreateTemplate("t");
        auto& p = t.Add<Pointer>();
        p.inside = &w.Create("point", &t);
        p.outside = &x;
    });
    world->LoadSceneNow(1);
    return world;
}

struct TwoWorlds {
    std::unique_ptr<World> a = MakeWorld();
    std::unique_ptr<World> b = MakeWorld();  // made last, so it is the current one
    std::unique_ptr<World> c;                // made by a case that needs a third
    SceneObject& X(World& w) { return *w.FindByName("x"); }
    SceneObject& T(World& w) {
        for (SceneObject* r : w.Roots())
            if (r->name == "t") return *r;
        throw std::logic_error("no template");
    }
};

TEST(Handles, AStaleOrForeignHandleReadsAsEmptyNeverAsAnotherObject) {
    using GotWant = std::pair<SceneObject*, SceneObject*>;
    struct Case {
        const char* fault;
        std::function<GotWant(TwoWorlds&)> check;
    };
    const Case cases[] = {
        {.fault = "a Ref of world a, read while b is current, found b's object in that slot",
         .check = [](TwoWorlds& s) -> GotWant {
             return {ObjRef(s.X(*s.a)).get(), nullptr};
         }},
        {.fault = "a component Ref of world a found b's component in that slot",
         .check = [](TwoWorlds& s) -> GotWant {
             Ref<Recorder> r = s.X(*s.a).Get<Recorder>();
             return {r ? &r->object() : nullptr, nullptr};
         }},
        {.fault = "world b took world a's id for one of its own",
         .check = [](TwoWorlds& s) -> GotWant {
             return {s.b->Resolve(s.X(*s.a).id()), nullptr};
         }},
        {.fault = "a handle stopped resolving in its own world",
         .check = [](TwoWorlds& s) -> GotWant {
             return {s.a->Resolve(s.X(*s.a).id()), &s.X(*s.a)};
         }},
        {.fault = "a handle of a world that has gone found an object of a newer one built alike",
         .check = [](TwoWorlds& s) -> GotWant {
             const ObjRef r = &s.X(*s.b);
             s.b.reset();
             s.c = MakeWorld();
             return {r.get(), nullptr};
         }},
        {.fault = "a stale handle found the object that took its slot",
         .check = [](TwoWorlds& s) -> GotWant {
             SceneObject& x = s.X(*s.b);
             const ObjRef old = &x;
             const ObjectId oldId = x.id();
             s.b->Destroy(x);
             s.b->Tick(kFrame);
             SceneObject& y = s.b->Create("y");
             EXPECT_EQ(y.id().index, oldId.index) << "the case needs the slot reused";
             return {old.get(), nullptr};
         }},
        {.fault = "the object that took a freed slot cannot be reached by its own handle",
         .check = [](TwoWorlds& s) -> GotWant {
             s.b->Destroy(s.X(*s.b));
             s.b->Tick(kFrame);
             SceneObject& y = s.b->Create("y");
             return {ObjRef(y).get(), &y};
         }},
        {.fault = "a clone in the second world kept pointing into its template",
         .check = [](TwoWorlds& s) -> GotWant {
             SceneObject& copy = s.b->Clone(s.T(*s.b));
             return {copy.Get<Pointer>()->inside.get(), copy.FindChild("point")};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TwoWorlds s;
        const auto [got, want] = c.check(s);
        EXPECT_EQ(got, want);
    }
}

TEST(Handles, WhenAWorldGoesTheNewestOfTheRestIsCurrent) {
    auto a = MakeWorld();
    auto b = MakeWorld();
    const ObjRef inA = a->FindByName("x");
    b.reset();
    EXPECT_EQ(World::Current(), a.get());
    EXPECT_EQ(inA.get(), a->FindByName("x")) << "a's handles resolve again once it is current";
    auto c = MakeWorld();
    a.reset();  // not the newest: c stays current
    EXPECT_EQ(World::Current(), c.get());
    c.reset();
    EXPECT_EQ(World::Current(), nullptr) << "a freed world was left current";
    EXPECT_EQ(inA.get(), nullptr);
}

}  // namespace
}  // namespace fc::test
