// A small game scene for the economy: the page registry with the HUD, the fish shop (nine tiles,
// nine previews, buy and select controls, the video button and its coins), the chest page (six
// chests, three keys, the video offer, the back control, the prize coins), the free-claim page
// (nine fish models), a coin-video component, and balance labels on three pages.
//
// Every scene starts from a fresh launch with an empty store and seeded draws; the rewarded
// videos find no ad manager unless a test makes one (AdStandIn).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "economy/chest_handler.h"
#include "economy/coin_flight.h"
#include "economy/flag_list.h"
#include "economy/store_manager.h"
#include "economy/upgrade_handler.h"
#include "economy/upgrade_unlock_ui.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"
#include "run/game_enums.h"
#include "screens/ui_handler.h"
#include "tests/game/ad_stand_in.h"
#include "tests/game/scene_kit.h"
#include "tests/game/test_services.h"

namespace fc::test {

// The length of one step. Tests measure time in whole frames of this size, so a time in seconds is
// exact to the nearest sixtieth.
inline constexpr float kEcoFrame = 1.0f / 60.0f;

// Lets a test put values in the store that the scene reads while it is built or started, such as a
// damaged ownership list. Writing them after the constructor would be too late for that first
// read.
struct EconomySetup {
    std::function<void()> beforeLoad;  // runs after the fresh launch, before the scene is built
};

// Holds plain pointers into the scene that the world owns. Build fills them on each load, so a
// pointer a test has copied out must not be used after Reload.
class EconomyScene {
public:
    // The order matters: the fresh start empties the store, the hook then fills it, and the load
    // runs Build, which may read it. Running the hook first would lose what it wrote.
    explicit EconomyScene(EconomySetup setup = {}) {
        FreshStart(world, services, 5);
        if (setup.beforeLoad) setup.beforeLoad();
        // The builder keeps this object's address, and the world calls it again on a reload.
        world.RegisterScene(1, "Game", [this](World& w) { Build(w); });
        world.LoadSceneNow(1);
        world.Tick(kEcoFrame);  // scene start: the registry hides its pages
    }
    // Runs while the world and the services still exist, since members are destroyed after the
    // destructor's body.
    ~EconomyScene() { FreshLaunch(); }
    // A copy would hold pointers into the first scene's world and a builder that fills the first
    // scene's members.
    EconomyScene(const EconomyScene&) = delete;
    EconomyScene& operator=(const EconomyScene&) = delete;

    void Tick(float seconds = kEcoFrame) { world.Tick(seconds); }
    // Steps frame by frame rather than in one long tick, so timed events happen in order. Seconds
    // are rounded to the nearest frame: 0.95 gives 57 steps and 2.1 gives 126; less than half a
    // frame gives none.
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kEcoFrame));
        for (int i = 0; i < frames; ++i) world.Tick(kEcoFrame);
    }
    // Plays the move to a next level: the scene is built anew but the fresh start is not repeated,
    // so the store keeps its coins and choices. The tick starts the new scene, as in the
    // constructor.
    void Reload() {
        world.LoadSceneNow(1);
        world.Tick(kEcoFrame);
    }

    // Gives the text as shown, either a price or "Select". Build starts it as "?", so a tile the
    // shop never refreshed is easy to tell. Valid for 0 to 8.
    std::string TilePrice(int i) const {
        return shopTiles[static_cast<size_t>(i)]->FindChild("UpgradePrice")->Get<UiText>()->text;
    }
    // Build gives tile 0 no such child, so a test that uses the result directly should ask for
    // tiles 1 to 8.
    SceneObject* TileVideo(int i) const {
        return shopTiles[static_cast<size_t>(i)]->FindChild("VideoBtn");
    }
    // Live copies of a coin template (its parent's children other than itself).
    static int CoinCopies(const SceneObject* coin) {
        // Copies are known by sharing the template's name and parent. Objects already marked for
        // removal are passed over, because they can still be in the child list. The template must
        // have a parent.
        int n = 0;
        for (SceneObject* c : coin->Parent()->Children())
            if (c != coin && !c->IsPendingRemoval() && c->name == coin->name) ++n;
        return n;
    }

    // Declared before the world, so the services are made first and destroyed last, and outlive
    // the scene objects.
    TestServices services;
    World world;

    UiHandler* registry = nullptr;
    SceneObject* hudPage = nullptr;
    SceneObject* shopPage = nullptr;
    SceneObject* chestPage = nullptr;
    SceneObject* unlockPage = nullptr;

    UpgradeHandler* shop = nullptr;
    std::vector<SceneObject*> shopTiles;
    SceneObject* preview = nullptr;
    SceneObject* selectBtn = nullptr;
    UiText* buyPrice = nullptr;
    ParticleEffect* unlockEffect = nullptr;
    SceneObject* shopCoin = nullptr;
    UiButton* shopVideoBtn = nullptr;
    UiText* shopVideoTxt = nullptr;

    ChestHandler* chests = nullptr;
    SceneObject* chestGrid = nullptr;
    SceneObject* toHide = nullptr;
    SceneObject* keysVideo = nullptr;
    SceneObject* chestBack = nullptr;
    // In key order, and the same images the handler holds in its own list, so index 0 is the key
    // spent by the first pick.
    std::vector<UiImage*> keyImages;
    UiText* rewardTxt = nullptr;
    SceneObject* chestCoin = nullptr;

    upgradeunlockui* claim = nullptr;
    std::vector<SceneObject*> claimFish;

    WatchVideoCoins* videoCoins = nullptr;
    SceneObject* videoCoin = nullptr;
    SceneObject* genPoint = nullptr;
    SceneObject* destinPoint = nullptr;

    std::vector<CoinsStatus*> balances;  // HUD, shop, chest page
    // Balance appends to both lists together, so an index here means the same page as in the list
    // above.
    std::vector<UiText*> balanceTexts;

