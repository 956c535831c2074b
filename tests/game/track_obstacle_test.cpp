/*
 * Tests the things that stand or move on the track and the triggers that tidy them up, mostly by
 * calling their contact methods directly and reading the state that results. Scenes are built in
 * layers: a bare world, and on top of it either an enemy holder with its body or a template for
 * enemy bodies. Contacts act at once on flags, meshes and layers, while slides, waits and removals
 * need ticks of the world to show. Random choices are covered by repeating the draw many times
 * from fixed seeds.
 */
#include <algorithm>
#include <map>
#include <set>

#include "track_fixture.h"

namespace fc::test {
namespace {

// A bare scene for the obstacle components: no track, no run controller. Contacts are handed
// to the components directly; nothing the tests compare carries a collider of its own.
struct Bare {
    // The seed comes first so that later draws are the same on each run. An empty scene is enough,
    // as the tests create their own objects.
    Bare() {
        SeedRandom(11);
        world.RegisterScene(1, "Game", [](World&) {});
        world.LoadSceneNow(1);
    }
    World world;

    // An object with a trigger collider (and a shape, when named), tagged `tag`.
    SceneObject& Touching(const std::string& tag, const std::string& shape = "",
                          SceneObject* parent = nullptr) {
        SceneObject& o = world.Create(tag + " " + shape, parent);
        o.tag = tag;
        o.Add<BoxCollider>();
        // Each call makes a new Mesh, so two objects of shape Cone share the name but not the
        // mesh; the cases that expect a match pass only if names are compared.
        if (!shape.empty()) o.Add<MeshFilter>().SetSharedMesh(MakeMesh(shape));
        return o;
    }
    Collider& ColliderOf(SceneObject& o) { return *o.Get<BoxCollider>(); }
};

std::string ShapeOf(MeshFilter& f) {
    return f.ReadMesh() ? f.ReadMesh()->name() : "";
}

TEST(Obstacle, TheCubeShapeIsTurnedOnItsSideAndNoOtherIs) {
    struct Case {
        const char* fault;
        std::vector<std::string> shapes;
        bool turned;
    };
    const Case cases[] = {
        {.fault = "the Cube stands turned 90 degrees about its own right axis",
         .shapes = {"Cube"},
         .turned = true},
        {.fault = "another shape stands as authored", .shapes = {"Capsule"}, .turned = false},
        {.fault = "only the exact name Cube is the cube", .shapes = {"Cube2"}, .turned = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Bare b;
        SceneObject& tmpl = b.world.CreateTemplate("Obstacle");
        // A turned start tells the axes apart: with 30 degrees of yaw, a quarter turn about the
        // object's own right axis differs from one about its parent's.
        tmpl.SetLocalRotation(Quat::Euler(0, 30, 0));
        tmpl.Add<MeshFilter>();
        auto& obstacle = tmpl.Add<Obstacle>();
        for (const auto& name : c.shapes) obstacle.meshes.push_back(MakeMesh(name));
        SceneObject& o = b.world.Clone(tmpl);
        b.world.Tick(kStep);
        const Quat want = c.turned ? tmpl.localRotation() * Quat::AngleAxis(90, Vec3::Right())
                                   : tmpl.localRotation();
        EXPECT_TRUE(Near(o.localRotation(), want));
    }
    // With several shapes every one is drawn, and only the cube turns.
    Bare b;
    SceneObject& tmpl = b.world.CreateTemplate("Obstacle");
    tmpl.Add<MeshFilter>();
    tmpl.Add<Obstacle>().meshes = {MakeMesh("Cube"), MakeMesh("Sphere"), MakeMesh("Cone")};
    std::map<std::string, int> seen;
    // Ninety clones make it all but certain that an even draw shows each of the three shapes at
    // least once.
    for (int i = 0; i < 90; ++i) {
        SceneObject& o = b.world.Clone(tmpl);
        b.world.Tick(kStep);
        const std::string shape = ShapeOf(*o.Get<MeshFilter>());
        ++seen[shape];
        // The angle is expected to be 0 or 90, so 45 splits the two cases. The mesh name read back
        // carries the suffix Instance, hence the longer name for the cube.
        EXPECT_EQ(AngleBetween(o.localRotation(), Quat::Identity()) > 45, shape == "Cube Instance");
    }
    EXPECT_EQ(seen.size(), 3u);
}

// An enemy holder with its body, started, at local x `x`.
struct EnemyScene : Bare {
    explicit EnemyScene(float x = 0) {
        holder = &world.Create("holder");
        enemy = &holder->Add<Enemy>();
        body = &world.Create("body", holder);
        body->Add<MeshFilter>().SetSharedMesh(MakeMesh("Cone"));
        // The body must be in place before this first frame, because a holder that finds itself
        // without a body removes itself. The position is set afterwards, so the start step cannot
        // change it.
        world.Tick(kStep);
        MoveHolderTo(x);
    }
    void MoveHolderTo(float x) {
        holder->SetLocalPosition({x, holder->localPosition().y, holder->localPosition().z});
    }
    SceneObject* holder;
    SceneObject* body;
    Enemy* enemy;
};

TEST(Enemy, DodgesOnlyObstaclesOfAnotherShapeTowardAndPastItsLine) {
    enum class Want { None, Left, Right };
    enum class Before { Idle, SlidingLeft, JustLeftSomething, BodyGone };
    struct Case {
        const char* fault;
        float x;
        const char* tag;
        const char* shape;
        Before before;
        Want want;
    };
    const Case cases[] = {
        {.fault = "right of its line it slides left",
         .x = 0.3f,
         .tag = "Obstacle",
         .shape = "Cube",
         .before = Before::Idle,
         .want = Want::Left},
        {.fault = "left of its line it slides right",
         .x = -0.3f,
         .tag = "Obstacle",
         .shape = "Cube",
         .before = Before::Idle,
         .want = Want::Right},
        {.fault = "an obstacle of its own shape is not dodged",
         .x = 0.3f,
         .tag = "Obstacle",
         .shape = "Cone",
         .before = Before::Idle,
         .want = Want::None},
        {.fault = "only obstacles are dodged",
         .x = 0.3f,
         .tag = "Coin",
         .shape = "Cube",
         .before = Before::Idle,
         .want = Want::None},
        {.fault = "a slide under way is not turned round",
         .x = -0.3f,
         .tag = "Obstacle",
         .shape = "Cube",
         .before = Before::SlidingLeft,
         .want = Want::Left},
        {.fault = "no new slide until it may move again",
         .x = 0.3f,
         .tag = "Obstacle",
         .shape = "Cube",
         .before = Before::JustLeftSomething,
         .want = Want::None},
        {.fault = "a holder whose body is gone does not slide",
         .x = 0.3f,
         .tag = "Obstacle",
         .shape = "Cube",
         .before = Before::BodyGone,
         .want = Want::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EnemyScene s(c.x);
        SceneObject& other = s.Touching(c.tag, c.shape);
        // The slide is started at x 0.3 and the holder is then moved to -0.3, where a fresh choice
        // would be right; staying left shows that the running slide was kept.
        if (c.before == Before::SlidingLeft) {
            s.MoveHolderTo(0.3f);
            s.enemy->OnContactContinue(s.ColliderOf(s.Touching("Obstacle", "Sphere")));
            ASSERT_TRUE(s.enemy->MovingLeft());
            s.MoveHolderTo(c.x);
        }
        // Leaving a coin starts the wait before the next slide while none is under way, so the
        // refusal that follows comes from the wait alone.
        if (c.before == Before::JustLeftSomething)
            s.enemy->OnContactEnd(s.ColliderOf(s.Touching("Coin", "Cube")));
        // The body is just detached and no frame runs, so the holder has not yet removed itself
        // when the contact arrives.
        if (c.before == Before::BodyGone) s.body->SetParent(nullptr);
        s.enemy->OnContactContinue(s.ColliderOf(other));
        EXPECT_EQ(s.enemy->MovingLeft(), c.want == Want::Left);
        EXPECT_EQ(s.enemy->MovingRight(), c.want == Want::Right);
    }
}

TEST(Enemy, OnItsLineItPicksEitherSideAtRandom) {
    int left = 0, right = 0;
    for (int i = 0; i < 200; ++i) {
        EnemyScene s(0);
        // The scene's constructor seeds with the same value each time, so each round needs its own
        // seed after it; otherwise all 200 rounds would pick the same side.
        SeedRandom(1000 + static_cast<uint64_t>(i));
        s.enemy->OnContactContinue(s.ColliderOf(s.Touching("Obstacle", "Cube")));
        ASSERT_NE(s.enemy->MovingLeft(), s.enemy->MovingRight()) << "exactly one side";
        (s.enemy->MovingLeft() ? left : right)++;
    }
    // An even choice gives about 100 of 200 with a standard deviation of about 7, so 65 lies some
    // five deviations below.
    EXPECT_GT(left, 65);
    EXPECT_GT(right, 65);
}

TEST(Enemy, SlidesEachPhysicsStepStopsSoonAfterAndWaitsBeforeTheNextSlide) {
    EnemyScene s(0.3f);
    Collider& obstacle = s.ColliderOf(s.Touching("Obstacle", "Cube"));
    auto step = [&] { s.world.Tick(s.world.Time().fixedDeltaTime); };  // one physics step
    s.enemy->OnContactContinue(obstacle);
    step();
    // Each physics step of 0.02 s moves the holder by 0.1, so x goes from 0.3 to 0.2, 0.1, 0.0 and
    // then -0.1.
    EXPECT_NEAR(s.holder->localPosition().x, 0.2f, 1e-4f);
    step();
    step();
    EXPECT_NEAR(s.holder->localPosition().x, 0.0f, 1e-4f);
    step();
    EXPECT_NEAR(s.holder->localPosition().x, -0.1f, 1e-4f) << "it slides on past its line";

    s.enemy->OnContactEnd(obstacle);
    EXPECT_FALSE(s.enemy->CanMove());
    step();
    step();
    EXPECT_TRUE(s.enemy->MovingLeft()) << "still sliding 0.04 s after leaving";
    // The third step reaches 0.06 s, past the 0.05 s limit, and the fourth leaves slack for the
    // frame in which the stop is carried out.
    step();
    step();
    EXPECT_FALSE(s.enemy->MovingLeft()) << "stopped 0.05 s after leaving an obstacle";
    // Read rather than worked out, so the check does not depend on which step ended the slide.
    const float stoppedAt = s.holder->localPosition().x;
    step();
    EXPECT_FLOAT_EQ(s.holder->localPosition().x, stoppedAt);

    // The next obstacle right after: no slide until 0.6 s after the first contact ended.
    s.enemy->OnContactContinue(obstacle);
    EXPECT_FALSE(s.enemy->MovingLeft() || s.enemy->MovingRight());
    // Five steps of 0.02 s have passed since the contact ended, so this tick brings the wait to
    // 0.5 s, and the later one of 0.11 s to 0.61 s, just past the 0.6 s needed.
    s.world.Tick(0.4f);
    s.enemy->OnContactContinue(obstacle);
    EXPECT_FALSE(s.enemy->MovingLeft() || s.enemy->MovingRight()) << "0.5 s is too early";
    s.world.Tick(0.11f);
    EXPECT_TRUE(s.enemy->CanMove());
    s.enemy->OnContactContinue(obstacle);
    EXPECT_TRUE(s.enemy->MovingRight()) << "from the left of its line it now slides right";
}

TEST(Enemy, LeavingSomethingElseDoesNotStopASlide) {
    EnemyScene s(0.3f);
    s.enemy->OnContactContinue(s.ColliderOf(s.Touching("Obstacle", "Cube")));
    // Leaving a coin starts the wait but does not end the slide. At 0.2 s, well past the 0.05 s
    // stop, the holder still slides; at 0.65 s the wait is over and the slide is still on.
    s.enemy->OnContactEnd(s.ColliderOf(s.Touching("Coin")));
    s.world.Tick(0.2f);
    EXPECT_TRUE(s.enemy->MovingLeft());
    EXPECT_FALSE(s.enemy->CanMove());
    s.world.Tick(0.45f);
    EXPECT_TRUE(s.enemy->CanMove());
    EXPECT_TRUE(s.enemy->MovingLeft());
}

TEST(Enemy, AHolderWhoseBodyIsGoneRemovesItself) {
    EnemyScene s;
    // The reference reads null once the object is gone, so it can still be asked after the
    // removal, when the scene's raw holder pointer must no longer be used.
    const ObjRef holder = s.holder;
    s.world.Tick(kStep);
    EXPECT_NE(holder.get(), nullptr);
    s.world.Destroy(*s.body);
    s.world.Tick(kStep);  // the body goes at the end of this frame
    EXPECT_NE(holder.get(), nullptr);
    s.world.Tick(kStep);  // the holder sees it has no body and goes too
    EXPECT_EQ(holder.get(), nullptr);
}

// Enemy bodies cloned from one template that shares its materials.
struct SkinScene : Bare {
    // The materials and meshes are declared further down but have default initialisers, which run
    // before this body, so they are ready to be put on the template. The scene keeps its own
    // pointers to them so that tests can check the originals afterwards.
    SkinScene() {
        tmpl = &world.CreateTemplate("body");
        tmpl->Add<MeshRenderer>().SetMaterial(bodyMat);
        tmpl->Add<ParticleEffect>().material = sparkMat;
        tmpl->Add<MeshFilter>().SetSharedMesh(cone);
        tmpl->Add<EnemySkinChange>().enemyMeshes = {cone, cube, sphere};
    }
    SceneObject& Start() {
        SceneObject& o = world.Clone(*tmpl);
        world.Tick(kStep);
        return o;
    }
    MaterialPtr bodyMat = std::make_shared<Material>("enemy");
    MaterialPtr sparkMat = std::make_shared<Material>("spark");
    MeshPtr cone = MakeMesh("Cone"), cube = MakeMesh("Cube"), sphere = MakeMesh("Sphere");
    SceneObject* tmpl;
};

TEST(EnemySkinChange, EachEnemyWearsItsOwnRandomColourAndHalfStartInAnotherShape) {
    const std::vector<Color> palette{{1, 0, 1, 1}, {0, 1, 1, 1}, {0, 1, 0, 1},
                                     {0, 0, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1},
                                     {0, 0, 0, 1}};
    SkinScene s;
    std::set<Material*> bodies;
    std::map<int, int> colours;
    int reshaped = 0;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        SceneObject& e = s.Start();
        MaterialPtr mine = e.Get<MeshRenderer>()->material();
        MaterialPtr spark = e.Get<ParticleEffect>()->material;
        ASSERT_NE(mine, s.bodyMat) << "a shared material would repaint every enemy";
        ASSERT_NE(spark, s.sparkMat);
        EXPECT_EQ(mine->name(), "enemy");
        EXPECT_EQ(spark->color, mine->color) << "particles and body share the colour";
        auto it = std::find(palette.begin(), palette.end(), mine->color);
        // Checked before the index below is used: a colour outside the palette would give a
        // position past its end.
        ASSERT_NE(it, palette.end());
        ++colours[static_cast<int>(it - palette.begin())];
        // The clones stay in the world, so their materials are alive together and 300 different
        // addresses mean 300 separate materials.
        bodies.insert(mine.get());
        const MeshPtr& shape = e.Get<MeshFilter>()->SharedMesh();
        reshaped += shape != s.cone;
    }
    EXPECT_EQ(s.bodyMat->color, Color::White()) << "the template's material is untouched";
    EXPECT_EQ(s.sparkMat->color, Color::White());
    EXPECT_EQ(bodies.size(), static_cast<size_t>(n));
    EXPECT_EQ(colours.size(), palette.size());
    // An even chance gives 150 of 300 with a standard deviation of about 9; the limits are 120 and
    // 180.
    EXPECT_GT(reshaped, n * 4 / 10);
    EXPECT_LT(reshaped, n * 6 / 10);
}

TEST(EnemySkinChange, TouchingAnObstacleOfItsOwnShapeGivesItAnother) {
    struct Case {
        const char* fault;
        const char* tag;
        const char* shape;
        bool changes;
    };
    const Case cases[] = {
        {.fault = "same shape: a new shape and a burst of particles",
         .tag = "Obstacle",
         .shape = "Cone",
         .changes = true},
        {.fault = "another shape: nothing (the holder dodges instead)",
         .tag = "Obstacle",
         .shape = "Cube",
         .changes = false},
        {.fault = "only obstacles count", .tag = "Coin", .shape = "Cone", .changes = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SkinScene s;
        SceneObject& e = s.Start();
        auto* filter = e.Get<MeshFilter>();
        // About half the bodies start in another shape, so each is put back to the one the cases
        // are written for.
        filter->SetSharedMesh(s.cone);  // whatever it started as
        // Read before the contact, so that bursts played earlier do not count.
        const int plays = e.Get<ParticleEffect>()->PlayCount();
        e.Get<EnemySkinChange>()->OnContactBegin(s.ColliderOf(s.Touching(c.tag, c.shape)));
        EXPECT_EQ(filter->SharedMesh() != s.cone, c.changes);
        EXPECT_EQ(e.Get<ParticleEffect>()->PlayCount(), plays + (c.changes ? 1 : 0));
    }
}

TEST(DrawOtherShape, DrawsAnotherShapeOrGivesUpWhenThereIsNone) {
    const MeshPtr a = MakeMesh("A"), b = MakeMesh("B");
    struct Case {
        const char* fault;
        std::vector<MeshPtr> shapes;
        MeshPtr current;
        MeshPtr want;  // nullptr: no other shape exists
    };
    const Case cases[] = {
        {.fault = "two shapes: always the other one", .shapes = {a, b}, .current = a, .want = b},
        {.fault = "the only shape is the current one: must not redraw forever",
         .shapes = {a},
         .current = a,
         .want = nullptr},
        {.fault = "duplicates of the current shape are no choice",
         .shapes = {a, a},
         .current = a,
         .want = nullptr},
        {.fault = "no shapes at all", .shapes = {}, .current = a, .want = nullptr},
        {.fault = "nothing shown yet: any shape is another",
         .shapes = {a},
         .current = nullptr,
         .want = a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Bare s;
        auto& filter = s.world.Create("o").Add<MeshFilter>();
        filter.SetSharedMesh(c.current);
        LogCapture log;
        // Repeated because a single draw from two shapes could miss the current one by luck. The
        // wanted shape stays the same in all twenty rounds, so the call must also leave the
        // filter's mesh alone: if it put B on, the next round would return A.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(DrawOtherShape(c.shapes, filter), c.want);
        // Giving up is reported as an error, and a successful draw must log none.
        EXPECT_EQ(log.ErrorCount() > 0, c.want == nullptr);
    }
}

TEST(ObjectDestroyer, RemovesTheWholeRootOfTaggedObjectsOnly) {
    struct Case {
        const char* tag;
        bool removed;
    };
    const Case cases[] = {
        {.tag = "Obstacle", .removed = true},  {.tag = "Enemy", .removed = true},
        {.tag = "Coin", .removed = true},      {.tag = "Special", .removed = false},
        {.tag = "Untagged", .removed = false}, {.tag = "coin", .removed = false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Bare s;
        auto& destroyer = s.world.Create("destroyer").Add<ObjectDestroyer>();
        SceneObject& root = s.world.Create("row");
        SceneObject& mid = s.world.Create("mid", &root);
        SceneObject& sibling = s.world.Create("sibling", &root);
        // The touching object sits two levels below the root, so the removal has to climb past
        // mid. The sibling on another branch shows whether the whole tree goes.
        SceneObject& touching = s.Touching(c.tag, "", &mid);
        SceneObject& bystander = s.world.Create("bystander");
        const ObjRef rootRef = &root, siblingRef = &sibling, bystanderRef = &bystander;
        LogCapture log;
        destroyer.OnContactBegin(s.ColliderOf(touching));
        s.world.Tick(kStep);
        EXPECT_EQ(rootRef.get() == nullptr, c.removed);
        EXPECT_EQ(siblingRef.get() == nullptr, c.removed) << "the whole root";
        EXPECT_NE(bystanderRef.get(), nullptr);
        EXPECT_EQ(log.Count("htis row"), c.removed ? 1 : 0);
    }
}

TEST(TrackTidying, CoinLayerAndTimedRemoval) {
    {
        SCOPED_TRACE("a coin's first child moves to layer 8; other objects keep theirs");
        Bare s;
        auto& modifier = s.world.Create("modifier").Add<CoinLayerModifier>();
        SceneObject& coin = s.Touching("Coin");
        SceneObject& coinChild = s.world.Create("body", &coin);
        SceneObject& other = s.Touching("Obstacle");
        SceneObject& otherChild = s.world.Create("body", &other);
        modifier.OnContactBegin(s.ColliderOf(coin));
        modifier.OnContactBegin(s.ColliderOf(other));
        EXPECT_EQ(coinChild.layer, 8);
        EXPECT_EQ(coin.layer, 0);
        EXPECT_EQ(otherChild.layer, 0);
    }
    {
        SCOPED_TRACE("an effect removes itself after 5 seconds of game time");
        Bare s;
        SceneObject& obj = s.world.Create("effect");
        obj.Add<AutoDestroy>();
        const ObjRef effect = &obj;
        s.world.Tick(kStep);
        s.world.Time().timeScale = 0;
        // Ten ticks of 1 s would be twice the lifetime if unscaled time were counted.
        for (int i = 0; i < 10; ++i) s.world.Tick(1.0f);
        EXPECT_NE(effect.get(), nullptr) << "no game time has passed";
        s.world.Time().timeScale = 1;
        // One frame plus 49 ticks of 0.1 s is about 4.92 s, still under 5. The next tick goes past
        // it, and the short one after that gives the removal a frame to take effect.
        for (int i = 0; i < 49; ++i) s.world.Tick(0.1f);
        EXPECT_NE(effect.get(), nullptr);
        s.world.Tick(0.1f);
        s.world.Tick(kStep);
        EXPECT_EQ(effect.get(), nullptr);
    }
}

}  // namespace
}  // namespace fc::test
