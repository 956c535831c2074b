// Cost of the track queries a follower makes every frame, and of building a track.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/path/track_path.h"

namespace {

// A closed, winding, hilly track of `n` control points about 2 km round.
std::vector<fc::Vec3> WindingTrack(int n) {
    std::vector<fc::Vec3> pts;
    for (int k = 0; k < n; ++k) {
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
        float r = 300 * (1 + 0.25f * std::sin(7 * a) + 0.1f * std::sin(13 * a));
        float y = 6 * std::sin(3 * a) + 2 * std::sin(11 * a);
        pts.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    return pts;
}

void BM_PointAndRotation(benchmark::State& state) {
    fc::TrackPath path(WindingTrack(200), true);
    const auto rule = static_cast<fc::EndOfPath>(state.range(0));
    // Steps that never repeat a span, so the search is not served by a warm, fixed path.
    const float step = path.Length() * 0.000618034f;
    float d = 0;
    for (auto _ : state) {
        fc::Vec3 p = path.PointAtDistance(d, rule);
        fc::Quat q = path.RotationAtDistance(d, rule);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(q);
        d += step;
        if (d > 3 * path.Length()) d -= 3 * path.Length();
    }
    state.SetLabel("200 control points, closed");
}
BENCHMARK(BM_PointAndRotation)->Arg(0)->Arg(1)->Arg(2)->ArgName("rule");

void BM_Build(benchmark::State& state) {
    const std::vector<fc::Vec3> pts = WindingTrack(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fc::TrackPath path(pts, true);
        benchmark::DoNotOptimize(path.Length());
    }
}
BENCHMARK(BM_Build)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
