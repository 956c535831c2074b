#include "app/shared/letterbox.h"

#include <algorithm>
#include <cmath>

namespace fc::app {

GameArea FitGameArea(int framebufferW, int framebufferH, int aspectW, int aspectH) {
    const int fw = std::max(1, framebufferW), fh = std::max(1, framebufferH);
    const double aw = std::max(1, aspectW), ah = std::max(1, aspectH);
    GameArea a;
    // Within a pixel of the game's shape the whole framebuffer is used: no hairline bars.
    const double byHeight = fh * aw / ah;
    if (byHeight <= fw + 1.0) {
        a.width = std::clamp(static_cast<int>(std::lround(byHeight)), 1, fw);
        if (fw - a.width <= 1) a.width = fw;
        a.height = fh;
    } else {
        a.width = fw;
        a.height = std::clamp(static_cast<int>(std::lround(fw * ah / aw)), 1, fh);
        if (fh - a.height <= 1) a.height = fh;
    }
    a.x = (fw - a.width) / 2;
    a.y = (fh - a.height) / 2;
    return a;
}

}  // namespace fc::app
