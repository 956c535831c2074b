// fishcatch: the headless front end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/headless_runner.h"
#include "platform/core/log.h"
#include "platform/core/physics.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace {

// A sandbox of the runtime until the game scene lands: movers sliding through trigger gates.
class Mover final : public fc::Component {
    FC_COMPONENT(Mover)
public:
    float speed = 10.0f;
    int contacts = 0;
    void OnFrame() override {
        auto& t = object().localPosition;
        t.z += speed * world().Time().deltaTime;
        if (t.z > 50) t.z -= 100;
    }
    void OnContactBegin(fc::Collider&) override { ++contacts; }
};

void BuildSandbox(fc::World& world) {
    for (int i = 0; i < 20; ++i) {
        auto& gate = world.Create("Gate");
        gate.localPosition = {0, 0, -45.0f + 5.0f * static_cast<float>(i)};
        auto& box = gate.Add<fc::BoxCollider>();
        box.size = {4, 4, 0.5f};
    }
    for (int i = 0; i < 50; ++i) {
        auto& mover = world.Create("Mover");
        mover.localPosition = {fc::RandFloat(-1, 1), 0, fc::RandFloat(-50, 50)};
        mover.Add<Mover>().speed = fc::RandFloat(5, 40);
        mover.Add<fc::SphereCollider>().radius = 0.3f;
    }
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t frames = 600;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--seed" && i + 1 < argc) fc::SeedRandom(std::strtoull(argv[++i], nullptr, 10));
        else if (a == "--headless") continue;
        else {
            std::fprintf(stderr, "usage: fishcatch [--headless] [--frames N] [--seed S]\n");
            return 2;
        }
    }
    fc::World world;
    world.RegisterScene(0, "Sandbox", BuildSandbox);
    world.LoadSceneNow(0);
    fc::HeadlessRunner runner(world);
    fc::RunReport r = runner.RunFrames(frames);
    int contacts = 0;
    for (auto* m : world.FindAll<Mover>()) contacts += m->contacts;
    std::printf("frames %llu  simulated %.1f s  wall %.3f s  ratio %.0fx  contacts %d\n",
                static_cast<unsigned long long>(r.frames), r.simulatedSeconds, r.wallSeconds,
                r.Ratio(), contacts);
    return 0;
}
