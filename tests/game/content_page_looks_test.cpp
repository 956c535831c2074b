// What the player sees on the game's pages: sizes, looks and what stands over what, measured on
// the real game scene's canvas in canvas units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "content/page_parts.h"
#include "content/shop_look.h"
#include "content/state_looks.h"
#include "economy/chest_handler.h"
#include "economy/coin_flight.h"
#include "economy/store_manager.h"
#include "economy/upgrade_handler.h"
#include "platform/render/ui_mesh_item.h"
#include "platform/render/ui_model.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "screens/levelcomplete_ui.h"
#include "screens_game_fixture.h"

namespace fc::test {
namespace {

// Checks pages by driving the game: the tests launch it, bring a page up by tapping, by completing
// the level or by switching its object on, let time pass with Tick or Run, then read components
// from objects found by name. The waits are part of the checks, because pages fade, slide and
// reveal their parts over time, and a box or colour read too early is not the settled one. Layout
// is compared as canvas boxes whose y grows upwards, and the two fixture helpers turn such boxes
// into a tap point or a size.
class PageLooks : public ScreensGame {
protected:
    // The largest side of any shown copy of `templateName` under `page`; -1 with none shown.
    // Where a player taps to hit the middle of an object, in screen pixels.
    Vec2 ScreenCentre(const char* name) {
        // The rect is in canvas units while hit tests take screen pixels, so the centre goes
        // through the canvas the object belongs to.
        SceneObject& o = Obj(name);
        return UiCanvas::Of(o)->CanvasToScreen(o.Get<UiRect>()->CanvasRect().Center());
    }
    // Looks at direct children only and matches the whole name, so a copy parented deeper is not
    // measured. Starting from -1 lets a caller tell "nothing shown" apart from a copy shown at
    // size zero.
    float LargestShownCopy(SceneObject& page, const std::string& templateName) {
        float largest = -1;
        for (SceneObject* child : page.Children()) {
            if (child->name != templateName || !child->ActiveInHierarchy()) continue;
            const UiBox box = child->Get<UiRect>()->CanvasRect();
            largest = std::max({largest, box.Width(), box.Height()});
        }
        return largest;
    }
};

TEST_F(PageLooks, AVideosCoinsFlyAtTheSizeOfACoin) {
    Launch();
    Complete();
    Run(3);
    SceneObject& page = Obj("LevelComplete");
    page.Get<WatchVideoCoins>()->CollectCoinAnimation();
    float largest = -1;
    // The size is sampled on each of the 120 frames and the largest kept, since coins may appear,
    // scale and vanish at different moments. Frames with no coin contribute -1, which never lowers
    // the maximum, so the result stays at -1 only if no frame showed one.
    for (int frame = 0; frame < 120; ++frame) {
        Tick();
        largest = std::max(largest, LargestShownCopy(page, "CompleteCoin"));
    }
    ASSERT_GT(largest, 0) << "no coin flew";
    // The two bounds bracket the peak size: at most 1% over a coin's size, which leaves room for
    // rounding, and at least half of it.
    EXPECT_LE(largest, content::kCoinSize * 1.01f) << "coins grow past a coin's size";
    EXPECT_GE(largest, content::kCoinSize * 0.5f) << "coins too small to see";
}

TEST_F(PageLooks, AShownPageOwnsTheScreenAndTheButtonsUnderItTakeNoTap) {
    struct Case {
        const char* fault;
        const char* page;
        const char* under;  // a button of the HUD or of a page under it
    } cases[] = {
        {"the settings page lets the HUD's restart through", "Settings", "RestartButton"},
        {"the free claim lets the complete page's NEXT through", "UpgradeUnlock", "NextButton"},
        {"the chest page lets the complete page's RETRY through", "Chest", "CompleteRetryButton"},
        {"the shop lets the HUD's skip through", "Upgrade", "SkipButton"},
        {"coming soon lets the complete page's NEXT through", "ComingSoon", "NextButton"},
        {"the skip page lets the HUD's pause through", "LevelSkip", "SettingsButton"},
        {"the first level's help stands over the shop", "Upgrade", "HelpGotItButton"},
    };
    // Every case launches afresh, so pages and buttons forced on by one case can't affect the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Launch();
        Complete();
        Run(3);
        // A button counts as shown only if all its ancestors are active, so the whole chain is
        // switched on. Without this a button that happened to be hidden would take no tap anyway,
        // and the case would pass without testing the page above it.
        for (SceneObject* o = &Obj(c.under); o; o = o->Parent()) o->SetActive(true);
        const Vec2 tap = ScreenCentre(c.under);
        Obj(c.page).SetActive(true);
        Tick();
        // The hit is judged twice. The button underneath must not receive it, and the target must
        // belong to the page, so a tap that falls through to nothing fails as well. The null check
        // has to come before the target is dereferenced.
        UiSystem::Hit hit = w().Get<UiSystem>().HitTest(tap);
        EXPECT_NE(hit.button, Obj(c.under).Get<UiButton>());
        ASSERT_NE(hit.target, nullptr);
        EXPECT_TRUE(hit.target->IsDescendantOf(&Obj(c.page)))
            << "the tap lands on " << hit.target->name;
        EXPECT_TRUE(Obj(c.page).Get<UiImage>()->coversBelow) << "what is under it shows through";
    }
}

TEST_F(PageLooks, TheStarsAreSeenToLandOneByOne) {
    Launch();
    Complete();
    // Both conditions are needed: an object can be active in the hierarchy while its image is not
    // being drawn.
    auto drawn = [&](int i) {
        SceneObject& shape = Obj(("Star" + std::to_string(i) + "Shape").c_str());
        return shape.ActiveInHierarchy() && shape.Get<UiImage>()->IsDrawn();
    };
    EXPECT_FALSE(drawn(0)) << "a star before its reveal";
    EXPECT_TRUE(Comp<UiImage>("StarSlot0").IsDrawn()) << "the empty slots show where they land";
    // A value of -1 means "not seen yet". The first star's time is taken once, and the loop stops
    // on the frame the third appears or after 240 frames. If all the stars appeared on one frame,
    // both times would be equal and the difference of 0 would fail the 0.5 second check.
    double firstAt = -1, lastAt = -1;
    for (int frame = 0; frame < 240 && lastAt < 0; ++frame) {
        Tick();
        if (firstAt < 0 && drawn(0)) firstAt = Now();
        if (drawn(2)) lastAt = Now();
    }
    ASSERT_GT(firstAt, 0) << "no star was ever shown";
    ASSERT_GT(lastAt, 0) << "the third star was never shown";
    EXPECT_GT(lastAt - firstAt, 0.5) << "all at once, not one by one";
    EXPECT_TRUE(drawn(0) && drawn(1));
    // Counted from the third star's appearance, this wait outlasts the pop of the last star to
    // land, so all three should be back at a scale of exactly 1.
    Run(content::StarLook::kPopSeconds + 0.1f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Obj(("Star" + std::to_string(i) + "Shape").c_str()).localScale().x, 1.0f)
            << "a star that never settles";
    // Asks the curve directly at 60% of its duration, where the star must be more than a tenth
    // over its final size. The settled scales above would also pass with no animation at all.
    EXPECT_GT(content::StarLook::PopScale(content::StarLook::kPopSeconds * 0.6f), 1.1f) << "no pop";
}

TEST_F(PageLooks, ASettingsSwitchShowsWhetherItIsOnOrOff) {
    Launch();
    ASSERT_TRUE(Tap("SettingsButton"));
    Tick();
    EXPECT_LT(Comp<UiImage>("SoundToggleTrack").color.a, 0.5f)
        << "the switch shows before the page has faded in";
    // The fade has to finish before the colour is recorded, otherwise the later comparison would
    // see a change caused by the fade and not by the tap.
    Run(2);
    const Color before = Comp<UiImage>("SoundToggleTrack").color;
    const Vec2 knobBefore = Comp<UiRect>("SoundToggleKnob").AnchoredPosition();
    ASSERT_TRUE(Tap("SoundToggle"));
    Tick();
    const Color after = Comp<UiImage>("SoundToggleTrack").color;
    EXPECT_NE(before, after) << "the track keeps its colour";
    EXPECT_NE(knobBefore, Comp<UiRect>("SoundToggleKnob").AnchoredPosition())
        << "the knob stays put";
    // The test does not assume whether sound starts on or off. Since the two colours are already
    // known to differ, exactly one of them is the "on" colour.
    EXPECT_TRUE(before == content::SwitchLook::kOnTrack || after == content::SwitchLook::kOnTrack);
    ASSERT_TRUE(Tap("SoundToggle"));
    Tick();
    EXPECT_EQ(Comp<UiImage>("SoundToggleTrack").color, before) << "a second tap goes back";
    EXPECT_EQ(Comp<UiRect>("SoundToggleKnob").AnchoredPosition(), knobBefore);
}

// Boxes overlap only if they do so on both axes. The comparisons are strict, so touching edges
// don't count: spans 0 to 10 and 10 to 20 share no area, because 10 < 10 is false.
bool Overlap(const UiBox& a, const UiBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(PageLooks, TheShopShowsItsFishAndNoButtonCoversAnother) {
    Launch();
    ASSERT_TRUE(Tap("UpgradeButton"));
    Run(1.5f);
    SceneObject& page = Obj("Upgrade");
    // The whole canvas is the limit that all 13 collected boxes, four buttons and nine tiles, are
    // held to further down.
    const UiBox canvas = UiCanvas::Of(page)->FullRect();
    std::vector<std::pair<std::string, UiBox>> buttons;
    for (const char* name : {"BuyButton", "SelectButton", "ShopVideoButton", "ShopBackButton"})
        buttons.emplace_back(name, Obj(name).Get<UiRect>()->CanvasRect());
    for (int i = 0; i < 9; ++i) {
        const std::string tile = "Tile" + std::to_string(i);
        buttons.emplace_back(tile, Obj(tile.c_str()).Get<UiRect>()->CanvasRect());
        SceneObject* fish = Obj(tile.c_str()).FindChild("Fish" + std::to_string(i));
        ASSERT_NE(fish, nullptr) << tile;
        const UiModel* model = fish->Get<UiModel>();
        ASSERT_TRUE(model && model->IsDrawn()) << "no fish seen on " << tile;
        // The model is drawn inside its tile, above the price, and only the fish owned are
        // in colour.
        const std::optional<UiMeshItem> drawn = PlaceUiModel(*model, 1, {0, 0}, 1);
        ASSERT_TRUE(drawn) << tile;
        const UiBox tileBox = Obj(tile.c_str()).Get<UiRect>()->CanvasRect();
        const UiBox price =
            Obj(tile.c_str()).FindChild("UpgradePrice")->Get<UiRect>()->CanvasRect();
        // Because y grows upwards, the fish's lower edge must be at or above the price's upper
        // edge, and its upper edge at or below the tile's.
        EXPECT_TRUE(drawn->box.min.x >= tileBox.min.x && drawn->box.max.x <= tileBox.max.x &&
                    drawn->box.min.y >= price.max.y && drawn->box.max.y <= tileBox.max.y)
            << "the fish on " << tile << " leaves its place";
        EXPECT_EQ(model->silhouetted, i != 0) << tile << ": only the first fish is owned";
    }
    for (size_t a = 0; a < buttons.size(); ++a) {
        const UiBox& box = buttons[a].second;
        EXPECT_TRUE(box.min.x >= canvas.min.x && box.max.x <= canvas.max.x &&
                    box.min.y >= canvas.min.y && box.max.y <= canvas.max.y)
            << buttons[a].first << " leaves the screen";
        // Starting at a + 1 visits each pair once and never compares a box with itself, which
        // would always overlap.
        for (size_t b = a + 1; b < buttons.size(); ++b)
            EXPECT_FALSE(Overlap(box, buttons[b].second))
                << buttons[a].first << " covers " << buttons[b].first;
    }
    int previews = 0;
    for (SceneObject* fish : Obj("UpgradePreview").Children())
        if (fish->ActiveInHierarchy()) {
            ++previews;
            const UiModel& model = *fish->Get<UiModel>();
            EXPECT_FALSE(model.silhouetted) << "the preview shows the fish as bought";
            const float before = model.Turned();
            // The turn is read before and after half a second of game time, so a preview that is
            // merely posed at an angle does not pass as moving.
            Run(0.5f);
            EXPECT_NE(model.Turned(), before) << "the preview stands still";
        }
    EXPECT_EQ(previews, 1) << "the preview shows one fish";
}

TEST_F(PageLooks, TheFreeClaimShowsTheFishOnOfferSwayingInItsColours) {
    Launch();
    Complete();
    Run(3);
    // The page is opened through the handler's own method instead of a tap, so the test does not
    // depend on what leads to the offer.
    Comp<levelcompleteui>("LevelComplete").call_upgradeunlockpage();
    Run(2);
    ASSERT_TRUE(Shown("UpgradeUnlock"));
    std::vector<const UiModel*> shown;
    for (SceneObject* fish : Obj("ClaimFish").Children())
        if (fish->ActiveInHierarchy()) shown.push_back(fish->Get<UiModel>());
    // This must stop the test when the list is empty, because front() on an empty vector is
    // undefined.
    ASSERT_EQ(shown.size(), 1u) << "the page shows no fish, or several";
    const UiModel& model = *shown.front();
    ASSERT_TRUE(model.IsDrawn()) << "NEW FISH! over nothing";
    EXPECT_FALSE(model.silhouetted) << "the fish on offer is a silhouette";
    // How far it has turned from its pose, seen from a little above.
    const Quat rest = Quat::AngleAxis(-model.tiltDegrees, Vec3::Right()) * model.rotation;
    float most = 0;
    // The peak over 400 frames is what matters: a swaying fish passes through its rest pose again
    // and again, so a single reading could be near zero. The peak must lie between 10 and 60,
    // enough to notice but still facing the player.
    for (int frame = 0; frame < 400; ++frame) {
        Tick();
        most = std::max(most, AngleBetween(model.DrawnRotation(), rest));
    }
    EXPECT_GT(most, 10) << "the fish stands still";
    EXPECT_LT(most, 60) << "the fish turns away from the player";
}

TEST_F(PageLooks, BuyingWithoutTheCoinsSaysSoAndSelectTicksTheFish) {
    Launch();
    ASSERT_TRUE(Tap("UpgradeButton"));
    Run(1.5f);
    auto& looks = Comp<content::ShopLook>("Upgrade");
    const int price = Comp<UpgradeHandler>("Upgrade").Price(4);
    // The first half of the test only means something while the wallet is short of the price, so
    // this is checked as a precondition.
    ASSERT_LT(StoreManager::GetCoins(), price);
    Comp<UpgradeHandler>("Upgrade").Selectupgrade(4);
    ASSERT_TRUE(Tap("BuyButton"));
    Tick();
    EXPECT_TRUE(looks.NoticeShown()) << "BUY without the coins says nothing";
    EXPECT_EQ(Text("BuyPrice"), std::to_string(price));
    Run(content::ShopLook::kNoticeSeconds + 0.1f);
    EXPECT_FALSE(looks.NoticeShown()) << "the notice stays for good";
    EXPECT_TRUE(Obj("Tile4").FindChild("TileLock")->ActiveInHierarchy())
        << "a fish not owned shows its lock";

    // Adding the full price to what the wallet already holds makes the same purchase affordable
    // whatever the starting balance was.
    StoreManager::AddCoins(price, false);
    Run(0.1f);
    ASSERT_TRUE(Tap("BuyButton"));
    Tick();
    EXPECT_FALSE(looks.NoticeShown()) << "a purchase that can be paid is no fault";
    Run(0.1f);
    EXPECT_FALSE(Obj("Tile4").FindChild("Fish4")->Get<UiModel>()->silhouetted)
        << "a fish bought stays a silhouette";

    // Goes back to fish 0, which is owned from the start, so the tick tested here doesn't depend
    // on the purchase above.
    Comp<UpgradeHandler>("Upgrade").Selectupgrade(0);
    ASSERT_TRUE(Tap("SelectButton"));
    Tick();
    EXPECT_EQ(looks.Chosen(), 0);
    EXPECT_TRUE(Obj("Tile0").FindChild("TileChosen")->ActiveInHierarchy()) << "no tick";
    EXPECT_FALSE(Obj("Tile0").FindChild("TileLock")->ActiveInHierarchy());
}

TEST_F(PageLooks, TheRatePopupsCloseButtonClearsItsTextAndItsStarsAreStars) {
    Launch(2);  // level number 3 offers it
    Complete();
    Run(2);
    ASSERT_TRUE(Shown("RatePopup"));
    EXPECT_FALSE(Overlap(Obj("RateCloseButton").Get<UiRect>()->CanvasRect(),
                         Obj("RateText").Get<UiRect>()->CanvasRect()))
        << "the close button covers the end of the text";
    for (int star = 1; star <= 5; ++star) {
        const std::string name = "RateStar" + std::to_string(star);
        EXPECT_EQ(Comp<UiImage>(name.c_str()).icon, Icon::Star) << name << " is a square";
        EXPECT_EQ(Comp<UiImage>((name + "Fill").c_str()).icon, Icon::Star) << name;
    }
}

TEST_F(PageLooks, TheRatePanelFitsItsTextStarsAndAnswerWithEvenGaps) {
    Launch(2);
    Complete();
    Run(2);
    ASSERT_TRUE(Shown("RatePopup"));
    Run(1);  // the slide settled
    // Boxes are read afresh on each call, so this must be used only after the slide has settled; a
    // panel still moving would give positions from the middle of it.
    const auto box = [&](const char* name) { return Obj(name).Get<UiRect>()->CanvasRect(); };
    const UiBox panel = box("RatePanel");
    // Top to bottom: the text, the row of stars, the answer (either button, in one place).
    const UiBox text = box("RateText"), stars = box("RateStar3"), rate = box("RateButton");
    EXPECT_EQ(rate, box("ThankYouButton")) << "the two answers stand in different places";
    EXPECT_EQ(rate, box("RateAnswerSlot")) << "the answer's place is not where it shows";
    // The gaps run from the panel's top edge to its bottom one, each an upper part's lower edge
    // minus the next part's upper edge. A negative gap means an overlap. Gaps of 40, 40, 40 and 40
    // pass, while 40, 40, 40 and 42 fail, as the last differs from the first by more than 1.
    const float gaps[] = {panel.max.y - text.max.y, text.min.y - stars.max.y,
                          stars.min.y - rate.max.y, rate.min.y - panel.min.y};
    for (float gap : gaps) {
        EXPECT_GT(gap, 30) << "parts of the popup crowd or overlap";
        EXPECT_NEAR(gap, gaps[0], 1) << "the panel has room to spare in one place";
    }
    // The middle star stood for the row's height; the outer two show that the row's width stays
    // inside the panel.
    EXPECT_GE(box("RateStar1").min.x, panel.min.x);
    EXPECT_LE(box("RateStar5").max.x, panel.max.x);
    EXPECT_EQ(Obj("RateAnswerSlot").Get<UiButton>(), nullptr) << "the dim place is a button";
    EXPECT_FALSE(Comp<UiImage>("RateAnswerSlot").catchesPointer) << "the dim place takes taps";
}

TEST_F(PageLooks, KeysCoinsAndChestsAreDrawnAsWhatTheyAre) {
    Launch();
    for (const char* key : {"Key0", "Key1", "Key2", "ChestKey0", "ChestKey2"})
        EXPECT_EQ(Comp<UiImage>(key).icon, Icon::Key) << key << " looks like a yellow target";
    for (const char* fish : {"RedIcon", "YellowIcon", "GreenIcon"})
        EXPECT_EQ(Comp<UiImage>(fish).icon, Icon::Fish) << fish;
    EXPECT_EQ(Comp<UiImage>("TokenIcon").icon, Icon::Coin) << "a bare number for the tokens";
    Complete();
    Run(3);
    // The wallet sits in its pill with a coin; the reward is a gold number of its own.
    UiText& wallet = Comp<UiText>("CompleteCoins");
    UiText& reward = Comp<UiText>("RewardText");
    EXPECT_NE(wallet.color, reward.color) << "the wallet and the reward read the same";
    EXPECT_GT(wallet.object().Parent()->Get<UiImage>()->cornerRadius, 0);
    EXPECT_LT(wallet.fontSize, reward.fontSize);

    Obj("Chest").SetActive(true);
    Run(1);
    SceneObject& chest = Obj("Chest4");
    // The closed look is checked first, so that the open icon seen after OpenChest is known to be
    // a change and not how the chest started.
    EXPECT_EQ(chest.FindChild("Chest icon")->Get<UiImage>()->icon, Icon::ChestClosed);
    EXPECT_FALSE(chest.FindChild("ChestOpenIcon")->Get<UiImage>()->IsDrawn());
    Comp<ChestHandler>("Chest").OpenChest(4);
    Run(0.2f);
    EXPECT_TRUE(chest.FindChild("ChestOpenIcon")->Get<UiImage>()->IsDrawn())
        << "an opened chest does not look open";
    EXPECT_EQ(chest.FindChild("coin icon")->Get<UiImage>()->icon, Icon::Coin);
}

TEST_F(PageLooks, KeysSpentOnAChestLookSpentOnTheNextLevel) {
    // The shown counts match whole division of the completions by three: 4 gives 1, 7 gives 2 and
    // 9 gives 3. At 9 all three keys are shown, but in the spent colour.
    struct Case {
        const char* fault;
        int completions;  // toward the keys, when the level starts
        int shown;
        bool spent;
    } cases[] = {
        {"a key earned on the last level is not gold", 4, 1, false},
        {"two earned keys", 7, 2, false},
        {"the three keys the chest took still look like keys to spend", 9, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Launch();
        // The count has to be set before the reload, so that the scene built next starts with it.
        levelcompleteui::lvlCompleteForKeys = c.completions;
        game.Reload();  // the next level's scene: the count is kept
        Tick();
        for (int k = 0; k < 3; ++k) {
            const std::string name = "Key" + std::to_string(k);
            SCOPED_TRACE(name);
            ASSERT_EQ(Shown(name.c_str()), k < c.shown);
            // A key beyond the expected count has just been confirmed hidden, so its colour has
            // nothing to say.
            if (k >= c.shown) continue;
            EXPECT_EQ(Comp<UiImage>(name.c_str()).color,
                      c.spent ? content::KeyLook::kSpent : content::KeyLook::kEarned);
        }
    }
    // The counter is static and would otherwise carry the last case's 9 out of this test.
    levelcompleteui::lvlCompleteForKeys = 0;
}

// The contrast of two colours as the screen shows them (relative luminance, sRGB).
double Contrast(Color a, Color b) {
    // Undoes the sRGB curve for one channel, which is a straight line near black and a power curve
    // above it. Luminance has to be summed from linear values.
    auto channel = [](float c) {
        return c <= 0.03928f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto lum = [&](Color c) {
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = lum(a), lb = lum(b);
    // The larger luminance goes on top, so the order of the arguments doesn't matter. The 0.05
    // terms also keep black from dividing by zero: white on black gives 1.05 / 0.05 = 21, and
    // equal colours give 1. Alpha plays no part in the result.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(PageLooks, EveryLabelIsOutlinedAndReadsAgainstItsOutline) {
    Launch();
    Complete();
    Run(3);
    int labels = 0;
    for (SceneObject* page : Obj("Canvas").Children()) {
        page->SetActive(true);  // every page, shown or not
    }
    for (UiText* t : w().FindAll<UiText>()) {
        SCOPED_TRACE(t->object().name);
        ++labels;
        // Half the outline value is what has to reach 1.5, so the smallest outline that passes is
        // 3.
        EXPECT_GE(t->outline * 0.5f, 1.5f) << "under 1.5 pixels wide in the default window";
        // The label's colour over its own outline, the outline over the darkest page backdrop.
        Color outline = t->outlineColor;
        // Contrast ignores alpha, so the outline must be nearly opaque for its ratio to describe
        // what is seen; a faint one would let the backdrop show through.
        EXPECT_GE(outline.a, 0.85f);
        EXPECT_GE(Contrast(t->color, outline), 4.5) << "body text below 4.5 : 1";
    }
    // Without a minimum count, a search that found no labels would pass the loop without checking
    // anything.
    EXPECT_GT(labels, 40);
}

}  // namespace
}  // namespace fc::test
