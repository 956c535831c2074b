// Coin flights: ten coin images burst out around a point, fly to where the balance is shown
// and fade, while the wallet is credited after a fixed delay. Each paying place has its own
// style; WatchVideoCoins pays the coin videos of the level-complete and level-fail pages.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

inline constexpr int kCoinsPerFlight = 10;

struct CoinFlightStyle {
    float spread = 1;   // the burst's radius around the source (in coins for big UI coins)
    bool flat = false;  // x and y spread only; z is the source's own z plus zShift
    float zShift = 0;
    bool bigCoins = false;   // each copy's local scale set to (30, 30, 30)
    float extraDelay = 0;    // added to each coin's random start of flight
    float fadeDelay = 1;     // when each coin starts fading
    float lifetime = 3;      // when each copy removes itself
    bool coinSound = false;  // each copy's own audio source, when sounds are on
};

inline constexpr CoinFlightStyle kVideoCoinFlight{1.75f, false, 0, true, 0.5f, 1.0f, 3.0f, false};
inline constexpr CoinFlightStyle kNoticeCoinFlight{200, false, 0, false, 0.5f, 1.5f, 3.0f, false};
inline constexpr CoinFlightStyle kShopCoinFlight{5, true, 0, false, 0.1f, 1.0f, 2.5f, false};
inline constexpr CoinFlightStyle kChestCoinFlight{5, true, -10, false, 0.1f, 1.0f, 2.5f, true};

// Sets up the ten coins at once: copies of `coin` under its own parent, from `source` to
// `destination`. UI coins move in canvas space (pivot to pivot); others in world space.
// Returns the copies (they remove themselves). Does nothing without a coin or a destination.
std::vector<SceneObject*> LaunchCoinFlight(SceneObject* coin, SceneObject* source,
                                           SceneObject* destination, const CoinFlightStyle& style);

class WatchVideoCoins final : public Component {
    FC_COMPONENT(WatchVideoCoins)
public:
    ObjRef genPoint;
    ObjRef destinPoint;
    int CoinsToAdd = 1000;

    WatchVideoCoins() = default;
    // A copy owes nothing: the flights belong to the component that started them.
    WatchVideoCoins(const WatchVideoCoins& other)
        : Component(other),
          genPoint(other.genPoint),
          destinPoint(other.destinPoint),
          CoinsToAdd(other.CoinsToAdd),
          coinRef(other.coinRef) {}

    void SetCoinTemplate(SceneObject* coin) { coinRef = coin; }
    SceneObject* CoinTemplate() const { return coinRef.get(); }

    void WatchVideoToGetCoins();
    void CollectCoinAnimation();
    void NotifCoinAnimation();
    const MethodTable& Methods() const override;

    // Coins earned are never lost: leaving the page before a flight's credit (which ends the
    // credit's wait) credits it now, once.
    void OnHidden() override;

private:
    struct Owed {
        int ticket;
        int amount;
    };
    void Earn(int amount);
    void Credit(int ticket);
    TimedSequence CreditLater(int ticket);

    ObjRef coinRef;
    std::vector<Owed> owed_;  // flights set up, credit not yet paid
    int nextTicket_ = 0;
};

}  // namespace fc
