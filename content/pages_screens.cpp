// Pages of the screens: level complete, level fail, settings, skip, coming soon and the rate
// popup over them.
#include <string>

#include "content/page_parts.h"
#include "content/pages.h"
#include "content/sounds.h"
#include "content/state_looks.h"
#include "economy/store_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_animator.h"
#include "run/game_manager.h"
#include "screens/backdrop_fade.h"
#include "screens/levelcomplete_ui.h"
#include "screens/levelfail_ui.h"
#include "screens/page_fade.h"
#include "screens/rate_pop_handler.h"
#include "screens/rate_settings.h"
#include "screens/settings_ui.h"
#include "screens/ui_base.h"

namespace fc::content {

namespace {

// Builds the canvas's screen pages once as hidden or waiting objects and wires them by pointer.
// Each builder creates a page, adds its handler component, binds button clicks to handler methods
// by name, and hands the handler the labels, images and animators it will drive. Buttons that
// change the level are also registered with the game manager, and entrance motion comes from a
// UIBase or a fade component on the page. Finished pages are returned through PageSet, except the
// rate popup, which is reached through the RateSettings on the canvas.
constexpr Color kBarBack{1, 1, 1, 0.2f};
constexpr Color kPopup{0.12f, 0.16f, 0.28f, 1};
// For the empty places under the level-complete stars; the rating popup's unchosen stars use
// kStarEmpty instead.
constexpr Color kStarSlot{0.02f, 0.03f, 0.08f, 0.55f};
constexpr Color kStarEmpty{0.42f, 0.46f, 0.56f, 1};
constexpr Color kAnswerSlot{1, 1, 1, 0.07f};
constexpr Color kAnswerSlotText{0.5f, 0.55f, 0.66f, 1};

// The level whose completion asks for a rating, and what the popup says.
constexpr int kRateLevelNumber = 3;
constexpr const char* kRateText = "ENJOYING FISHCATCH? TELL US HOW YOU LIKE IT!";
constexpr const char* kPackageName = "com.fishcatch.game";

// An on/off toggle: its animator's "isOn" picks the "On" or "Off" look.
// The row shows the setting's icon, its name and a switch whose knob and colour say on or off.
UiAnimator& Toggle(Ui& ui, SceneObject& page, const char* name, const std::string& text, Icon icon,
                   Vec2 pos, Settingsui& settings, int toggle, const char* apply) {
    const std::string n = name;
    UiButton& b = ui.Button(name, page, "", kCentre, pos, {760, 150}, kButtonDark);
    SceneObject& row = b.object();
    UiImage& symbol =
        ui.Icon((n + "Icon").c_str(), row, kLeft, {30, 6}, {96, 96}, Color::White(), icon);
    // The row is 760 wide: the icon covers 30 to 126 from the left, the caption 150 to 530, and
    // the track 560 to 730. A longer caption or a larger size has only 30 units to spare before
    // the switch.
    UiLabel& caption =
        ui.Label((n + "Caption").c_str(), row, text, kLeft, {150, 6}, {380, 100}, 58);
    caption.alignment = TextAlign::Left;
    UiImage& track =
        ui.Icon((n + "Track").c_str(), row, kRight, {-30, 6}, {170, 84}, SwitchLook::kOffTrack);
    track.cornerRadius = 42;
    // The knob is 70 across in a track of 170 by 84. At 43 from the centre its edge reaches 78 of
    // the track's 85, leaving 7 units, the same as above and below it. Change the track, the knob
    // and both offsets together.
    SceneObject& knob =
        ui.Element((n + "Knob").c_str(), track.object(), kCentre, {-43, 0}, {70, 70});
    auto& knobFace = knob.Add<UiImage>();
    knobFace.cornerRadius = 35;
    auto& look = row.Add<SwitchLook>();
    look.track = &track;
    look.knob = &knob;
    look.knobOn = {43, 0};
    look.knobOff = {-43, 0};
    look.icon = &symbol;
    auto& animator = row.Add<UiAnimator>();
    // Matches how the row is built, with the off colour on the track and the knob at its left end,
    // so a fresh toggle looks consistent before "isOn" is set.
    animator.entryState = "Off";
    animator.AddTransition("", "isOn", true, "On");
    animator.AddTransition("", "isOn", false, "Off");
    // The flip comes first, then the apply reads the new state.
    b.Bind(settings, "OnOrOFF", toggle);
    // The method name arrives as a string, so the compiler does not check it against Settingsui;
    // the names passed by BuildSettings must keep their exact spelling.
    b.Bind(settings, apply);
    return animator;
}

// A button paid for with a video: the badge sits on its top left corner.
void VideoBadge(Ui& ui, UiButton& button) {
    ui.Icon((button.object().name + "Badge").c_str(), button.object(), kTopLeft, {-20, 26},
            {96, 72}, kVideoRed, Icon::Video);
}

// Creates the page with its handler first, since the stars, labels and buttons below are stored in
// or bound to it. Whatever varies with the result starts at a neutral value: no stars, "+0", an
// empty bar and no chest button.
void BuildLevelComplete(Ui& ui, SceneObject& canvas, GameManager& gm, PageSet& pages) {
    SceneObject& complete = ui.FullPage("LevelComplete", canvas);
    // Built hidden, so that its show steps run only when a level is complete.
    complete.SetActive(false);
    auto& lc = complete.Add<levelcompleteui>();
    UiLabel& title =
        ui.Label("CompleteTitle", complete, "LEVEL COMPLETE", kCentre, {0, 620}, {1000, 140}, 96);
    for (int i = 0; i < 3; ++i) {
        // An empty slot shows where each star lands; the middle one stands higher and larger.
        const Vec2 at{-240.0f + 240.0f * static_cast<float>(i), i == 1 ? 440.0f : 400.0f};
        // The stars centre on x = -240, 0 and 240. The middle one reaches 115 to each side and its
        // neighbours 95, which leaves 30 units between them.
        const Vec2 size = i == 1 ? Vec2{230, 230} : Vec2{190, 190};
        ui.Icon(("StarSlot" + std::to_string(i)).c_str(), complete, kCentre, at, size, kStarSlot,
                Icon::Star);
        const std::string name = "Star" + std::to_string(i);
        // The star is two objects: a clear outer image that stays active and carries the animator,
        // look and sound, and a gold child that starts hidden. Hiding the outer object instead
        // would take the animator with it.
        UiImage& star = ui.Icon(name.c_str(), complete, kCentre, at, size, Color::Clear());
        UiImage& shape = ui.Icon((name + "Shape").c_str(), star.object(), kCentre, {0, 0}, size,
                                 kGold, Icon::Star);
        shape.object().SetActive(false);
        star.object().Add<StarLook>().shape = &shape.object();
        auto& animator = star.object().Add<UiAnimator>();
        animator.entryState = "Reveal";
        star.object().Add<AudioSource>().SetClip(Sounds().star);
        // Pushed from left to right, so index i in the handler is the star at slot i.
        lc.Star_Animators.push_back(&animator);
    }
    lc.Reward_text =
        &ui.Label("RewardText", complete, "+0", kCentre, {40, 240}, {400, 110}, 84, kGold);
    ui.Icon("RewardCoin", complete, kCentre, {-170, 244}, {96, 96}, kGold, Icon::Coin);
    lc.levelInfoTxt =
        &ui.Label("LevelInfoText", complete, "Level 1", kCentre, {0, 140}, {600, 70}, 48);
    ui.Icon("FishProgressBack", complete, kCentre, {0, 20}, {700, 50}, kBarBack).cornerRadius = 25;
    // Same place and size as its backing, so the filled part covers the backing exactly. The fill
    // of 0 agrees with the "0%" label below.
    UiImage& bar = ui.Icon("FishProgressBar", complete, kCentre, {0, 20}, {700, 50}, kButton);
    bar.cornerRadius = 25;
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0);
    lc.upgradeunlockbar = &bar;
    lc.upgradeunlocktext =
        &ui.Label("FishProgressText", complete, "0%", kCentre, {0, -50}, {300, 60}, 40);

