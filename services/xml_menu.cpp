/*
 * Runs the start scene's promotion menu: gets a catalogue, turns its entries into picture tiles,
 * and moves on to the game scene when there is nothing to show or the menu is closed. MenuSequence
 * picks the text, kept or just downloaded; ProcessCatalogue walks its entries, passing rate values
 * to the ad manager, fetching pictures and adding tiles. Both are coroutines that poll shared
 * answers filled by the network callbacks. One deadline covers the waits for the catalogue and the
 * pictures until the menu is up.
 */
#include "services/xml_menu.h"

#include <atomic>
#include <charconv>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/services/link_opener.h"
#include "platform/services/services.h"
#include "platform/services/system_link_opener.h"
#include "platform/services/web_client.h"
#include "platform/services/web_url_rules.h"
#include "platform/services/xml.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/scene_lookup.h"
#include "services/ad_manager.h"
#include "services/catalogue_download.h"

namespace fc {

namespace {

constexpr int kGameScene = 1;
constexpr float kCloseButtonDelay = 4.0f;
// The longest the start scene waits on the network, in unscaled seconds.
constexpr double kNetworkWait = 1.0;
constexpr int kValuesPerEntry = 6;
constexpr float kTileGap = 40.0f;

// The answer of one request, written on the client's thread and read on the frame thread.
template <class T>
class Answer {
public:
    void Set(const WebResult<T>& result) {
        {
            std::lock_guard lock(mutex_);
            result_ = result;
        }
        // Raised after the result is stored, so once Done returns true Take finds the whole
        // result; Take moves it out and is good for one call.
        done_.store(true, std::memory_order_release);
    }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    WebResult<T> Take() {
        std::lock_guard lock(mutex_);
        return std::move(result_);
    }

private:
    std::mutex mutex_;
    WebResult<T> result_;
    std::atomic<bool> done_{false};
};

// The whole picture; it is drawn centred, at 100 pixels a unit, by the tile's image.
Sprite PictureFrom(Image&& image, const std::string& url) {
    Sprite s;
    // Four bytes a pixel are required: 2x3 needs exactly 24. On a mismatch the sprite goes back
    // empty, so none carries a size its buffer does not fill.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return s;
    s.name = "promo:" + url;
    s.width = image.width;
    s.height = image.height;
    s.pixels = std::make_shared<const std::vector<uint8_t>>(std::move(image.rgba));
    return s;
}

}  // namespace

// The whole text must be one int, with blanks around it allowed: " +7 " gives 7, while an empty
// text, "7a" or a number too large for int gives nothing.
std::optional<int> ParseWholeNumber(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes no plus sign, hence the removal above; without this test "+-5" would
        // then read as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// --- XMLMenu -------------------------------------------------------------------------------

const MethodTable& XMLMenu::Methods() const {
    static const MethodTable table =
        MethodTable::For<XMLMenu>().Add("closemenuad", &XMLMenu::closemenuad);
    return table;
}

void XMLMenu::OnSceneStart() {
    StartSequence(MenuSequence());
}

void XMLMenu::closemenuad() {
    SetShown(_menuadd, false);
    NextScene();
}

void XMLMenu::NextScene() {
    // The direct load is the fallback that keeps the start scene from being a dead end when there
    // is no manager.
    if (AdManager* manager = AdManager::Instance())
        manager->Callnextscene();
    else
        world().LoadScene(kGameScene);
}

TimedSequence XMLMenu::MenuSequence() {
    WebClient* web = world().GetServices().web;
    if (!web) {
        log::Info("XMLMenu: no network; on to the game");
        NextScene();
        co_return;
    }
    std::string why;
    if (!IsAllowedUrl(_link, &why)) {
        log::Error(Cat("XMLMenu: catalogue address refused (", why, ")"));
        log::Info("error");
        NextScene();
        co_return;
    }
    // The wait for the network is short: the download goes on after the scene has moved on,
    // and whatever comes in is kept for the next launch.
    const World* clock = &world();
    // Unscaled time, so a paused or slowed game clock cannot stretch the wait. The pictures share
    // this deadline: if it is set at 10.0 and the catalogue is in at 10.7, they have 0.3 seconds
    // left.
    const double deadline = clock->Time().unscaledTime + kNetworkWait;
    std::shared_ptr<const CatalogueAnswer> answer =
        world().Get<CatalogueDownload>().Start(*web, _link);
    // Read after the download has started, because a kept text must not stop a newer one from
    // being fetched. With a kept text the wait below is skipped and the pictures get nearly the
    // whole second.
    std::string text = KeptCatalogue();
    if (!text.empty()) {
        log::Info("XMLMenu: showing the kept catalogue; the new one is kept for the next launch");
    } else {
        const CatalogueAnswer* pending = answer.get();
        // A frame at a time rather than a waiting condition: nothing to copy into the wait.
        while (!pending->Done() && clock->Time().unscaledTime < deadline)
            co_await WaitForNextFrame{};
        if (!answer->Done()) {
            log::Info(
                "XMLMenu: no catalogue within a second; on to the game, the download goes on");
            NextScene();
            co_return;
        }
        WebResult<std::string> result = answer->Result();
        if (!result.Ok()) {
            log::Info("error");
            NextScene();
            co_return;
        }
        text = std::move(result.value);
    }
    co_await ProcessCatalogue(std::move(text), deadline);
    log::Info("Loading Menu Ad");
}

// Handles the entries strictly one after another: the next picture is requested only when the
// entry before it is finished, so tiles keep the catalogue's order.
TimedSequence XMLMenu::ProcessCatalogue(std::string text, double pictureDeadline) {
    const XmlDocument doc = XmlDocument::Parse(text);
    text.clear();
    if (!doc.Ok()) {
        log::Info(
            Cat("XMLMenu: the catalogue is not well-formed (", doc.Error(), "); on to the game"));
        NextScene();
        co_return;
    }
    std::vector<XmlNode> entries = doc.SelectNodes("//apps/app");
    if (entries.empty()) {
        log::Info("XMLMenu: the catalogue has no entry; on to the game");
        NextScene();
        co_return;
    }
    if (entries.size() > static_cast<size_t>(kMaxMenuEntries)) {
        log::Error(Cat("XMLMenu: the catalogue has ", entries.size(), " entries; the first ",
                       kMaxMenuEntries, " are read, ", entries.size() - kMaxMenuEntries,
                       " dropped"));
        entries.resize(kMaxMenuEntries);
    }
    bool menuShown = false;
    for (const XmlNode& entry : entries) {
        // By position: 0 the tile's link, 1 the picture address, 2 the tile switch, 3 the rate
        // level, 4 the rate text, 5 the popup page. Once the siblings run out the rest stay null,
        // so testing the last one proves all six.
        XmlNode c[kValuesPerEntry];
        XmlNode node = entry.FirstChild();
        for (XmlNode& value : c) {
            value = node;
            if (!node.IsNull()) node = node.NextSibling();
        }
        // A freshly downloaded text arrives here without the UsableCatalogue test, so the count
        // has to be checked again.
        if (c[kValuesPerEntry - 1].IsNull()) {
            log::Info("XMLMenu: a catalogue entry has fewer than six values; on to the game");
            NextScene();
            co_return;
        }
        // Written for each entry that gets this far, even one without a tile, so the last of them
        // decides the values. A level that is not a number becomes 0.
        if (AdManager* manager = AdManager::Instance()) {
            manager->Adsinpagesnum = c[5].TextContent();
            manager->Ratelvlnum = ParseWholeNumber(c[3].TextContent()).value_or(0);
            manager->Ratetext = c[4].TextContent();
        }
        if (c[2].TextContent() != "1") {
            NextScene();
            continue;
        }
        const std::string pictureUrl = c[1].TextContent();
        Sprite picture;
        WebClient* web = world().GetServices().web;
        // Shared with the callback, so a reply that comes after the wait was given up still has a
        // live object to write to.
        auto answer = std::make_shared<Answer<Image>>();
        WebRequest request;
        if (web) {
            request =
                web->GetImage(pictureUrl, [answer](const WebResult<Image>& r) { answer->Set(r); });
            // Until the menu is up the player looks at the loading popup: the same short wait
            // as for the catalogue. A picture that misses it counts as failed.
            const Answer<Image>* pending = answer.get();
            const World* clock = &world();
            // The deadline applies only before the first tile; with the menu already visible,
            // later pictures are waited for without a limit.
            const bool bounded = !menuShown;
            while (!pending->Done() && !(bounded && clock->Time().unscaledTime >= pictureDeadline))
                co_await WaitForNextFrame{};
            if (!answer->Done()) log::Info("XMLMenu: no picture within a second");
        }
        WebResult<Image> image = web && answer->Done() ? answer->Take() : WebResult<Image>{};
        request.Release();
        if (!image.Ok()) {
            log::Info("error");
            NextScene();
        } else if (!KeepPicture(image.value, pictureUrl)) {
            continue;  // this entry is dropped; the others stand
        } else {
            picture = PictureFrom(std::move(image.value), pictureUrl);
            pictureBytes_ += picture.pixels ? picture.pixels->size() : 0;
        }
        // Started once per tile: the first run to finish brings up the button, four seconds after
        // the first tile, and later runs find it shown.
        StartSequence(CloseButtonSequence());
        SetShown(_menuadd, true);
        menuShown = true;
        AddTile(picture, c[0].TextContent());
    }
}

bool XMLMenu::KeepPicture(const Image& image, const std::string& pictureUrl) {
    // Widened before multiplying: 65536 x 65536 is over four billion and would overflow an int.
    const long long pixels = static_cast<long long>(image.width) * image.height;
    const size_t bytes = image.rgba.size();
    if (pixels > kMaxMenuPicturePixels) {
        log::Error(Cat("XMLMenu: the picture ", pictureUrl, " has ", image.width, "x", image.height,
                       " pixels, more than ", kMaxMenuPicturePixels, "; its entry is dropped"));
        return false;
    }
    // Subtracting keeps the test from wrapping, and the total never passes the limit because a
    // picture is counted only after this test. With a limit of 10 and 7 used, 3 more fit and 4 do
    // not.
    if (bytes > kMaxMenuPictureBytes - pictureBytes_) {
        log::Error(Cat("XMLMenu: the picture ", pictureUrl, " would take the menu's pictures past ",
                       kMaxMenuPictureBytes >> 20, " MiB; its entry is dropped"));
        return false;
    }
    return true;
}

TimedSequence XMLMenu::CloseButtonSequence() {
    co_await WaitForSeconds(kCloseButtonDelay);
    SetShown(_closemenuadbutton, true);
}

void XMLMenu::AddTile(const Sprite& picture, const std::string& url) {
    SceneObject* tmpl = _promoButton.get();
    SceneObject* parent = _parent.get();
    if (!tmpl || !parent) {
        log::Error("XMLMenu: no tile template or container");
        return;
    }
    // Counted before the clone joins, so the first tile in an empty container gets 0 and stays at
    // the template's position. With a height of 200 and the gap of 40, index 2 lies 480 lower.
    const int index = static_cast<int>(parent->Children().size());
    SceneObject& tile = world().Clone(*tmpl, parent);
    // One tile under the other, from the top of the container.
    if (UiRect* rect = tile.Get<UiRect>()) {
        Vec2 at = rect->AnchoredPosition();
        at.y -= static_cast<float>(index) * (rect->size.y + kTileGap);
        rect->SetAnchoredPosition(at);
    }
    if (PromoApp* app = tile.Get<PromoApp>())
        app->Setup(picture, url);
    else
        log::Error("XMLMenu: the tile template has no PromoApp");
}

// --- PromoApp ------------------------------------------------------------------------------

const MethodTable& PromoApp::Methods() const {
    static const MethodTable table =
        MethodTable::For<PromoApp>().Add("OnClick", &PromoApp::OnClick);
    return table;
}

void PromoApp::Setup(const Sprite& sprite, const std::string& url) {
    _url = url;
    if (UiImage* image = _image.get()) image->sprite = sprite;
    // Binds the clone's own button, so each tile opens its own link; the name must match the one
    // in Methods.
    if (UiButton* button = object().Get<UiButton>()) button->Bind(*this, "OnClick");
}

void PromoApp::OnClick() {
    // The link comes from the network: only web and store links are handed to the system.
    std::string why;
    if (!IsOpenableLink(_url, &why)) {
        log::Error(Cat("PromoApp: link refused (", why, ")"));
        return;
    }
    LinkOpener* opener = world().GetServices().links;
    if (!opener) {
        log::Error("PromoApp: no link opener");
        return;
    }
    opener->Open(_url);
}

}  // namespace fc
