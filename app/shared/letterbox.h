// Where the portrait game sits in a window of any shape: the largest area of the game's own
// shape (1080 x 1920) that fits, centred, with black bars beside it (a wide window) or above
// and below it (a tall one). The game, its canvas and the pointer all live in that area, so
// nothing is ever cut off.
#pragma once

namespace fc::app {

struct GameArea {
    int x = 0, y = 0;  // from the framebuffer's left and top (symmetric: also from the bottom)
    int width = 1, height = 1;
};

// `aspectW` : `aspectH` is the game's shape; sizes below one pixel count as one.
GameArea FitGameArea(int framebufferW, int framebufferH, int aspectW = 1080, int aspectH = 1920);

}  // namespace fc::app
