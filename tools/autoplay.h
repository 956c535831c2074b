// The autoplay bot: reads what stands ahead on the track and drives the same primary pointer a
// player uses (it never moves the boxes itself) so that each fish meets the box of its colour,
// and lets go of the first-play help. What a finished level leads to is the autoplay session's
// (tools/autoplay_session.h).
#pragma once

#include "platform/core/world.h"

namespace fc::tools {

class AutoplayBot {
public:
    AutoplayBot();
    // Call once per frame, before the world's Tick: feeds this frame's pointer events.
    void Drive(World& world);
    // Forget the drag in progress (a new scene was loaded).
    void Reset();

private:
    bool pressed_ = false;
    bool wantRelease_ = false;
    float anchorPointerX_ = 540;
    float anchorGroupX_ = 0;
    float lastPointerX_ = 540;
    int cooldown_ = 0;  // frames before the next page click

    // What one frame's decision reads, kept between frames so that a frame allocates nothing.
    struct Item {
        float z;  // ahead of the boxes, in the carrier's frame
        float x;  // across the track, in the box group's parent frame
        const std::string* colour;
    };
    struct BoxSlot {
        float offset;  // where the box sits across the group
        const std::string* colour;
    };
    // One level of the carrier's chain of parents, root first, for taking points into its
    // frame (SceneObject::InverseTransformPoint, worked out once a frame for every coin).
    struct Level {
        Quat inverse;
        Vec3 position;
        Vec3 scale;
    };
    std::vector<Item> items_;
    std::vector<BoxSlot> slots_;
    std::vector<Level> carrierChain_;
};

}  // namespace fc::tools
