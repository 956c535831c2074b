// Checks a screenshot of a level in play: a real picture (not one flat colour, not a blank
// frame), with the red, yellow and green of the three boxes below the HUD.
//
//   check_screenshot FILE     exit 0 when the picture passes, 1 (saying why) when not
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <stb_image.h>

namespace {

struct Hsv {
    float h, s, v;  // degrees, 0…1, 0…1
};

Hsv ToHsv(const unsigned char* p) {
    const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    float h = 0;
    if (d > 0) {
        if (mx == r)
            h = 60 * std::fmod((g - b) / d + 6, 6.0f);
        else if (mx == g)
            h = 60 * ((b - r) / d + 2);
        else
            h = 60 * ((r - g) / d + 4);
    }
    return {h, mx > 0 ? d / mx : 0, mx};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_screenshot FILE\n");
        return 2;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(argv[1], &w, &h, &n, 4);
    if (!px) {
        std::printf("FAIL: %s is not a readable PNG\n", argv[1]);
        return 1;
    }
    std::set<int> colours;
    double sum = 0, sum2 = 0;
    // Below the HUD (the counters' icons wear the same colours): the lower two thirds.
    long red = 0, yellow = 0, green = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            const double lum = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += lum;
            sum2 += lum * lum;
            if (y < h / 3) continue;
            const Hsv c = ToHsv(p);
            if (c.s < 0.5f || c.v < 0.35f) continue;
            if (c.h < 15 || c.h >= 345)
                ++red;
            else if (c.h >= 43 && c.h <= 65)
                ++yellow;
            else if (c.h >= 90 && c.h <= 160)
                ++green;
        }
    stbi_image_free(px);
    const double count = static_cast<double>(w) * h;
    const double spread = std::sqrt(std::max(0.0, sum2 / count - (sum / count) * (sum / count)));
    const long need = static_cast<long>(count * 0.003);  // about 1500 pixels at 540 x 960
    std::printf(
        "%s: %d x %d, %zu colours, brightness spread %.1f; red %ld, yellow %ld, green %ld "
        "pixels (need %ld each)\n",
        argv[1], w, h, colours.size(), spread, red, yellow, green, need);
    bool ok = true;
    auto fail = [&](const char* why) {
        std::printf("FAIL: %s\n", why);
        ok = false;
    };
    if (w < 100 || h < 100) fail("the picture is too small to be the window");
    if (colours.size() < 64 || spread < 12) fail("the picture is blank or nearly one colour");
    if (red < need) fail("no red box in the picture");
    if (yellow < need) fail("no yellow box in the picture");
    if (green < need) fail("no green box in the picture");
    return ok ? 0 : 1;
}
