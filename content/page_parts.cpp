#include "content/page_parts.h"

#include <string>

#include "content/sounds.h"
#include "economy/coin_flight.h"
#include "economy/store_manager.h"
#include "platform/audio/audio_source.h"

namespace fc::content {

SceneObject& BalanceLabel(Ui& ui, SceneObject& page, const char* name) {
    UiLabel& label = ui.Label(name, page, "+0", kTopRight, {-40, -40}, {360, 80}, 52, kGold);
    label.object().Add<CoinsStatus>().txt = &label;
    return label.object();
}

SceneObject& CoinTemplate(Ui& ui, SceneObject& page, const char* name, Vec2 pos, bool sound,
                          float size) {
    UiImage& coin = ui.Icon(name, page, kCentre, pos, {size, size}, kGold);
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
