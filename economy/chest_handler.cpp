/*
 * Runs a chest page on which each opening uses one key slot, shows a random prize and pays it
 * after a delay. InitChests rebuilds the page on each showing and after a key video. OpenChest
 * records the pick, starts the openChest sequence and locks the chest, while the sequence does the
 * visible work and the payment. The two share chestsOpen, which is both the number of picks made
 * and the index of the next key, so it is passed to the sequence before it is raised.
 */
#include "economy/chest_handler.h"

#include <string>

#include "economy/coin_flight.h"
#include "economy/store_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "services/ad_manager.h"

namespace fc {

namespace {

constexpr int kPicksPerReset = 3;
constexpr int kMaxKeyVideos = 3;
// Counted from the launch of the coins. With kChestCoinFlight a coin leaves after at most 0.8 +
// 0.1 s and flies for 1 s, so the last has landed by 1.9 s, just before the balance changes.
constexpr float kPrizeCreditDelay = 2.0f;

void Show(const ObjRef& o, bool on) {
    if (SceneObject* obj = o.get()) obj->SetActive(on);
}

void EnableImage(SceneObject& chest, const char* child, bool on) {
    if (SceneObject* c = chest.FindChild(child))
        if (UiImage* img = c->Get<UiImage>()) img->SetEnabled(on);
}

UiText* PrizeLabel(SceneObject& chest) {
    SceneObject* c = chest.FindChild("prizeTxt");
    return c ? c->Get<UiText>() : nullptr;
}

}  // namespace

const MethodTable& ChestHandler::Methods() const {
    using C = ChestHandler;
    // Built on the first call and shared by all instances. OpenChest is overloaded, so the cast
    // picks the version taking an index; without it the member pointer would be ambiguous.
    static const MethodTable table =
        MethodTable::For<C>()
            .Add("InitChests", &C::InitChests)
            .Add("OpenChest", static_cast<void (C::*)(int)>(&C::OpenChest))
            .Add("OpenRandomChest", &C::OpenRandomChest)
            .Add("ShowLC", &C::ShowLC)
            .Add("WatchVideo", &C::WatchVideo)
            .Add("WatchVideoToGetKeys", &C::WatchVideoToGetKeys);
    return table;
}

void ChestHandler::OnShown() {
    InitChests();
}

void ChestHandler::InitChests() {
    Tweens& tweens = world().Get<Tweens>();
    Show(toHide, true);
    Show(backBtn, false);
    if (UiText* t = rewardTxt.get()) t->text = "";

    // Rebuilt in child order because openChest looks a chest up here by the sibling index that
    // OpenChest stored.
    chests.clear();
    if (SceneObject* grid = chestGrid.get())
        for (SceneObject* child : grid->Children()) chests.push_back(child);
    chestsOpen = 0;

    for (const ObjRef& ref : chests) {
        SceneObject* chest = ref.get();
        if (!chest) continue;
        if (UiButton* b = chest->Get<UiButton>()) b->SetEnabled(true);
        EnableImage(*chest, "coin icon", false);
        EnableImage(*chest, "Chest icon", true);
        EnableImage(*chest, "Chest selection", false);
        if (UiText* prize = PrizeLabel(*chest)) prize->text = "";
        chest->SetLocalScale(Vec3::One());
        // The page can be set up again while the old endless pulse still runs, so that is ended
        // before a new one starts; otherwise two tweens would drive the same scale. The random
        // duration keeps the chests from pulsing in step.
        tweens.KillAll(*chest);
        tweens.Scale(*chest, {1.2f, 1.2f, 1.2f}, RandFloat(1.0f, 1.2f))
            .SetEase(Ease::InBounce)
            .SetLoops(-1, LoopType::Yoyo);
    }

    log::Error(Cat("randChest ", randChest));
    // Spent keys were shrunk to nothing by openChest, so they are brought back to full size here.
    // The count of videos watched is left alone, which lets its limit span several resets.
    for (const Ref<UiImage>& key : keys)
        if (UiImage* img = key.get()) img->object().SetLocalScale(Vec3::One());
}

void ChestHandler::Lock(SceneObject& chest) {
    if (UiButton* b = chest.Get<UiButton>()) b->SetEnabled(false);
    chest.SetLocalScale(Vec3::One());
    world().Get<Tweens>().KillAll(chest);
}

void ChestHandler::OpenChest(SceneObject& chest) {
    randChest = chest.SiblingIndex();
    log::Error(Cat("open CHest ", chest.name, " chestsOpen ", chestsOpen));
    // Both numbers are passed by value, so the first pick keeps key 0 and its own chest even if
    // another chest is opened during its wait.
    StartSequence(openChest(chestsOpen, randChest));
    ++chestsOpen;
    Lock(chest);
    // The third pick locks the unopened chests too, ending their pulse and disabling their buttons
    // until InitChests runs again.
    if (chestsOpen >= kPicksPerReset)
        for (const ObjRef& ref : chests)
            if (SceneObject* c = ref.get()) Lock(*c);
}

void ChestHandler::OpenChest(int chestIndex) {
    if (SceneObject* grid = chestGrid.get())
        if (SceneObject* chest = grid->Child(chestIndex)) OpenChest(*chest);
}

void ChestHandler::OpenRandomChest() {
    // Past the last key there is nothing left to open with.
    if (chestsOpen >= kPicksPerReset || chestsOpen >= static_cast<int>(keys.size())) {
        log::Error(Cat("OpenRandomChest ignored: no key left, chestsOpen ", chestsOpen));
        return;
    }
    StartSequence(openChest(chestsOpen, randChest));
}

void ChestHandler::ShowLC() {
    object().SetActive(false);
}

void ChestHandler::WatchVideo() {
    AdManager::ShowVideoFor(kRewardChestKeys);
}

void ChestHandler::WatchVideoToGetKeys() {
    Show(watchVideoForKeys, false);
    InitChests();
    ++views;
}

TimedSequence ChestHandler::openChest(int k, int c) {
    Show(toHide, false);
    // The first opening already clears the whole stored key count; later picks of the same round
    // are tracked by chestsOpen alone.
    Store().SetInt(GameEnums::keysCollected, 0);
    if (k >= 0 && k < static_cast<int>(keys.size()))
        if (UiImage* key = keys[static_cast<size_t>(k)].get())
            world()
                .Get<Tweens>()
                .Scale(key->object(), Vec3::Zero(), 1.0f)
                .SetEase(Ease::InOutCubic);

    SceneObject* chest = nullptr;
    if (c >= 0 && c < static_cast<int>(chests.size())) chest = chests[static_cast<size_t>(c)].get();
    if (chest) {
        EnableImage(*chest, "coin icon", true);
        EnableImage(*chest, "Chest icon", false);
        EnableImage(*chest, "Chest selection", true);
    }
    // Prizes are multiples of ten: a draw of 23 pays 230. The amount is fixed before the wait, so
    // the labels and the later credit agree.
    const int prize = RandInt(10, 50) * 10;
    lastPrize_ = prize;
    if (chest)
        if (UiText* label = PrizeLabel(*chest)) label->text = std::to_string(prize);
    if (chest && effect) {
        SceneObject& fx = world().Clone(effect->object(), chest);
        fx.SetActive(true);
        fx.SetLocalPosition({1, 1, 1});
        if (ParticleEffect* p = fx.Get<ParticleEffect>()) p->Play();
    }
    if (UiText* t = rewardTxt.get()) t->text = std::to_string(prize);
    // A missing chest makes the coins burst from the coin template instead, and a missing template
    // or destination means no flight. The prize is credited in either case.
    LaunchCoinFlight(coinRef.get(), chest, destinatioPoint.get(), kChestCoinFlight);

    // From here on only the prize and members are used. The raw chest pointer must not be used
    // after a wait, since the object may be gone by then.
    co_await WaitForSeconds{kPrizeCreditDelay};
    StoreManager::AddCoins(prize, false);
    // Both counters are read after the wait, so they reflect picks made meanwhile. The video is
    // offered once three picks are made and fewer than three key videos have been used; the back
    // button returns only after the credit.
    if (chestsOpen >= kPicksPerReset && views < kMaxKeyVideos) Show(watchVideoForKeys, true);
    Show(backBtn, true);
    co_await WaitForSeconds{1.0f};
}

}  // namespace fc
