#include "platform/render/ui_layer_plan.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace fc {
namespace {

// A model's pixels are not known here: it blocks the whole area.
constexpr UiLayerPlan::Box kEverywhere{-1e30f, -1e30f, 1e30f, 1e30f};

bool OverlapsAny(const UiLayerPlan::Box& box, const std::vector<UiLayerPlan::Box>& others) {
    return std::any_of(others.begin(), others.end(),
                       [&](const UiLayerPlan::Box& o) { return box.Overlaps(o); });
}

}  // namespace

UiLayerPlan::Box UiLayerPlan::BoxOf(const UiVertex* v, size_t count) {
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < count; ++i) {
        b.x0 = std::min(b.x0, v[i].position.x);
        b.y0 = std::min(b.y0, v[i].position.y);
        b.x1 = std::max(b.x1, v[i].position.x);
        b.y1 = std::max(b.y1, v[i].position.y);
    }
    // A pixel whose centre lies on the edge may be drawn: a pixel's margin round it.
    return {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
}

void UiLayerPlan::Plan(const UiDrawList& list, const std::vector<uint32_t>& textures) {
    ++frame_;
    redraw_ = false;
    layer_.clear();
    direct_.clear();
    const std::vector<UiElement>& elements = list.Elements();
    current_.clear();
    changed_.assign(elements.size(), false);
    for (size_t i = 0; i < elements.size(); ++i) {
        const UiElement& e = elements[i];
        Seen& s = seen_[e.id];
        const UiVertex* v = e.vertices;
        const uint32_t texture = e.count > 0 && e.draw < textures.size() ? textures[e.draw] : 0;
        // Drawn twice in one frame, or a model: never kept. Vertices the list says are the
        // ones of its build before, which this plan saw, need no comparing.
        const bool seenLast = s.frame + 1 == frame_ && list.Builds() == build_ + 1;
        const bool same = s.frame != 0 && s.frame != frame_ && e.count > 0 &&
                          s.texture == texture && s.vertices.size() == e.count &&
                          ((e.repeated && seenLast) ||
                           std::memcmp(s.vertices.data(), v, e.count * sizeof(UiVertex)) == 0);
        if (same) {
            s.settled = std::min(s.settled + 1, kMostSettleFrames);
        } else {
            s.vertices.assign(v, v + e.count);
            s.texture = texture;
            s.box = e.count > 0 ? BoxOf(v, e.count) : kEverywhere;
            s.settled = 0;
            if (s.inLayer >= 0) {
                valid_ = false;  // the layer shows what it was
                s.settle = std::min(s.settle * 2, kMostSettleFrames);
            }
            s.inLayer = -1;
            changed_[i] = true;
        }
        s.frame = frame_;
        current_.push_back(&s);
    }

    // Whether the layer still shows this frame's elements, in order, with nothing drawn
    // directly before one of them over it; and what a layer drawn now would hold.
    size_t kept = 0, keptVertices = 0, wantedVertices = 0;
    int64_t last = -1;
    blockers_.clear();
    candidate_.clear();
    std::vector<Box>& wantedBlockers = candidateBlockers_;
    wantedBlockers.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        const Seen& s = *current_[i];
        if (s.inLayer >= 0) {
            if (s.inLayer <= last || OverlapsAny(s.box, blockers_)) valid_ = false;
            last = s.inLayer;
            ++kept;
            keptVertices += s.vertices.size();
        } else {
            blockers_.push_back(s.box);
        }
        const bool settled =
            !changed_[i] && elements[i].count > 0 && (s.inLayer >= 0 || s.settled >= s.settle);
        if (settled && !OverlapsAny(s.box, wantedBlockers)) {
            candidate_.push_back(i);
            wantedVertices += s.vertices.size();
        } else {
            wantedBlockers.push_back(s.box);
        }
    }
    if (kept != layerCount_) valid_ = false;  // an element of it is gone

    // Drawn again for a worthwhile gain: kGainVertices, or a quarter of a small UI.
    const size_t gain = std::min(kGainVertices, wantedVertices / 4);
    if (valid_ && wantedVertices <= keptVertices + gain) {
        for (size_t i = 0; i < elements.size(); ++i)
            (current_[i]->inLayer >= 0 ? layer_ : direct_).push_back(i);
    } else {
        for (auto& [id, s] : seen_) s.inLayer = -1;
        covered_ = {};
        bool any = false;
        size_t next = 0;
        for (size_t i = 0; i < elements.size(); ++i) {
            if (next < candidate_.size() && candidate_[next] == i) {
                Seen& s = *current_[i];
                s.inLayer = static_cast<int64_t>(next++);
                layer_.push_back(i);
                covered_ =
                    any ? Box{std::min(covered_.x0, s.box.x0), std::min(covered_.y0, s.box.y0),
                              std::max(covered_.x1, s.box.x1), std::max(covered_.y1, s.box.y1)}
                        : s.box;
                any = true;
            } else {
                direct_.push_back(i);
            }
        }
        layerCount_ = layer_.size();
        valid_ = true;
        redraw_ = true;
    }

    build_ = list.Builds();
    if (frame_ % kForgetAfterFrames == 0)
        std::erase_if(seen_, [&](const auto& entry) {
            return frame_ - entry.second.frame >= kForgetAfterFrames;
        });
}

}  // namespace fc
