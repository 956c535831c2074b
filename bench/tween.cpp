// Cost of one frame with many tweens running: the completion screen, a page transition and a
// coin flight together come to a few hundred.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace {

// `count` endless tweens of every kind, one object each, so none ever completes and the set
// stays the same size while it is measured.
void StartMixedTweens(fc::World& world, int count, std::vector<float>& alphas) {
    fc::Tweens& tweens = world.Get<fc::Tweens>();
    alphas.assign(static_cast<size_t>(count), 1.0f);
    for (int i = 0; i < count; ++i) {
        fc::SceneObject& obj = world.Create("tweened");
        const float d = 0.5f + 0.001f * static_cast<float>(i);
        fc::Tween* t = nullptr;
        switch (i % 5) {
            case 0:
                t = &fc::TweenLocalMove(obj, {1, 2, 3}, d);
                break;
            case 1:
                t = &fc::TweenScale(obj, {1.2f, 1.2f, 1.2f}, d).SetEase(fc::Ease::InBounce);
                break;
            case 2:
                t = &fc::TweenLocalMoveY(obj, -3, d).SetCurve(fc::EvaluateSpringSlide);
                break;
            case 3:
                t = &fc::PunchScale(obj, {0.1f, 0.1f, 0.1f}, d, 1, 1);
                break;
            default:
                t = &tweens.Float(obj, 1, 0, d,
                                  [&alphas, i](float a) { alphas[static_cast<size_t>(i)] = a; });
                break;
        }
        t->SetLoops(-1, fc::LoopType::Yoyo);
    }
}

// A whole frame of an otherwise empty world, so the figure includes the frame's fixed cost;
// range 0 gives that cost alone.
void BM_FrameWithTweens(benchmark::State& state) {
    fc::World world;
    std::vector<float> alphas;
    StartMixedTweens(world, static_cast<int>(state.range(0)), alphas);
    world.Get<fc::Tweens>();  // with no tweens, the empty pass still runs
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(alphas.data());
    }
    state.counters["tweens"] = static_cast<double>(world.Get<fc::Tweens>().ActiveCount());
}
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(500)->Arg(2000)->ArgName("tweens");

// The tween pass alone.
void BM_AdvanceTweens(benchmark::State& state) {
    fc::World world;
    std::vector<float> alphas;
    StartMixedTweens(world, static_cast<int>(state.range(0)), alphas);
    fc::Tweens& tweens = world.Get<fc::Tweens>();
    world.Tick(1.0f / 60.0f);  // sets the frame step the pass uses
    for (auto _ : state) {
        tweens.Advance();
        benchmark::DoNotOptimize(alphas.data());
    }
}
BENCHMARK(BM_AdvanceTweens)->Arg(500)->ArgName("tweens");

}  // namespace

BENCHMARK_MAIN();