    UiButton& next = ui.Button("NextButton", complete, "NEXT", kCentre, {0, -300}, {560, 170});
    next.Bind(lc, "call_nextlevel");
    UiButton& retry = ui.Button("CompleteRetryButton", complete, "RETRY", kCentre, {-250, -520},
                                {420, 130}, kButtonDark);
    retry.Bind(lc, "call_retry");
    // Appended rather than assigned, because several pages share this list: this page adds two
    // buttons, the fail page two and the coming soon page one. The video and chest buttons are
    // left out.
    gm.levelButtons.insert(gm.levelButtons.end(), {&next, &retry});
    UiButton& video = ui.Button("CompleteVideoButton", complete, "+COINS", kCentre, {250, -520},
                                {420, 130}, kButtonDark);
    video.Bind(lc, "call_videoreward");
    VideoBadge(ui, video);
    UiButton& chest =
        ui.Button("ChestButton", complete, "OPEN CHEST", kCentre, {0, -720}, {480, 140}, kGold);
    chest.Bind(lc, "call_chestpage");
    // Hidden until something shows it through lc.chestBtn, yet still listed in the page's motion
    // buttons below.
    chest.object().SetActive(false);
    lc.chestBtn = &chest.object();
    // The inner call builds the wallet and returns its label, which becomes the point the coins
    // fly to. The prefix makes the coin "CompleteCoin", one letter away from the label's
    // "CompleteCoins", so keep the two distinct.
    AddVideoCoins(ui, complete, BalanceLabel(ui, complete, "CompleteCoins"), "Complete");