private:
    UiText& Label(World& w, const char* name, SceneObject& parent, const char* text = "") {
        SceneObject& o = w.Create(name, &parent);
        EnsureRect(o);
        auto& l = o.Add<UiLabel>();
        l.text = text;
        return l;
    }
    // A bare rectangle that marks a place, such as where coins start or land; it has no image.
    SceneObject& Point(World& w, const char* name, SceneObject& parent, Vec2 at) {
        SceneObject& o = w.Create(name, &parent);
        EnsureRect(o).SetAnchoredPosition(at);
        return o;
    }
    // The template stays inactive and only its copies are seen. The 40-unit width is relied on by
    // the flight test, which works out the grown coin's size from it.
    SceneObject& Coin(World& w, const char* name, SceneObject& parent, bool sound) {
        SceneObject& o = w.Create(name, &parent);
        EnsureRect(o).size = {40, 40};
        o.Add<UiImage>();
        if (sound) o.Add<AudioSource>().SetClip(TestClip("coin", 0.1, 8000));
        o.SetActive(false);
        return o;
    }
    CoinsStatus& Balance(World& w, SceneObject& page) {
        SceneObject& o = w.Create("Balance", &page);
        EnsureRect(o);
        auto& status = o.Add<CoinsStatus>();
        UiText& t = Label(w, "BalanceText", o);  // found by the label itself
        balanceTexts.push_back(&t);
        balances.push_back(&status);
        return status;
    }

    // Runs once per load, and objects are made before they are handed to the components that use
    // them. All wiring is done before the tick that starts the scene.
    void Build(World& w) {
        // The lists are appended to below, so without clearing them a reload would leave 18 tiles,
        // the first nine pointing into the old scene. Single pointers are simply overwritten.
        shopTiles.clear();
        keyImages.clear();
        claimFish.clear();
        balances.clear();
        balanceTexts.clear();

        SceneObject& canvas = w.Create("Canvas");
        EnsureRect(canvas);
        registry = &canvas.Add<UiHandler>();
        hudPage = &Page(w, "Hud", true, &canvas);
        shopPage = &Page(w, "Upgrade", true, &canvas);
        chestPage = &Page(w, "Chest", true, &canvas);
        unlockPage = &Page(w, "UpgradeUnlock", true, &canvas);
        for (SceneObject* p : {hudPage, shopPage, chestPage, unlockPage}) EnsureRect(*p).Stretch();
        AssignPages(
            *registry,
            {.hud = hudPage, .upgrade = shopPage, .chest = chestPage, .unlock = unlockPage});
        Balance(w, *hudPage);

        // The shop.
        shop = &shopPage->Add<UpgradeHandler>();
        SceneObject& tiles = w.Create("Tiles", shopPage);
        EnsureRect(tiles);
        preview = &w.Create("Preview", shopPage);
        for (int i = 0; i < 9; ++i) {
            SceneObject& tile = w.Create("Tile" + std::to_string(i), &tiles);
            EnsureRect(tile);
            // The index travels with the binding, so tapping tile i reaches the shop as a choice
            // of fish i. The tiles, previews and claim models all use this same numbering.
            tile.Add<UiButton>().Bind(*shop, "Selectupgrade", i);
            Label(w, "UpgradePrice", tile, "?");
            if (i > 0) w.Create("VideoBtn", &tile);
            shopTiles.push_back(&tile);
            shop->upgrades.push_back(&tile);
            // One preview shows at a time, and fish 0 is the one showing at the start.
            w.Create("Model" + std::to_string(i), preview).SetActive(i == 0);
        }
        selectBtn = &w.Create("SelectButton", shopPage);
        buyPrice = &Label(w, "BuyPrice", *shopPage);
        unlockEffect = &w.Create("UnlockEffect", shopPage).Add<ParticleEffect>();
        shopCoin = &Coin(w, "ShopCoin", *shopPage, false);
        SceneObject& shopDest = Point(w, "ShopCoinsTarget", *shopPage, {300, 800});
        SceneObject& videoBtnObj = w.Create("ShopVideoButton", shopPage);
        EnsureRect(videoBtnObj);
        shopVideoBtn = &videoBtnObj.Add<UiButton>();
        shopVideoBtn->Bind(*shop, "WatchToAddCoins");
        // The first shop video is expected to pay this 1000 and the second 2000, which is how two
        // overlapping ones come to 3000 in the flight tests.
        shopVideoTxt = &Label(w, "ShopVideoCoins", videoBtnObj, "1000");
        shop->BuyPriceTxt = buyPrice;
        shop->selectBtn = selectBtn;
        shop->UpgradePreview = preview;
        shop->unlockEffect = unlockEffect;
        shop->coinRef = shopCoin;
        shop->destinatioPoint = &shopDest;
        shop->videoRewardCoinsTxt = shopVideoTxt;
        Balance(w, *shopPage);

        // The chest page.
        chests = &chestPage->Add<ChestHandler>();
        chestGrid = &w.Create("ChestGrid", chestPage);
        EnsureRect(*chestGrid);
        for (int i = 0; i < 6; ++i) {
            SceneObject& c = w.Create("Chest" + std::to_string(i), chestGrid);
            // Spreads the chests evenly: x runs from -300 for chest 0 in steps of 120 to 300 for
            // chest 5.
            EnsureRect(c).SetAnchoredPosition({-300.0f + 120.0f * static_cast<float>(i), 0});
            c.Add<UiButton>().Bind(*chests, "OpenChest", i);
            // The chest tests look these parts up by name, spaces and capitals included, so a
            // renamed part breaks them.
            for (const char* img : {"Chest icon", "coin icon", "Chest selection"}) {
                SceneObject& part = w.Create(img, &c);
                EnsureRect(part);
                part.Add<UiImage>();
            }
            Label(w, "prizeTxt", c, "");
        }
        toHide = &w.Create("PickHint", chestPage);
        keysVideo = &w.Create("KeysVideo", chestPage);
        keysVideo->SetActive(false);
        chestBack = &w.Create("ChestBack", chestPage);
        for (int k = 0; k < 3; ++k) {
            SceneObject& key = w.Create("Key" + std::to_string(k), chestPage);
            EnsureRect(key);
            keyImages.push_back(&key.Add<UiImage>());
            chests->keys.push_back(keyImages.back());
        }
        // Starts with some text so that a test can see the page's reset blank it.
        rewardTxt = &Label(w, "Reward", *chestPage, "x");
        SceneObject& fx = w.Create("ChestEffect", chestPage);
        fx.Add<ParticleEffect>();
        fx.SetActive(false);
        // The one template built with a sound; the shop's and the video's coins have no audio
        // source to ask for.
        chestCoin = &Coin(w, "ChestCoin", *chestPage, true);
        SceneObject& chestDest = Point(w, "ChestCoinsTarget", *chestPage, {300, 800});
        chests->chestGrid = chestGrid;
        chests->toHide = toHide;
        chests->watchVideoForKeys = keysVideo;
        chests->backBtn = chestBack;
        chests->rewardTxt = rewardTxt;
        chests->effect = fx.Get<ParticleEffect>();
        chests->SetCoinTemplate(chestCoin);
        chests->SetDestination(&chestDest);
        Balance(w, *chestPage);

        // The free claim.
        claim = &unlockPage->Add<upgradeunlockui>();
        for (int i = 0; i < 9; ++i) {
            SceneObject& m = w.Create("Fish" + std::to_string(i), unlockPage);
            claimFish.push_back(&m);
            claim->fishes.push_back(&m);
        }

        // Coin videos on the HUD's side.
        SceneObject& videoObj = w.Create("VideoCoins", hudPage);
        EnsureRect(videoObj);
        videoCoins = &videoObj.Add<WatchVideoCoins>();
        videoCoin = &Coin(w, "VideoCoin", videoObj, false);
        genPoint = &Point(w, "CoinsFrom", videoObj, {0, 0});
        destinPoint = &Point(w, "CoinsTo", videoObj, {300, 800});
        videoCoins->SetCoinTemplate(videoCoin);
        videoCoins->genPoint = genPoint;
        videoCoins->destinPoint = destinPoint;
    }
};

// Lines of the log equal to `text`.
inline int Lines(const LogCapture& log, const std::string& text) {
    return log.Count(text);
}

}  // namespace fc::test
