// The game scene's canvas: the HUD and every page, laid out for a portrait phone screen
// (1080 x 1920 reference units, y up, anchors 0 … 1 of the parent).
#include <string>

#include "audio/sound_manager.h"
#include "collection/score_manager.h"
#include "content/assets.h"
#include "content/game_scene.h"
#include "content/page_parts.h"
#include "content/pages.h"
#include "content/scene_bindings.h"
#include "content/state_looks.h"
#include "content/ui_builder.h"
#include "platform/core/world.h"
#include "platform/ui/ui_animation.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_rich_label.h"
#include "platform/ui/ui_system.h"
#include "run/game_manager.h"
#include "screens/scene_fade.h"
#include "screens/ui_handler.h"

namespace fc::content {
// Creates the canvas and puts the HUD, the two help pages and the start page on it, then lets
// BuildScreenPages and BuildEconomyPages add the rest and takes their results out of a PageSet.
// The components on the HUD object, `gm` and the UiHandler are given pointers to what is made
// here, so some widgets and pages are shared between them. Creation order matters twice: a widget
// must exist before its pointer is handed on, and a later page lies over the earlier ones. The
// black cover comes last, on a canvas of its own.
void BuildGameUi(World& w, GameManager& gm) {
    w.Get<UiSystem>();
    Ui ui{w};
    SceneObject& canvas = w.Create("Canvas");
    canvas.Add<UiCanvas>();
    EnsureRect(canvas);

    // --- HUD ---------------------------------------------------------------------------------
    SceneObject& hud = ui.Page("InGameUI", canvas, Color::Clear());
    auto& score = hud.Add<ScoreManager>();
    auto& hudc = hud.Add<ingameui>();
    hudc.Levelnum = &ui.Label("LevelNumber", hud, "Level: 1", kTop, {0, -40}, {600, 90}, 64);
    score.levelInfoTxt =
        &ui.Label("LevelInfo", hud, "", kTop, {0, -330}, {600, 60}, 36, {1, 1, 1, 0.7f});
    const char* counterNames[3] = {"RedCounter", "YellowCounter", "GreenCounter"};
    const char* iconNames[3] = {"RedIcon", "YellowIcon", "GreenIcon"};
    // These point at the fields of `score` themselves, so the loop fills targ1 to targ3 and their
    // texts by index. The order red, yellow, green must stay the same in all four arrays.
    Ref<UiText>* labels[3] = {&score.targ1Txt, &score.targ2Txt, &score.targ3Txt};
    Ref<UiImage>* icons[3] = {&score.targ1, &score.targ2, &score.targ3};
    for (int i = 0; i < 3; ++i) {
        // The columns lie at x = -320, 0 and 320. The icon goes 70 to the left of its column and
        // the counter 75 to the right, so the middle pair is at -70 and 75.
        float x = -320.0f + 320.0f * static_cast<float>(i);
        // The target's colour shows as a fish of that colour.
        *icons[i] =
            &ui.Icon(iconNames[i], hud, kTop, {x - 70, -170}, {96, 80}, Color::White(), Icon::Fish);
        auto& counter =
            ui.Label<UiRichLabel>(counterNames[i], hud, "0/0", kTop, {x + 75, -165}, {200, 80}, 56);
        counter.alignment = TextAlign::Left;  // grows away from its icon
        *labels[i] = &counter;
    }
    score.tokenText = &ui.Label("TokenText", hud, "0", kTopRight, {-40, -270}, {150, 60}, 44);
    score.tokenText->alignment = TextAlign::Left;
    ui.Icon("TokenIcon", hud, kTopRight, {-196, -266}, {60, 60}, kGold, Icon::Coin);
    score.scoreText =
        &ui.Label<UiRichLabel>("ScoreText", hud, "", kTopLeft, {40, -270}, {260, 60}, 40);
    score.bonusScoreText = &ui.Label("BonusText", hud, "", kCentre, {0, 300}, {600, 80}, 60);
    score.bonusScoreText2 = &ui.Label("BonusText2", hud, "", kCentre, {0, 200}, {600, 80}, 60);
    // Must come after the four labels are assigned, since it reads them back through `score`. The
    // default clip is chosen by name, so both strings have to match.
    for (UiText* l : {score.scoreText.get(), score.tokenText.get(), score.bonusScoreText.get(),
                      score.bonusScoreText2.get()}) {
        auto& anim = l->object().Add<UiAnimation>();
        anim.AddClip("Pop", 0.3f);
        anim.defaultClip = "Pop";
    }
    // The same label as score.scoreText, not a second one: a text set through either pointer
    // replaces what the other shows.
    gm.scoreText = score.scoreText.get();
    gm.highScoreText = &ui.Label("HighScore", hud, "", kTopLeft, {40, -330}, {300, 50}, 32);
    auto& keyLook = hud.Add<KeyLook>();
    for (int k = 0; k < 3; ++k) {
        // The row is centred: k = 0, 1, 2 gives x = -90, 0, 90.
        UiImage& key =
            ui.Icon(("Key" + std::to_string(k)).c_str(), hud, kTop,
                    {-90.0f + 90.0f * static_cast<float>(k), -260}, {80, 80}, kGold, Icon::Key);
        key.object().SetActive(false);
        // Both lists grow in the same pass, one with the object and one with its image, so index k
        // means the same key in each.
        hudc.activeKeys.push_back(&key.object());
        keyLook.keys.push_back(&key);
    }
    UiButton& settings =
        ui.IconButton("SettingsButton", hud, Icon::Pause, kTopLeft, {30, -30}, {130, 130});
    // The handler is passed as text, here and for the buttons below, so the compiler does not
    // notice when a renamed method no longer matches.
    settings.Bind(hudc, "call_settings");
    UiButton& restart =
        ui.IconButton("RestartButton", hud, Icon::Restart, kTopRight, {-30, -30}, {130, 130});
    restart.Bind(hudc, "call_reset");
    // Skipping costs a video: the badge says so.
    UiButton& skip =
        ui.IconButton("SkipButton", hud, Icon::Skip, kTopRight, {-30, -380}, {130, 120});
    ui.Icon("SkipVideoBadge", skip.object(), kBottomLeft, {-14, -14}, {58, 46}, kVideoRed,
            Icon::Video);
    skip.Bind(hudc, "call_skiplvl");
    // The settings and shop buttons are not in this list, so whatever is done through it leaves
    // them alone.
    gm.levelButtons = {&restart, &skip};
    UiButton& shop = ui.Button("UpgradeButton", hud, "FISH", kBottomLeft, {30, 30}, {270, 130});
    // The child is looked up by the button's name plus "Caption", so renaming the button means
    // changing this string too. The shift of 44 to the right makes room for the fish icon.
    shop.object().FindChild("UpgradeButtonCaption")->Get<UiRect>()->SetAnchoredPosition({44, 0});
    ui.Icon("UpgradeButtonIcon", shop.object(), kBottomLeft, {12, 34}, {80, 70},
            {0.3f, 0.75f, 1, 1}, Icon::Fish);
    shop.Bind(hudc, "call_upgrade");

    // The first level's help lies over the HUD and under every page.
    SceneObject& help1 = ui.Page("Help1", canvas, {0, 0, 0, 0.35f});
    ui.Label("Help1Hint", help1, "DRAG LEFT AND RIGHT TO MOVE THE BOXES", kCentre, {0, -200},
             {1000, 200}, 52);
    help1.SetActive(false);
    SceneObject& help2 = ui.Page("Help2", canvas, {0, 0, 0, 0.35f});
    ui.Label("Help2Hint", help2, "CATCH EVERY FISH IN THE BOX OF ITS COLOUR", kCentre, {0, 200},
             {1000, 200}, 52);
    ui.Button("HelpGotItButton", help2, "GOT IT", kCentre, {0, -300}, {480, 160})
        .Bind(gm, "FinishHelp");
    help2.SetActive(false);
    // The order counts for code that uses an index: 0 is the hint about moving, 1 the hint about
    // colours with the button bound to FinishHelp.
    gm.helps = {&help1, &help2};

    // --- Pages ---------------------------------------------------------------------------------
    SceneObject& start = ui.Page("StartPanel", canvas, Color::Clear());
    PageSet pages;
    BuildScreenPages(ui, canvas, gm, hud, pages);
    BuildEconomyPages(ui, canvas, gm, hud, pages);
    // Read only after both builders have run: the pointers are dereferenced here, so each must
    // have been set by then.
    SceneObject& complete = *pages.complete;
    SceneObject& fail = *pages.fail;
    SceneObject& settingsPage = *pages.settings;
    SceneObject& upgrade = *pages.upgrade;
    SceneObject& chest = *pages.chest;
    SceneObject& unlock = *pages.unlock;
    SceneObject& skipPage = *pages.skip;
    SceneObject& soon = *pages.comingSoon;
    (void)soon;

    gm.startPanel = &start;
    gm.endPanel = &fail;
    gm.lcompletePanel = &complete;
    gm.ingamePanel = &hud;

    auto& registry = canvas.Add<UiHandler>();
    registry.Settings_Page = &settingsPage;
    registry.Lcomplete_Page = &complete;
    registry.Lfail_Page = &fail;
    registry.InagmeUI_Page = &hud;
    registry.Upgrade_Page = &upgrade;
    registry.Chest_Page = &chest;
    registry.Upgradeunlock_Page = &unlock;
    registry.LSkip_Page = &skipPage;
    registry.comingSoonPage = &soon;

    // Over everything but the video: the scene comes up out of black after a level change.
    SceneObject& fade = w.Create("SceneFade");
    // The same order as the level veil's canvas, and below the 100 of the video page.
    fade.Add<UiCanvas>().sortOrder = 90;
    EnsureRect(fade);
    SceneObject& cover = ui.Page("SceneFadeCover", fade, Color::Black());
    fade.Add<SceneFadeIn>().cover = cover.Get<UiImage>();
}

}  // namespace fc::content
