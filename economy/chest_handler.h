// The chest page: three keys buy three picks among closed chests, each paying a random prize
// through a coin flight; a video buys three more keys, up to three times per level.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class ParticleEffect;
class UiImage;
class UiText;

class ChestHandler final : public Component {
    FC_COMPONENT(ChestHandler)
public:
    ObjRef chestGrid;
    ObjRef toHide;
    ObjRef watchVideoForKeys;
    ObjRef backBtn;
    std::vector<ObjRef> chests;
    std::vector<Ref<UiImage>> keys;
    Ref<UiText> rewardTxt;
    Ref<ParticleEffect> effect;

    void OnShown() override;
    void InitChests();
    void OpenChest(SceneObject& chest);
    void OpenChest(int chestIndex);  // by position in the grid, for bindings and scripts
    void OpenRandomChest();
    void ShowLC();
    void WatchVideo();
    void WatchVideoToGetKeys();
    const MethodTable& Methods() const override;

    void SetCoinTemplate(SceneObject* coin) { coinRef = coin; }
    void SetDestination(SceneObject* point) { destinatioPoint = point; }
    int ChestsOpen() const { return chestsOpen; }
    int RandChest() const { return randChest; }
    int Views() const { return views; }
    // The prize of the last opening that has started (0 before any).
    int LastPrize() const { return lastPrize_; }

private:
    TimedSequence openChest(int k, int c);
    void Lock(SceneObject& chest);

    int chestsOpen = 0;
    int randChest = 0;
    int views = 0;
    ObjRef coinRef;
    ObjRef destinatioPoint;
    int lastPrize_ = 0;
};

}  // namespace fc
