// Pages of the economy: the fish shop, the chest page and the free claim.
#include <string>
#include <vector>

#include "content/fish_look.h"
#include "content/meshes.h"
#include "content/page_parts.h"
#include "content/pages.h"
#include "content/shop_look.h"
#include "content/sounds.h"
#include "content/state_looks.h"
#include "economy/chest_handler.h"
#include "economy/store_manager.h"
#include "economy/upgrade_handler.h"
#include "economy/upgrade_unlock_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/ui_model.h"
#include "run/game_manager.h"
#include "screens/page_fade.h"
#include "screens/run_hold.h"

namespace fc::content {

namespace {

constexpr Color kTile{0.16f, 0.22f, 0.38f, 1};
constexpr Color kChest{0.55f, 0.33f, 0.12f, 1};
constexpr Color kSelection{0.3f, 1.0f, 0.4f, 0.75f};
constexpr int kChestCount = 9;
constexpr float kFishYaw = 115;  // degrees: nose right, a little towards the player
constexpr float kFishTilt = 14;  // degrees seen from above
constexpr float kFishTurn = 30;  // degrees a second, for the fish that turn
constexpr float kFishSway = 35;  // degrees either way, for the fish that sway

// The fish as the page shows it: its 3D model, lit, seen side-on with the nose a little
// towards the player and from a little above; it turns slowly round, sways, or stands.
enum class Motion { Still, Turn, Sway };
UiModel& FishModel(Ui& ui, SceneObject& parent, int fish, Vec2 pos, Vec2 size, Motion motion) {
    SceneObject& o =
        ui.Element(("Fish" + std::to_string(fish)).c_str(), parent, kCentre, pos, size);
    const FishLook& look = Fish();
    auto& model = o.Add<UiModel>();
    model.SetMesh(look.shapes[static_cast<size_t>(fish % 3)]);
    model.material = look.skins[static_cast<size_t>(fish / 3)];
    model.rotation = Quat::AngleAxis(kFishYaw, Vec3::Up());
    model.tiltDegrees = kFishTilt;
    model.fill = 1;
    if (motion != Motion::Still)
        model.turnDegreesPerSecond = motion == Motion::Sway ? 2 * kFishTurn : kFishTurn;
    if (motion == Motion::Sway) model.swayDegrees = kFishSway;
    return model;
}

void BuildShop(Ui& ui, SceneObject& page, SceneObject& hud) {
    World& w = ui.w;
    auto& shop = page.Add<UpgradeHandler>();
    page.Add<RunHoldingPage>();  // opened from the HUD, the shop stands over the run
    auto& looks = page.Add<ShopLook>();
    looks.shop = &shop;

    // The preview of the tapped fish, and its price.
    SceneObject& preview = ui.Element("UpgradePreview", page, kCentre, {0, 520}, {600, 300});
    for (int i = 0; i < kFishCount; ++i)
        FishModel(ui, preview, i, {0, 0}, {420, 300}, Motion::Turn).object().SetActive(i == 0);
    shop.UpgradePreview = &preview;
    UiLabel& price = ui.Label("BuyPrice", page, "0", kCentre, {30, 340}, {400, 90}, 64, kGold);
    shop.BuyPriceTxt = &price;
    looks.price = &price;
    looks.priceAt = {30, 340};
    ui.Icon("BuyPriceCoin", page, kCentre, {-120, 344}, {70, 70}, kGold, Icon::Coin);
    UiLabel& notice = ui.Label("NotEnoughCoins", page, "NOT ENOUGH COINS", kCentre, {0, 420},
                               {800, 70}, 48, {1, 0.45f, 0.4f, 1});
    notice.object().SetActive(false);
    looks.notice = &notice.object();

    // The tiles: child i of the grid is fish i. The frame round the fish being looked at lies
    // under them, in a layer of the grid's own size.
    constexpr Vec2 kGridAt{0, -230}, kGridSize{960, 660}, kTileSize{290, 200};
    SceneObject& frames = ui.Element("UpgradeTileFrames", page, kCentre, kGridAt, kGridSize);
    UiImage& frame =
        ui.Icon("UpgradeTileFrame", frames, kCentre, {0, 0}, kTileSize + Vec2{28, 28}, kSelection);
    frame.cornerRadius = 36;
    looks.frame = &frame.object();
    SceneObject& grid = ui.Element("UpgradeTiles", page, kCentre, kGridAt, kGridSize);
    for (int i = 0; i < kFishCount; ++i) {
        const float x = -320.0f + 320.0f * static_cast<float>(i % 3);
        const float y = 220.0f - 220.0f * static_cast<float>(i / 3);
        SceneObject& tile =
            ui.Element(("Tile" + std::to_string(i)).c_str(), grid, kCentre, {x, y}, kTileSize);
        auto& face = tile.Add<UiImage>();
        face.color = kTile;
        face.cornerRadius = 28;
        tile.Add<UiButton>().Bind(shop, "Selectupgrade", i);
        tile.Add<ButtonSound>();
        looks.models.push_back(&FishModel(ui, tile, i, {18, 26}, {220, 108}, Motion::Still));
        ui.Label("UpgradePrice", tile, "0", kCentre, {0, -66}, {280, 60}, 40, kGold);
        UiImage& lock = ui.Icon("TileLock", tile, kTopLeft, {10, -10}, {58, 58},
                                {0.8f, 0.82f, 0.88f, 1}, Icon::Lock);
        looks.locks.push_back(&lock.object());
        UiImage& tick = ui.Icon("TileChosen", tile, kTopLeft, {10, -10}, {58, 58},
                                {0.35f, 0.9f, 0.45f, 1}, Icon::Check);
        tick.object().SetActive(false);
        looks.ticks.push_back(&tick.object());
        // No video button of its own: WatchToUnlock gives the fish with no video and no
        // coins, so a tile bound to it would make every fish free. Fish are bought with
        // coins; the page's one video pays coins.
        shop.upgrades.push_back(&tile);
    }

    UiButton& buy = ui.Button("BuyButton", page, "BUY", kCentre, {-170, 200}, {300, 120});
    buy.Bind(looks, "CheckBuy");
    buy.Bind(shop, "BuyUpgrade", 0);
    UiButton& select =
        ui.Button("SelectButton", page, "SELECT", kCentre, {170, 200}, {300, 120}, kButtonDark);
    select.Bind(looks, "Choose");
    shop.selectBtn = &select.object();

    // Coins for a video: its label holds the next reward.
    UiButton& video =
        ui.Button("ShopVideoButton", page, "", kCentre, {250, -760}, {420, 140}, kButtonDark);
    video.Bind(shop, "WatchToAddCoins");
    ui.Icon("ShopVideoBadge", video.object(), kLeft, {24, 4}, {90, 70}, kVideoRed, Icon::Video);
    ui.Icon("ShopVideoCoin", video.object(), kRight, {-24, 4}, {70, 70}, kGold, Icon::Coin);
    UiLabel& amount = ui.Label("VideoRewardCoins", video.object(), "1000", kCentre, {0, 4},
                               {220, 100}, 56, kGold);
    shop.videoRewardCoinsTxt = &amount;
    shop.SetVideoButton(&video);

    SceneObject& effectObj = ui.Element("UnlockEffect", page, kCentre, {0, 540}, {10, 10});
    shop.unlockEffect = &effectObj.Add<ParticleEffect>();
    shop.unlockEffect->color = kGold;

    BalanceLabel(ui, page, "ShopCoins");
    shop.coinRef = &CoinTemplate(ui, page, "ShopCoin", {0, 0}, false);
    shop.destinatioPoint = &ui.Element("ShopCoinsTarget", page, kTopRight, {-220, -80}, {10, 10});

    UiButton& back = ui.Button("ShopBackButton", page, "BACK", kCentre, {-250, -760}, {420, 140});
    back.Bind(shop, "call_ingameui");
    (void)hud;
    (void)w;
}

void BuildChests(Ui& ui, SceneObject& page) {
    World& w = ui.w;
    auto& handler = page.Add<ChestHandler>();

    SceneObject& grid = ui.Element("ChestGrid", page, kCentre, {0, 0}, {960, 900});
    for (int i = 0; i < kChestCount; ++i) {
        const float x = -300.0f + 300.0f * static_cast<float>(i % 3);
        const float y = 300.0f - 300.0f * static_cast<float>(i / 3);
        SceneObject& chest =
            ui.Element(("Chest" + std::to_string(i)).c_str(), grid, kCentre, {x, y}, {220, 220});
        chest.Add<UiButton>().Bind(handler, "OpenChest", i);
        chest.Add<ButtonSound>();
        UiImage& selection =
            ui.Icon("Chest selection", chest, kCentre, {0, 0}, {220, 220}, kSelection);
        selection.cornerRadius = 40;
        selection.SetEnabled(false);
        UiImage& closed =
            ui.Icon("Chest icon", chest, kCentre, {0, 0}, {200, 170}, kChest, Icon::ChestClosed);
        UiImage& opened =
            ui.Icon("ChestOpenIcon", chest, kCentre, {0, 0}, {200, 170}, kChest, Icon::ChestOpen);
        opened.SetEnabled(false);
        auto& look = chest.Add<OpenedLook>();
        look.closed = &closed;
        look.opened = &opened;
        look.selection = &selection;
        // The prize stands over the opened chest: its coins wait on the chest and dip away
        // from their way up to the balance before they fly, so they never cover it for long.
        ui.Icon("coin icon", chest, kCentre, {0, 10}, {110, 110}, kGold, Icon::Coin)
            .SetEnabled(false);
        ui.Label("prizeTxt", chest, "", kCentre, {0, 88}, {200, 56}, 44, kGold);
    }
    handler.chestGrid = &grid;

    for (int k = 0; k < 3; ++k) {
        handler.keys.push_back(&ui.Icon(("ChestKey" + std::to_string(k)).c_str(), page, kTop,
                                        {-110.0f + 110.0f * static_cast<float>(k), -250},
                                        {100, 100}, kGold, Icon::Key));
    }
    handler.toHide =
        &ui.Label("ChestHint", page, "PICK 3 CHESTS", kCentre, {0, 560}, {900, 100}, 60).object();
    handler.rewardTxt =
        &ui.Label("ChestReward", page, "", kCentre, {0, -560}, {500, 100}, 72, kGold);

    UiButton& video = ui.Button("KeysVideoButton", page, "3 MORE KEYS", kCentre, {0, -680},
                                {560, 130}, kButtonDark);
    video.Bind(handler, "WatchVideo");
    ui.Icon("KeysVideoBadge", video.object(), kTopLeft, {-20, 26}, {96, 72}, kVideoRed,
            Icon::Video);
    video.object().SetActive(false);
    handler.watchVideoForKeys = &video.object();

    UiButton& back = ui.Button("ChestBackButton", page, "BACK", kCentre, {0, -830}, {560, 130});
    back.Bind(handler, "ShowLC");
    handler.backBtn = &back.object();

    SceneObject& fx = w.Create("ChestEffect", &page);
    fx.Add<ParticleEffect>().color = kGold;
    fx.SetActive(false);
    handler.effect = fx.Get<ParticleEffect>();

    BalanceLabel(ui, page, "ChestCoins");
    handler.SetCoinTemplate(&CoinTemplate(ui, page, "ChestCoin", {0, 0}, true));
    handler.SetDestination(&ui.Element("ChestCoinsTarget", page, kTopRight, {-220, -80}, {10, 10}));
}

void BuildFreeClaim(Ui& ui, SceneObject& page) {
    auto& claim = page.Add<upgradeunlockui>();
    SceneObject& models = ui.Element("ClaimFish", page, kCentre, {0, 200}, {600, 500});
    for (int i = 0; i < kFishCount; ++i)
        claim.fishes.push_back(
            &FishModel(ui, models, i, {0, 0}, {600, 500}, Motion::Sway).object());
    ui.Button("ClaimButton", page, "CLAIM", kCentre, {0, -300}, {560, 150})
        .Bind(claim, "Freeclaim");
    ui.Button("UnlockCloseButton", page, "CLOSE", kCentre, {0, -600}, {560, 150}, kButtonDark)
        .Bind(claim, "closeclaimpage");
    BalanceLabel(ui, page, "ClaimCoins");
}

}  // namespace

void BuildEconomyPages(Ui& ui, SceneObject& canvas, GameManager& /*gm*/, SceneObject& hud,
                       PageSet& pages) {
    SceneObject& upgrade = ui.FullPage("Upgrade", canvas);
    ui.Label("ShopTitle", upgrade, "FISH SHOP", kCentre, {0, 740}, {800, 140}, 96);
    BuildShop(ui, upgrade, hud);

    SceneObject& chest = ui.FullPage("Chest", canvas);
    ui.Label("ChestTitle", chest, "CHESTS", kCentre, {0, 740}, {800, 140}, 96);
    BuildChests(ui, chest);

    SceneObject& unlock = ui.FullPage("UpgradeUnlock", canvas);
    ui.Label("UnlockTitle", unlock, "NEW FISH!", kCentre, {0, 600}, {800, 140}, 96);
    BuildFreeClaim(ui, unlock);

    // Pages with no moving parts of their own fade up instead of cutting in.
    for (SceneObject* page : {&upgrade, &chest, &unlock}) page->Add<PageFadeIn>();

    pages.upgrade = &upgrade;
    pages.chest = &chest;
    pages.unlock = &unlock;
}

}  // namespace fc::content