    // A quick arrival: the next button is ready a moment after the page appears.
    auto& motion = complete.Add<UIBase>();
    motion.onlyFadeElements.elements = {&title.object()};
    motion.onlyFadeElements.time = 0.15f;
    motion.scaleElements.elements = {&lc.Reward_text->object()};
    motion.buttons = {&next, &retry, &video, &chest};
    pages.complete = &complete;
}

// Follows the same order as the complete page: hide, add the handler, then build and bind.
void BuildLevelFail(Ui& ui, SceneObject& canvas, GameManager& gm, PageSet& pages) {
    SceneObject& fail = ui.FullPage("LevelFail", canvas);
    fail.SetActive(false);
    auto& lf = fail.Add<Levelfailui>();
    UiLabel& title =
        ui.Label("FailTitle", fail, "WRONG COLOUR!", kCentre, {0, 520}, {1000, 140}, 96);
    // The two score labels are stored in the game manager, not in the page's handler, and start
    // blank.
    gm.endScoreText = &ui.Label("EndScore", fail, "", kCentre, {0, 300}, {600, 80}, 56);
    gm.endHighScoreText = &ui.Label("EndBest", fail, "", kCentre, {0, 200}, {600, 70}, 44);
    UiButton& retry = ui.Button("FailRetryButton", fail, "RETRY", kCentre, {0, -300}, {560, 170});
    retry.Bind(lf, "call_retry");
    UiButton& skip = ui.Button("FailSkipButton", fail, "SKIP LEVEL", kCentre, {-250, -520},
                               {420, 130}, kButtonDark);
    skip.Bind(lf, "call_skiplvl");
    gm.levelButtons.insert(gm.levelButtons.end(), {&retry, &skip});
    VideoBadge(ui, skip);
    UiButton& coins =
        ui.Button("FailVideoButton", fail, "+COINS", kCentre, {250, -520}, {420, 130}, kButtonDark);
    coins.Bind(lf, "call_videoreward");
    VideoBadge(ui, coins);
    AddVideoCoins(ui, fail, BalanceLabel(ui, fail, "FailCoins"), "Fail");

    auto& motion = fail.Add<UIBase>();
    motion.topElements.elements = {&title.object()};
    motion.bottomElements.elements = {&retry.object(), &skip.object(), &coins.object()};
    motion.buttons = {&retry, &skip, &coins};
    fail.Add<BackdropFadeIn>();  // the wrong fish's shake and flash show through at first
    pages.fail = &fail;
}

// Each toggle needs the Settingsui to bind to, so the component is added before the rows are
// built.
void BuildSettings(Ui& ui, SceneObject& canvas, PageSet& pages) {
    SceneObject& settings = ui.FullPage("Settings", canvas);
    settings.SetActive(false);
    auto& page = settings.Add<Settingsui>();
    UiLabel& title =
        ui.Label("SettingsTitle", settings, "SETTINGS", kCentre, {0, 600}, {800, 140}, 96);
    // Toggle returns the row's animator, so the fields named as buttons hold animators. The
    // UiButton sits on the same object, which is how the motion list below gets it back.
    page.soundBtn = &Toggle(ui, settings, "SoundToggle", "SOUNDS", Icon::Sound, {0, 300}, page,
                            Settingsui::kSoundToggle, "OnOffSounds");
    page.musicBtn = &Toggle(ui, settings, "MusicToggle", "MUSIC", Icon::Music, {0, 100}, page,
                            Settingsui::kMusicToggle, "OnOffMuisc");
    page.vibrationBtn = &Toggle(ui, settings, "VibrationToggle", "VIBRATION", Icon::Vibration,
                                {0, -100}, page, Settingsui::kVibrationToggle, "OnOffVibration");
    ui.Icon("SettingsIcon", settings, kCentre, {0, 780}, {150, 150}, Color::White(),
            Icon::Settings);
    UiButton& close =
        ui.Button("SettingsCloseButton", settings, "CLOSE", kCentre, {0, -600}, {560, 150});
    close.Bind(page, "call_settingsclose");

    auto& motion = settings.Add<UIBase>();
    motion.topElements.elements = {&title.object()};
    // The middle row enters from the opposite side to the rows above and below it.
    motion.leftElements.elements = {&page.soundBtn->object(), &page.vibrationBtn->object()};
    motion.rightElements.elements = {&page.musicBtn->object()};
    motion.bottomElements.elements = {&close.object()};
    motion.buttons = {page.soundBtn->object().Get<UiButton>(),
                      page.musicBtn->object().Get<UiButton>(),
                      page.vibrationBtn->object().Get<UiButton>(), &close};
    pages.settings = &settings;
}

void BuildRatePopup(Ui& ui, SceneObject& canvas) {
    // The settings live on the canvas, not on the popup, so they stay reachable while the popup is
    // inactive. The page itself is stored in them at the end.
    auto& values = canvas.Add<RateSettings>();
    values.Ratelvlnum = kRateLevelNumber;
    values.Ratetext = kRateText;
    values.PackageName = kPackageName;

    SceneObject& page = ui.Page("RatePopup", canvas, {0, 0, 0, 0.6f});
    // Created the first time a completion offers it.
    page.SetActive(false);
    // Get's result is used unchecked, so ui.Page must have given the page a UiImage.
    page.Get<UiImage>()->catchesPointer = true;
    auto& popup = page.Add<RatePopHandler>();
    // The panel holds the text, the stars and the answer's button, top to bottom, with the same
    // gap around and between them; the close button sits on its corner.
    constexpr float kGap = 78, kTextHeight = 190, kStar = 140, kStarPitch = 160;
    constexpr Vec2 kAnswer{480, 140};
    // Four gaps and three items: 4 * 78 + 190 + 140 + 140 = 782.
    constexpr float kHeight = kGap * 4 + kTextHeight + kStar + kAnswer.y;
    // Half the height, 391, measured from the panel's centre with y upwards. Inside this function
    // the name hides the anchor kTop.
    constexpr float kTop = kHeight / 2;
    constexpr float kTextY = kTop - kGap - kTextHeight / 2;
    // The text centres on 391 - 78 - 95 = 218, the stars on 218 - 95 - 78 - 70 = -25.
    constexpr float kStarY = kTextY - kTextHeight / 2 - kGap - kStar / 2;
    // Worked up from the bottom edge: -391 + 78 + 70 = -243. The button's top is then -173, which
    // is 78 below the stars' bottom at -95, so the gaps agree from both ends.
    constexpr float kAnswerY = -kTop + kGap + kAnswer.y / 2;
    SceneObject& panel = ui.Element("RatePanel", page, kCentre, {0, 0}, {900, kHeight});
    auto& panelFace = panel.Add<UiImage>();
    panelFace.color = kPopup;
    panelFace.cornerRadius = 60;
    popup.PopUp = &panel;
    // The text keeps clear of the close button on the panel's corner.
    popup.Desc = &ui.Label("RateText", panel, "", kCentre, {0, kTextY}, {760, kTextHeight}, 56);
    // Stars count from 1 because StarClick receives the rating itself, while FillStars counts from
    // 0: star 4 is FillStars[3]. The centres run from -320 to 320, with star 3 in the middle.
    for (int star = 1; star <= 5; ++star) {
        const std::string name = "RateStar" + std::to_string(star);
        UiButton& b =
            ui.Button(name.c_str(), panel, "", kCentre,
                      {kStarPitch * static_cast<float>(star - 3), kStarY}, {kStar, kStar});
        // The button's own face is restyled into the grey star, so the tappable object and the
        // empty star are one; the gold fill is a hidden child of the same size.
        auto& empty = *b.object().Get<UiImage>();
        empty.raised = false;
        empty.cornerRadius = 0;
        empty.icon = Icon::Star;
        empty.color = kStarEmpty;
        b.Bind(popup, "StarClick", star);
        UiImage& fill = ui.Icon((name + "Fill").c_str(), b.object(), kCentre, {0, 0},
                                {kStar, kStar}, kGold, Icon::Star);
        fill.object().SetActive(false);
        popup.FillStars.push_back(&fill.object());
    }
    // Until a star is chosen the answer's place shows a dim, untappable RATE US.
    UiImage& slot = ui.Icon("RateAnswerSlot", panel, kCentre, {0, kAnswerY}, kAnswer, kAnswerSlot);
    slot.cornerRadius = kAnswer.y * kButtonRounding;
    ui.Label("RateAnswerSlotCaption", slot.object(), "RATE US", kCentre, {0, 0}, kAnswer,
             kAnswer.y * 0.45f, kAnswerSlotText);
    // RATE US and THANK YOU share the slot's place and size and both start hidden, so whichever is
    // shown covers the slot exactly. Showing both would stack them.
    UiButton& rate = ui.Button("RateButton", panel, "RATE US", kCentre, {0, kAnswerY}, kAnswer);
    rate.Bind(popup, "RateClick");
    rate.object().SetActive(false);
    popup.RateBtn = &rate.object();
    UiButton& thanks =
        ui.Button("ThankYouButton", panel, "THANK YOU", kCentre, {0, kAnswerY}, kAnswer);
    thanks.Bind(popup, "ThankYouClick");
    thanks.object().SetActive(false);
    popup.ThankYouBtn = &thanks.object();
    // Sticks out 30 units past the corner and reaches 70 into the panel, to x = 380, exactly where
    // the 760-wide text box ends.
    ui.IconButton("RateCloseButton", panel, Icon::Close, kTopRight, {30, 30}, {100, 100})
        .Bind(popup, "Close");
    values.Ratepopup = &page;
}

}  // namespace

