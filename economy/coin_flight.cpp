/*
 * Animates coin copies from a source to a destination and, separately, pays the coins such a
 * flight stands for. LaunchCoinFlight only sets up clones, tweens and timed removal; it never
 * touches the balance. WatchVideoCoins starts a flight and then notes the amount in owed_ under a
 * ticket. Either the delayed Credit or OnHidden takes the entry out and pays it, so whichever
 * comes second finds nothing left to pay.
 */
#include "economy/coin_flight.h"

#include <algorithm>

#include "economy/store_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "run/game_enums.h"
#include "services/ad_manager.h"

namespace fc {

namespace {

constexpr int kNoticeCoins = 1000;
constexpr float kCoinCreditDelay = 2.0f;
constexpr float kBigCoinScale = 30;

// Where an object sits in the space the flight uses: its pivot on the canvas, or the world.
Vec3 PlaceOf(SceneObject& obj, bool onCanvas) {
    // Falls back to the world position when the object has no UiRect, even if the coin itself is
    // on the canvas.
    if (onCanvas) {
        if (UiRect* r = obj.Get<UiRect>()) {
            const Vec2 p = r->CanvasPivot();
            return {p.x, p.y, obj.WorldPosition().z};
        }
    }
    return obj.WorldPosition();
}

}  // namespace

std::vector<SceneObject*> LaunchCoinFlight(SceneObject* coin, SceneObject* source,
                                           SceneObject* destination, const CoinFlightStyle& style) {
    std::vector<SceneObject*> copies;
    if (!coin || !destination) return copies;
    // Without a source the burst is centred on the coin template.
    if (!source) source = coin;
    World& world = coin->world();
    Tweens& tweens = world.Get<Tweens>();
    // The template alone decides the space for the whole flight, so start and end are measured the
    // same way for each copy.
    const bool onCanvas = coin->Get<UiRect>() != nullptr;
    const bool soundOn = Store().GetInt(kSoundsIsOnKey, 0) == 1;
    // On the canvas a grown coin's burst is measured in coins: the style's spread counts in
    // the width the coin is drawn at, so the ten start around the source instead of stacked.
    float spread = style.spread;
    // A coin whose longer side is 3 units, with a spread of 1.75, bursts within 1.75 * 3 * 30 =
    // 157.5 canvas units.
    if (const UiRect* r = coin->Get<UiRect>(); r && style.bigCoins)
        spread *= std::max(r->size.x, r->size.y) * kBigCoinScale;

    for (int i = 0; i < kCoinsPerFlight; ++i) {
        SceneObject& copy = world.Clone(*coin, coin->Parent());
        copy.SetActive(true);
        copies.push_back(&copy);

        const Vec3 from = PlaceOf(*source, onCanvas);
        const Vec3 u = RandInsideUnitBall();
        // A flat burst ignores the ball's z and puts all copies at one depth: with a zShift of -10
        // they start 10 below the source's z. Otherwise the offset spreads along all three axes.
        const Vec3 offset =
            style.flat ? Vec3{spread * u.x, spread * u.y, from.z + style.zShift} : u * spread;
        const Vec3 start = from + offset;
        Ref<UiRect> rect = copy.Get<UiRect>();
        if (onCanvas && rect) {
            rect->MovePivotTo({start.x, start.y});
            // Moving the pivot sets only x and y, so the depth is written afterwards, keeping the
            // x and y just placed.
            copy.SetLocalPosition({copy.localPosition().x, copy.localPosition().y, start.z});
        } else {
            copy.SetWorldPosition(start);
        }
        if (style.bigCoins) copy.SetLocalScale({kBigCoinScale, kBigCoinScale, kBigCoinScale});

        // The grow-in names no end size, so the big scale has to be set before it starts.
        tweens.ScaleFrom(copy, Vec3::Zero(), RandFloat(0.25f, 0.6f));

        const Vec3 to = PlaceOf(*destination, onCanvas);
        // The video style adds 0.5 s, so its coins leave between 0.9 and 1.3 s and land between
        // 1.9 and 2.3 s, around the credit at 2 s.
        const float flightDelay = RandFloat(0.4f, 0.8f) + style.extraDelay;
        if (onCanvas && rect) {
            tweens
                .Vector(copy, start, to, 1.0f,
                        [rect](Vec3 v) {
                            if (UiRect* r = rect.get()) r->MovePivotTo({v.x, v.y});
                        })
                .SetDelay(flightDelay)
                .SetEase(Ease::InBack);
        } else {
            tweens.Move(copy, to, 1.0f).SetDelay(flightDelay).SetEase(Ease::InBack);
        }

        if (UiImage* image = copy.Get<UiImage>()) {
            Ref<UiImage> img = image;
            tweens
                .FloatTo(
                    copy, [img] { return img ? img->Alpha() : 0.0f; }, 0.0f, 1.0f,
                    [img](float a) {
                        if (UiImage* im = img.get()) im->SetAlpha(a);
                    })
                .SetDelay(style.fadeDelay);
        }

        // The lifetime must outlast the flight and the fade. The shop style's last coin lands by
        // 1.9 s and its fade ends at 2 s, within its 2.5 s. The returned pointers are good only
        // until then.
        world.Destroy(copy, style.lifetime);

        if (style.coinSound && soundOn) {
            // The sounds follow one another 0.12 s apart, from 1.2 s for the first coin to 2.28 s
            // for the tenth, so a style with sound needs a longer lifetime than that.
            if (AudioSource* sound = copy.Get<AudioSource>())
                sound->PlayDelayed(static_cast<float>(i) * 0.12f + 1.2f);
        }
    }
    return copies;
}

const MethodTable& WatchVideoCoins::Methods() const {
    static const MethodTable table =
        MethodTable::For<WatchVideoCoins>()
            .Add("WatchVideoToGetCoins", &WatchVideoCoins::WatchVideoToGetCoins)
            .Add("CollectCoinAnimation", &WatchVideoCoins::CollectCoinAnimation)
            .Add("NotifCoinAnimation", &WatchVideoCoins::NotifCoinAnimation);
    return table;
}

void WatchVideoCoins::WatchVideoToGetCoins() {
    // Without an ad service the coins are paid at once, no video asked for.
    if (!AdManager::ShowVideoFor(kRewardCoinFlight)) CollectCoinAnimation();
}

void WatchVideoCoins::CollectCoinAnimation() {
    LaunchCoinFlight(coinRef.get(), genPoint.get(), destinPoint.get(), kVideoCoinFlight);
    // Paid even when the flight could not be set up for lack of a coin or a destination.
    Earn(CoinsToAdd);
}

void WatchVideoCoins::NotifCoinAnimation() {
    LaunchCoinFlight(coinRef.get(), genPoint.get(), destinPoint.get(), kNoticeCoinFlight);
    Earn(kNoticeCoins);
}

void WatchVideoCoins::Earn(int amount) {
    const int ticket = ++nextTicket_;
    // The debt is noted before the wait starts, so there is no moment at which leaving the page
    // would lose it. A ticket identifies it because positions in the list shift as earlier entries
    // are erased.
    owed_.push_back({ticket, amount});
    StartSequence(CreditLater(ticket));
}

TimedSequence WatchVideoCoins::CreditLater(int ticket) {
    // Only the ticket crosses the wait; the amount stays in owed_, where OnHidden can settle it
    // first.
    co_await WaitForSeconds{kCoinCreditDelay};
    Credit(ticket);
}

// Pays one flight's coins, unless they were paid already.
void WatchVideoCoins::Credit(int ticket) {
    auto it = std::find_if(owed_.begin(), owed_.end(),
                           [ticket](const Owed& o) { return o.ticket == ticket; });
    if (it == owed_.end()) return;
    const int amount = it->amount;
    // Taken off the list before paying, so nothing that runs during the payment can find the same
    // debt again.
    owed_.erase(it);
    StoreManager::AddCoins(amount, false);
}

void WatchVideoCoins::OnHidden() {
    if (owed_.empty()) return;
    log::Info(Cat("WatchVideoCoins: the page was left during ", owed_.size(),
                  " coin flight(s); their coins are credited now"));
    // The list is emptied before the first payment for the same reason as in Credit, and the loop
    // walks a local copy that no other method can change.
    std::vector<Owed> owed = std::move(owed_);
    owed_.clear();
    for (const Owed& o : owed) StoreManager::AddCoins(o.amount, false);
}

}  // namespace fc
