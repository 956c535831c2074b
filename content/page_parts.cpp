#include "content/page_parts.h"

#include <string>

#include "content/sounds.h"
#include "economy/coin_flight.h"
#include "economy/store_manager.h"
#include "platform/audio/audio_source.h"

namespace fc::content {

SceneObject& BalanceLabel(Ui& ui, SceneObject& page, const char* name) {
    // The wallet: a dark pill with a coin, so it never reads like a page's reward.
    const std::string n = name;
    UiImage& pill =
        ui.Icon((n + "Wallet").c_str(), page, kTopRight, {-30, -36}, {330, 96}, {0, 0, 0, 0.4f});
    pill.cornerRadius = 48;
    ui.Icon((n + "Icon").c_str(), pill.object(), kLeft, {12, 0}, {76, 76}, kGold, Icon::Coin);
    UiLabel& label =
        ui.Label(name, pill.object(), "+0", kRight, {-24, 0}, {220, 80}, 50, Color::White());
    label.alignment = TextAlign::Right;
    label.object().Add<CoinsStatus>().txt = &label;
    return label.object();
}

SceneObject& CoinTemplate(Ui& ui, SceneObject& page, const char* name, Vec2 pos, bool sound,
                          float size) {
    UiImage& coin = ui.Icon(name, page, kCentre, pos, {size, size}, kGold, Icon::Coin);
    if (sound) coin.object().Add<AudioSource>().SetClip(Sounds().coin);
    coin.object().SetActive(false);
    return coin.object();
}

void AddVideoCoins(Ui& ui, SceneObject& page, SceneObject& balance, const char* prefix) {
    auto& coins = page.Add<WatchVideoCoins>();
    // A video's coins fly at thirty times their own scale: the template is authored that much
    // smaller, so they fly at the size of a coin.
    coins.SetCoinTemplate(&CoinTemplate(ui, page, (std::string(prefix) + "Coin").c_str(), {0, 0},
                                        false, kCoinSize / kVideoCoinScale));
    coins.genPoint =
        &ui.Element((std::string(prefix) + "CoinSource").c_str(), page, kCentre, {0, 0}, {10, 10});
    coins.destinPoint = &balance;
}

}  // namespace fc::content