void BuildScreenPages(Ui& ui, SceneObject& canvas, GameManager& gm, SceneObject& /*hud*/,
                      PageSet& pages) {
    BuildLevelComplete(ui, canvas, gm, pages);
    BuildLevelFail(ui, canvas, gm, pages);
    BuildSettings(ui, canvas, pages);

    SceneObject& skip = ui.FullPage("LevelSkip", canvas);
    ui.Icon("SkipIcon", skip, kCentre, {0, 200}, {200, 200}, Color::White(), Icon::Skip);
    ui.Label("SkipTitle", skip, "SKIPPING LEVEL...", kCentre, {0, 0}, {1000, 140}, 80);

    SceneObject& soon = ui.FullPage("ComingSoon", canvas);
    ui.Icon("ComingSoonIcon", soon, kCentre, {0, 520}, {260, 260}, kGold, Icon::Star);
    ui.Label("ComingSoonTitle", soon, "MORE LEVELS COMING SOON", kCentre, {0, 300}, {1000, 140},
             64);
    UiButton& again =
        ui.Button("ComingSoonRetryButton", soon, "PLAY AGAIN", kCentre, {0, -300}, {560, 170});
    // This page has no handler of its own, so the button goes straight to the game manager.
    again.Bind(gm, "RestartButton");
    gm.levelButtons.push_back(&again);
    for (SceneObject* page : {&skip, &soon}) page->Add<PageFadeIn>();  // fade up, no cut
    soon.SetActive(false);

    // Built after the other pages here, so that it comes later among the canvas's children and
    // lies over them.
    BuildRatePopup(ui, canvas);

    pages.skip = &skip;
    pages.comingSoon = &soon;
}

}  // namespace fc::content
