/*
 * Builds the start scene by creating objects, adding components and wiring their fields and button
 * handlers by hand. BuildStartScene is the entry point: it makes the start canvas and the loading
 * page first, then hands that page to the ad manager and the canvas to the menu. The video page
 * hangs under the ad manager's own canvas, while the menu page belongs to the start canvas. Both
 * pages are left inactive, so showing them is up to the components that receive pointers to them.
 */
#include "content/start_scene.h"

#include "content/game_scene.h"
#include "content/loading_look.h"
#include "content/services_setup.h"
#include "content/store_notice.h"
#include "content/ui_builder.h"
#include "platform/core/world.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_system.h"
#include "services/ad_manager.h"
#include "services/notification_manager.h"
#include "services/video_page.h"
#include "services/xml_menu.h"

namespace fc::content {

namespace {

// The rate offer's values until the catalogue says otherwise; the same as the game scene's.
constexpr int kRateLevelNumber = 3;
constexpr const char* kRateText = "ENJOYING FISHCATCH? TELL US HOW YOU LIKE IT!";
constexpr const char* kPackageName = "com.fishcatch.game";
constexpr const char* kGameName = "Fishcatch";

constexpr Color kBlack{0, 0, 0, 1};

// The ad manager's object: kept across scene loads, with the page a playing video covers the
// screen with. Its canvas draws over every other one.
void BuildAdManager(World& w, Ui& ui, const ServiceSettings& settings, SceneObject& loading) {
    SceneObject& root = w.Create("AdManager");
    auto& canvas = root.Add<UiCanvas>();
    canvas.sortOrder = 100;
    EnsureRect(root);

    auto& ads = root.Add<AdManager>();
    ads._testMode = settings.testMode;
    ads.PackageName = kPackageName;
    ads._rewardedAdUnit = settings.adUnit;
    ads._testDeviceId = settings.testDevice;
    ads.Loadingpopup = &loading;
    ads.Ratelvlnum = kRateLevelNumber;
    ads.Ratetext = kRateText;

    // Parented to the ad manager's root rather than the start canvas, so the page lasts as long as
    // the components that point at it.
    SceneObject& page = ui.FullPage("VideoPage", root, kBlack);
    ui.Label("VideoTitle", page, "YOUR REWARD IS ON ITS WAY", kCentre, {0, 200}, {1000, 100}, 56);
    auto& countdown = ui.Label("VideoCountdown", page, "5", kCentre, {0, 0}, {400, 240}, 200);
    auto& video = root.Add<RewardedVideoPage>();
    video.page = &page;
    video.countdown = &countdown;
    UiButton& close =
        ui.IconButton("VideoCloseButton", page, Icon::Close, kTopRight, {-40, -40}, {140, 140});
    // The handler is named by a string, which the compiler cannot check against the component:
    // renaming the method means changing it here too.
    close.Bind(video, "CloseVideo");
    page.SetActive(false);
}

void BuildMenu(World& w, Ui& ui, const ServiceSettings& settings, SceneObject& canvas) {
    SceneObject& menuPage = ui.FullPage("MenuPage", canvas);
    ui.Label("MenuTitle", menuPage, "MORE GAMES", kTop, {0, -120}, {900, 120}, 72);
    SceneObject& container = ui.Element("TileContainer", menuPage, kTop, {0, -300}, {900, 1300});
    UiButton& close =
        ui.Button("CloseMenuButton", menuPage, "PLAY", kCentre, {0, -780}, {560, 150});

    // The tile: the app's picture, which is also the button.
    SceneObject& tile = w.CreateTemplate("PromoTile");
    // Anchors and pivot are both at the top, so position {0, 0} puts the tile's top edge on its
    // parent's top edge. Its width of 900 equals TileContainer's; the container's height of 1300
    // has room for four 300-high tiles, with 100 left.
    auto& rect = EnsureRect(tile);
    rect.SetAnchors(kTop, kTop);
    rect.pivot = kTop;
    rect.size = {900, 300};
    rect.SetAnchoredPosition({0, 0});
    // The app's picture is drawn as it is, untinted.
    auto& picture = tile.Add<UiImage>();
    picture.color = Color::White();
    tile.Add<UiButton>();
    tile.Add<ButtonSound>();
    auto& app = tile.Add<PromoApp>();
    app._image = &picture;

    auto& menu = w.Create("XMLMenu").Add<XMLMenu>();
    menu._link = settings.catalogueUrl;
    menu._promoButton = &tile;
    menu._parent = &container;
    menu._menuadd = &menuPage;
    menu._closemenuadbutton = &close.object();
    close.Bind(menu, "closemenuad");
    // Switched off separately from its page, and XMLMenu holds both objects, so the page can be up
    // while the button is still hidden.
    close.object().SetActive(false);
    menuPage.SetActive(false);
}

}  // namespace

void BuildStartScene(World& w) {
    // Read while the scene is being built, so a Fill function has to run first or the defaults are
    // used.
    const ServiceSettings& settings = CurrentServiceSettings();
    w.Get<UiSystem>();
    Ui ui{w};

    SceneObject& canvas = w.Create("StartCanvas");
    canvas.Add<UiCanvas>();
    EnsureRect(canvas);
    // Must come before BuildAdManager, which stores this page's address in Loadingpopup.
    SceneObject& loading = BuildLoadingPage(w, canvas);

    BuildAdManager(w, ui, settings, loading);
    BuildMenu(w, ui, settings, canvas);
    BuildStoreNotice(w);

    auto& reminders = w.Create("NotificationManager").Add<NotificationManager>();
    reminders._gameName = kGameName;
    reminders._notifications = {
        {"Your fish miss you! Come back and catch some more.", 24},
        {"New levels are waiting. Can you beat the next one?", 48},
        {"Free coins are waiting for you in the shop!", 72},
    };
    w.Create("AnalyticsInit").Add<AnalyticsInit>();
}

}  // namespace fc::content
