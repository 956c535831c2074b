// The player's control: drag sideways to slide the three boxes, with a drift after the release
// and a fixed band. Also swaps the boxes' skins for the booster and plays the dip-and-rise.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"
#include "platform/render/material.h"

namespace fc {

class CollectorBox;
class GameManager;

class BoxSlider final : public Component {
    FC_COMPONENT(BoxSlider)
public:
    static constexpr float kBand = 3.5f;  // the group never leaves local x −3.5 … 3.5

    Ref<GameManager> gManager;
    bool sliderActive = true;
    Ref<CollectorBox> red;
    Ref<CollectorBox> yellow;
    Ref<CollectorBox> green;
    float maxOffset = 2;
    float dragSpeed = 2;
    bool needSmoothStop = true;

    void OnSceneStart() override;
    void OnFrame() override;
    void SetToOrgPos();
    void StoreOrgSkins();
    void ApplyOrgSkins();
    void ChangeSkinsTo(int numb);
    void TrasformEffect();
    const MethodTable& Methods() const override;

    // Read by tests and the autoplay bot.
    float Offset() const { return offset; }
    float XDiff() const { return xDiff; }
    Vec3 OrgPos() const { return orgPos; }

private:
    void CentreFirstGroupsBox();
    float offset = 2;
    Vec3 startPos;
    float xDiff = 0;
    Vec3 thisIntPos;
    Vec3 orgPos;
    std::vector<MaterialPtr> originalRedMats;
    std::vector<MaterialPtr> originalGreenMats;
    std::vector<MaterialPtr> originalYellowMats;
    void SlideControl();
    void RefreshNames();
};

}  // namespace fc
