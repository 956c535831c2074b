// One frame of the runtime with a busy scene: 1,000 active objects each with a per-frame
// component, and 200 trigger colliders sliding through each other.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/physics.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace {

class Spinner final : public fc::Component {
    FC_COMPONENT(Spinner)
public:
    float degreesPerSecond = 90;
    void OnFrame() override {
        // Scaling by the tick's time makes the turn independent of frame rate: at 90 degrees a
        // second, a 1/60 s tick turns 1.5 degrees.
        object().RotateLocal(fc::Vec3::Up(), degreesPerSecond * world().Time().deltaTime);
    }
};

class Shuttle final : public fc::Component {
    FC_COMPONENT(Shuttle)
public:
    // The angle of the sine in radians, and its rate in radians per second.
    float phase = 0, speed = 1;
    int contacts = 0;
    void OnFrame() override {
        phase += speed * world().Time().deltaTime;
        // Starts from the current position so that only x changes: each shuttle swings between -10
        // and 10 while keeping the z it was built with.
        fc::Vec3 at = object().localPosition();
        at.x = 10.0f * std::sin(phase);
        object().SetLocalPosition(at);
    }
    void OnContactBegin(fc::Collider&) override { ++contacts; }
};

void BuildBusyScene(fc::World& w) {
    for (int i = 0; i < 1000; ++i) {
        auto& o = w.Create("spinner");
        o.SetLocalPosition({fc::RandFloat(-50, 50), 0, fc::RandFloat(-50, 50)});
        o.Add<Spinner>();
    }
    for (int i = 0; i < 200; ++i) {
        auto& o = w.Create("shuttle");
        o.SetLocalPosition({0, 0, fc::RandFloat(-20, 20)});
        auto& s = o.Add<Shuttle>();
        s.phase = fc::RandFloat(0, 6.28f);
        s.speed = fc::RandFloat(0.5f, 3);
        // Odd shuttles get spheres and even ones boxes, 100 of each, both 0.8 across.
        if (i % 2)
            o.Add<fc::SphereCollider>().radius = 0.4f;
        else
            o.Add<fc::BoxCollider>().size = {0.8f, 0.8f, 0.8f};
    }
}

void BM_Frame(benchmark::State& state) {
    // Seeded before the scene is built, since BuildBusyScene draws its positions, phases and
    // speeds at random.
    fc::SeedRandom(1);
    fc::World world;
    world.RegisterScene(1, "Busy", BuildBusyScene);
    world.LoadSceneNow(1);
    // One simulated second runs untimed, keeping the first ticks after loading out of the
    // measurement.
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    // Read once after the timed loop, so not an average over its frames.
    state.counters["contacts"] = world.GetPhysics().ContactCount();
    state.SetLabel("ns per frame: 1000 per-frame components, 200 moving triggers");
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
