// Which of the UI's elements are drawn from a kept picture (the layer) rather than sent again.
// Most of the UI stands still from frame to frame; drawn once into a picture of its own and laid
// over the scene in one quad, it costs a software driver almost nothing. What moves or changes
// is drawn directly, after the layer.
//
// Drawing an element after the layer instead of in its place changes nothing as long as no
// element of the layer that came after it touches its pixels. So an element goes in the layer
// when it has stood still for kSettleFrames (or is in the layer already and unchanged) and its
// box overlaps no earlier element drawn directly; a model (no vertices, drawn with depth) is
// always drawn directly and blocks everything after it.
//
// An element that keeps changing after it went in the layer waits longer each time before it
// goes back (kMostSettleFrames at most), so the layer is not drawn again and again for it.
//
// The layer is drawn again when it no longer holds what this frame shows (an element of it
// changed, went, or moved in the order), or when it would take kGainVertices more than it
// holds (a quarter more, for a small UI). Blending into a clear layer and laying it over with
// premultiplied alpha gives the picture of drawing directly, to the rounding of a channel.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/ui_draw_list.h"

namespace fc {

class UiLayerPlan {
public:
    static constexpr int kSettleFrames = 30;
    // Each time an element changes while in the layer, it waits twice as long to go back, up
    // to this: what comes and goes (a button that pulses now and then) stays out.
    static constexpr int kMostSettleFrames = 960;
    static constexpr size_t kGainVertices = 1200;
    static constexpr uint64_t kForgetAfterFrames = 600;

    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Overlaps(const Box& o) const {
            return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
    };

    // `textures[d]` names the texture of draw d (elements of one name share a draw).
    void Plan(const UiDrawList& list, const std::vector<uint32_t>& textures);
    // Draw the layer again from Layer() this frame.
    bool Redraw() const { return redraw_; }
    // Elements (indices into the list's Elements()) in the layer, and those drawn directly,
    // each in drawing order.
    const std::vector<size_t>& Layer() const { return layer_; }
    const std::vector<size_t>& Direct() const { return direct_; }
    // What the layer covers, in framebuffer pixels (empty when it holds nothing).
    const Box& Covered() const { return covered_; }
    // The kept picture is gone (a new size, a new context): drawn again at the next Plan.
    void Invalidate() { valid_ = false; }

private:
    struct Seen {
        uint32_t texture = 0;
        std::vector<UiVertex> vertices;
        Box box;
        int settled = 0;             // frames unchanged
        int settle = kSettleFrames;  // frames unchanged it needs to go in the layer
        uint64_t frame = 0;          // the last frame it was drawn in
        int64_t inLayer = -1;        // its place in the layer, or -1
    };
    static Box BoxOf(const UiVertex* v, size_t count);

    std::unordered_map<const void*, Seen> seen_;
    std::vector<Seen*> current_;  // this frame's elements' records
    std::vector<bool> changed_;
    std::vector<size_t> layer_, direct_, candidate_;
    std::vector<Box> blockers_, candidateBlockers_;
    Box covered_;
    size_t layerCount_ = 0;  // elements in the layer as drawn
    uint64_t frame_ = 0;
    uint64_t build_ = 0;  // the list's build this plan was last made from
    bool valid_ = false, redraw_ = false;
};

}  // namespace fc
