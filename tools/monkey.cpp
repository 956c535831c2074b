/*
 * Drives a launched game with random input until the asked number of events is sent or a check
 * fails. An event is one press, move, release, key or button tap, followed by 1 to 20 ticks, with
 * the checks run after each tick. The choices all come from one seeded generator, so an added or
 * reordered draw changes what a given seed plays. The report is the shared state: the loops stop
 * on its failed flag, and the fault text takes its counters from it.
 */
#include "tools/monkey.h"

#include <array>
#include <random>
#include <sstream>
#include <vector>

#include "content/launcher.h"
#include "economy/store_manager.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "run/game_manager.h"

namespace fc::tools {
namespace {

// Game time per tick. Ticks follow one another without waiting, so the limit below counts game
// seconds, not clock seconds.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kScreenW = 1080, kScreenH = 1920;
// A page may hold the player without a live button this long (a completion sequence, a skip,
// a loading page); longer is a stuck game.
constexpr float kMostSecondsWithoutButton = 30.0f;
// The keys the game or a player's keyboard may send.
constexpr std::array<const char*, 5> kKeys{"F", "Escape", "Space", "Return", "F11"};

// The shown, interactable buttons a tap at their centre would reach.
std::vector<UiButton*> PressableButtons(World& world) {
    std::vector<UiButton*> out;
    UiSystem& ui = world.Get<UiSystem>();
    for (UiButton* b : world.FindAll<UiButton>()) {
        if (!UiSystem::IsShown(*b) || !b->IsInteractable()) continue;
        auto* rect = b->object().Get<UiRect>();
        if (!rect) continue;
        // The hit test leaves out a button that something else covers at its centre.
        if (ui.HitTest(rect->ScreenRect().Center()).button == b) out.push_back(b);
    }
    return out;
}

class Monkey {
public:
    Monkey(content::Game& game, uint64_t seed) : game_(game), rng_(seed) {}

    // The event counter steps after the body, even when a check failed in it: a fault during the
    // first event reads "event 0" in the text, while the returned report counts 1 event sent.
    MonkeyReport Run(long long events) {
        for (report_.events = 0; report_.events < events && !report_.failed; ++report_.events) {
            SendOne();
            const int frames = Draw(1, 20);
            for (int f = 0; f < frames && !report_.failed; ++f) Frame();
        }
        return report_;
    }

private:
    // Both ends are included, so an index draw must pass size - 1.
    int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    Vec2 AnyPoint() {
        return {static_cast<float>(Draw(0, static_cast<int>(kScreenW) - 1)),
                static_cast<float>(Draw(0, static_cast<int>(kScreenH) - 1))};
    }

    void SendOne() {
        World& world = game_.world();
        Input& input = world.GetInput();
        // Ten equal draws set the weights: press 2, move 3, release 2, key 1, and 8 or 9 a button
        // tap. Nothing pairs presses with releases, so a release may come with no press before it.
        switch (Draw(0, 9)) {
            case 0:
            case 1:
                input.FeedPointerDown(AnyPoint());
                break;
            case 2:
            case 3:
            case 4:
                input.FeedPointerMove(AnyPoint());
                break;
            case 5:
            case 6:
                input.FeedPointerUp(AnyPoint());
                break;
            case 7: {
                const char* key = kKeys[static_cast<size_t>(Draw(0, kKeys.size() - 1))];
                input.FeedKeyDown(key);
                input.FeedKeyUp(key);
                break;
            }
            default: {  // a tap on a button a player could reach
                std::vector<UiButton*> buttons = PressableButtons(world);
                // Without a button the event sends nothing but still counts. The test must come
                // before the draw, which needs at least one entry.
                if (buttons.empty()) break;
                UiButton* b = buttons[static_cast<size_t>(Draw(0, buttons.size() - 1))];
                const Vec2 at = b->object().Get<UiRect>()->ScreenRect().Center();
                input.FeedPointerDown(at);
                input.FeedPointerUp(at);
                break;
            }
        }
    }

    void Frame() {
        World& world = game_.world();
        world.Tick(kFrame);
        ++report_.frames;
        // Every load of the game scene makes a new run controller (the handle to the old one
        // reads empty from then on).
        if (!lastRun_.get() && GameManager::Instance.get()) {
            // Remembering the new controller makes this branch run once per load. The waiting time
            // restarts, so seconds from the old scene don't count against the new one.
            lastRun_ = GameManager::Instance;
            ++report_.scenesLoaded;
            secondsWithoutButton_ = 0;
        }
        Check(world);
    }

    void Check(World& world) {
        if (const int coins = StoreManager::GetCoins(); coins < 0)
            return Fail("the wallet holds " + std::to_string(coins) + " coins");
        // The level table belongs to the run controller, so the index is checked only while one
        // exists. An empty table fails for any level.
        if (GameManager* gm = GameManager::Instance.get()) {
            const int count = static_cast<int>(gm->levels.size());
            if (GameManager::level < 0 || GameManager::level >= count)
                return Fail("the level index " + std::to_string(GameManager::level) +
                            " is outside the table of " + std::to_string(count));
        }
        // One frame with a pressable button clears the count, so the limit means about 1800 frames
        // in a row, or at least some 90 events at 20 frames each.
        if (PressableButtons(world).empty()) {
            secondsWithoutButton_ += kFrame;
            if (secondsWithoutButton_ > kMostSecondsWithoutButton)
                return Fail("no button could be pressed for " +
                            std::to_string(static_cast<int>(kMostSecondsWithoutButton)) + " s");
        } else {
            secondsWithoutButton_ = 0;
        }
    }

    void Fail(const std::string& what) {
        std::ostringstream s;
        s << what << " (event " << report_.events << ", frame " << report_.frames << ", scene "
          << game_.world().ActiveSceneName() << ")";
        report_.failed = true;
        report_.fault = s.str();
    }

    content::Game& game_;
    std::mt19937_64 rng_;
    MonkeyReport report_;
    float secondsWithoutButton_ = 0;
    Ref<GameManager> lastRun_;
};

}  // namespace

MonkeyReport RunMonkey(content::Game& game, long long events, uint64_t seed) {
    return Monkey(game, seed).Run(events);
}

}  // namespace fc::tools
