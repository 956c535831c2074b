// The cross-promotion menu of the start scene against a catalogue served on this machine:
// shown entries become tiles, everything else goes on to the game scene, and nothing hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../platform/services/local_http_server.h"
#include "../platform/services/picture_files.h"
#include "content/game_scene.h"
#include "content/launcher.h"
#include "content/services_setup.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/curl_web_client.h"
#include "platform/services/fake_link_opener.h"
#include "platform/services/fake_web_client.h"
#include "platform/services/system_link_opener.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "screens/rate_pop_handler.h"
#include "services/ad_manager.h"
#include "services/xml_menu.h"
#include "tests/game/test_services.h"

namespace fc::test {
namespace {

using fc::testing::HttpReply;
using fc::testing::LocalHttpServer;
using fc::testing::SharedReply;

// Runs the start scene's menu through real HTTP against a loopback server, then checks what the
// player would see and what the AdManager keeps. A test builds catalogue XML from entries, sets it
// as the server's reply, launches with the store emptied, and ticks frames until tiles or the game
// scene appear. Because the network runs in real time, that loop sleeps between frames, while the
// later timer checks tick without sleeping. The caps test swaps in a fake client to hand over
// decoded pictures, and the link test needs only a bare world and a recording opener.
constexpr float kFrame = 1.0f / 60.0f;

// A 2 x 2 picture.
std::string TinyPng() {
    return fc::testing::PngFile(2, 2, 3, fc::testing::Solid(2, 2, {0x30, 0x20, 0x10}));
}

// The six strings and the names array run in parallel: value i is written under name i. The names
// come last with defaults, so a brace list of six strings is enough, and a test can rename the
// elements without touching the values.
struct Entry {
    std::string link, picture, flag, level, text, sixth;
    const char* names[6] = {"link", "picture", "show", "level", "text", "extra"};
};

std::string Xml(const std::vector<Entry>& entries) {
    std::string x = "<?xml version=\"1.0\"?>\n<apps>\n";
    for (const Entry& e : entries) {
        const std::string* v[6] = {&e.link, &e.picture, &e.flag, &e.level, &e.text, &e.sixth};
        x += "  <app>\n";
        // Values go in unescaped, so markup inside one becomes nested elements. The fixed indent
        // and line break matter too, as one test cuts a whole child line out by its exact text.
        for (int i = 0; i < 6; ++i)
            x += std::string("    <") + e.names[i] + ">" + *v[i] + "</" + e.names[i] + ">\n";
        x += "  </app>\n";
    }
    return x + "</apps>\n";
}

// Members are destroyed in reverse order: the game goes before the web client, the client before
// the server, and the server before the reply that its handler reads.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(content::Game::Prepare(errors)) << (errors.empty() ? "" : errors[0]);
        services.web = &web;
        services.links = &links;
        game.UseServices(services);
        log::SetEcho(false);
    }
    void TearDown() override {
        log::SetEcho(true);
        // The settings are not part of the game object, so an address set by one test would
        // otherwise still be there for the next.
        content::SetServiceSettings({});
    }

    // The server's answers: the catalogue at /Apps.xml, a picture at /pic.png, text that is
    // no picture at /text.png, 404 elsewhere.
    HttpReply Serve(const std::string& path) {
        // The reply is looked up at each request, so a test can change it between launches, but
        // must do so before LaunchAt.
        if (path == "/Apps.xml") return catalogue.Get();
        if (path == "/pic.png") return {200, TinyPng()};
        if (path == "/text.png") return {200, "this is not a picture"};
        return {404, "not here"};
    }
    std::string Pic(const char* path = "/pic.png") const { return server.Url(path); }

    // A first launch on a fresh install: no catalogue kept from an earlier row.
    void LaunchAt(const std::string& url) {
        // Empties the store because a good catalogue is kept for the next launch, and would show
        // its tiles here before this row's own answer counted.
        Store().DeleteAll();
        content::ServiceSettings s;
        s.catalogueUrl = url;
        // The address has to be in place before the launch, since the start scene sets off its
        // download from there.
        content::SetServiceSettings(s);
        game.Launch(content::kFirstScene);
    }

    struct Outcome {
        int scene = 0;
        bool menuSeen = false;
        int tiles = 0;
    };
    // Frames until the game scene is reached or `tiles` tiles are shown; bounded.
    Outcome Settle(int tiles) {
        Outcome o;
        // With the sleep, 4000 frames last at least 64 seconds, far beyond the one-second wait.
        // Running out is no error in itself: the caller sees it as a scene that is still the start
        // scene.
        for (int i = 0; i < 4000; ++i) {
            game.world().Tick(kFrame);
            o.scene = game.world().ActiveScene();
            // Returns before the menu and the tiles are looked at, so menuSeen and tiles describe
            // frames of the start scene only.
            if (o.scene == content::kGameSceneIndex) return o;
            if (SceneObject* menu = game.world().FindByName("MenuPage", true))
                o.menuSeen = o.menuSeen || menu->ActiveInHierarchy();
            o.tiles = Tiles();
            // Passing 0 turns this exit off. The loop then ends at the game scene or at the frame
            // limit, which suits rows that expect no menu.
            if (tiles > 0 && o.tiles >= tiles) return o;
            // Paced like real frames: the second the start scene gives the network is a
            // second of this machine's time, however busy it is.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return o;
    }
    int Tiles() {
        SceneObject* box = game.world().FindByName("TileContainer", true);
        return box ? static_cast<int>(box->Children().size()) : 0;
    }
    PromoApp* Tile(int i) {
        // Checks neither the container nor the index, so a test must first assert the number of
        // tiles.
        SceneObject* box = game.world().FindByName("TileContainer", true);
        return box->Children()[static_cast<size_t>(i)]->Get<PromoApp>();
    }
    bool LogStartsWith(const std::string& prefix) const {
        for (const LogLine& l : log.Lines())
            if (l.text.rfind(prefix, 0) == 0) return true;
        return false;
    }
    void Run(float seconds) {
        // Passes game time without sleeping, which is enough for timers in the scene but gives a
        // real download no time to arrive.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) game.world().Tick(kFrame);
    }
    bool Shown(const char* name) {
        SceneObject* o = game.world().FindByName(name, true);
        return o && o->ActiveInHierarchy();
    }

    TestServices services;
    LogCapture log;
    SharedReply catalogue;
    LocalHttpServer server{[this](const std::string& path) { return Serve(path); }};
    CurlWebClient web{[] {
        WebClientSettings s;
        s.connectTimeout = std::chrono::milliseconds(1000);
        // Longer than the second the start scene waits. A server that hangs is therefore noticed
        // by the scene first, which the row expecting "no catalogue within a second" depends on.
        s.totalTimeout = std::chrono::milliseconds(1500);
        return s;
    }()};
    FakeLinkOpener links;
    content::Game game;
};

TEST_F(Catalogue, TwoShownEntriesMakeTwoTilesInOrderAndTheCloseButtonLeads) {
    // The two entries differ in level, text and last value, so the checks below can tell the last
    // entry's values from the first's: 2 and not 5.
    catalogue = {200, Xml({{"https://apps.example/one", Pic(), "1", "5", "first", "x1"},
                           {"https://apps.example/two", Pic(), "1", "2", "RATE US NOW", "x2"}})};
    LaunchAt(server.Url("/Apps.xml"));
    Outcome o = Settle(2);
    ASSERT_EQ(o.scene, content::kStartSceneIndex) << "the menu was skipped";
    ASSERT_EQ(o.tiles, 2);
    EXPECT_TRUE(Shown("MenuPage"));
    EXPECT_TRUE(game.world().FindByName("MenuPage", true)->Get<UiImage>()->coversBelow)
        << "the loading page shows through the menu";
    EXPECT_EQ(Tile(0)->_url, "https://apps.example/one") << "tiles out of catalogue order";
    EXPECT_EQ(Tile(1)->_url, "https://apps.example/two");
    EXPECT_TRUE(Tile(0)->_image->HasSprite()) << "the picture did not reach the tile";
    EXPECT_EQ(Tile(0)->_image->sprite.width, 2);
    EXPECT_EQ(Tile(0)->_image->DrawnColor(), Color::White()) << "the picture is drawn tinted";
    AdManager* ads = AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->Ratelvlnum, 2) << "the last entry decides the rate values";
    EXPECT_EQ(ads->Ratetext, "RATE US NOW");
    EXPECT_EQ(ads->Adsinpagesnum, "x2");
    EXPECT_TRUE(log.Contains("Loading Menu Ad"));

    // The close button comes 4 seconds after the first tile.
    EXPECT_FALSE(Shown("CloseMenuButton"));
    // Two steps straddle the 4 seconds: after 3.5 the button must still be hidden, and after 4.2
    // it must be shown. The slack on both sides absorbs the few frames spent around the first
    // tile.
    Run(3.5f);
    EXPECT_FALSE(Shown("CloseMenuButton")) << "the close button came early";
    Run(0.7f);
    EXPECT_TRUE(Shown("CloseMenuButton"));

    // A tap opens the app's link and stays in the start scene.
    UiButton* tile = game.world().FindByName("TileContainer")->Children()[1]->Get<UiButton>();
    // Clicks the second tile, so an opener that was handed the first tile's link, or the last one
    // set up by chance, is told apart by the address it records.
    game.world().Get<UiSystem>().Click(*tile);
    Run(0.1f);
    EXPECT_EQ(links.Opened(), std::vector<std::string>{"https://apps.example/two"});
    EXPECT_EQ(game.world().ActiveScene(), content::kStartSceneIndex);

    // Looks among shown buttons only, so a close button that exists but is still hidden gives null
    // and stops the test here.
    UiButton* close = game.world().Get<UiSystem>().FindShownButtonByName("CloseMenuButton");
    ASSERT_NE(close, nullptr);
    game.world().Get<UiSystem>().Click(*close);
    Run(0.1f);
    ASSERT_EQ(game.world().ActiveScene(), content::kGameSceneIndex);

    // The catalogue's rate values drive the game scene's rate popup.
    EXPECT_EQ(RateOfferLevel(), std::optional<int>(2));
    ASSERT_TRUE(OpenRatePopup());
    SceneObject* text = game.world().FindByName("RateText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Get<UiText>()->text, "RATE US NOW");
}

TEST_F(Catalogue, EntriesAreReadByPositionWhateverTheirNames) {
    // The level " +4 " has blanks and a sign around the digit, and must still be read as 4.
    Entry distinct{"https://apps.example/a", Pic(), "1", " +4 ", "hello", "six"};
    const char* other[6] = {"u", "v", "w", "x", "y", "z"};
    std::copy(other, other + 6, distinct.names);
    // Here "nine" is no number and must give level 0, while the text with nested markup must be
    // read as the plain words "rate me". All six children get the same name, so looking them up by
    // name could not tell them apart.
    Entry alike{"https://apps.example/b", Pic(), "1", "nine", "<b>rate</b> me", "6"};
    for (const char*& n : alike.names) n = "value";
    struct Row {
        const char* fault;
        Entry entry;
        int level;
        const char* text;
    } rows[] = {
        {.fault = "children named differently are not read by position",
         .entry = distinct,
         .level = 4,
         .text = "hello"},
        {.fault = "children named alike are not read by position, or a bad number is not 0",
         .entry = alike,
         .level = 0,
         .text = "rate me"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        catalogue = {200, Xml({r.entry})};
        LaunchAt(server.Url("/Apps.xml"));
        Outcome o = Settle(1);
        ASSERT_EQ(o.scene, content::kStartSceneIndex);
        ASSERT_EQ(o.tiles, 1);
        EXPECT_EQ(Tile(0)->_url, r.entry.link);
        EXPECT_EQ(AdManager::Instance()->Ratelvlnum, r.level);
        EXPECT_EQ(AdManager::Instance()->Ratetext, r.text);
    }
}

TEST_F(Catalogue, EverythingElseGoesOnToTheGameSceneWithoutHanging) {
    // The port is borrowed from a server that is destroyed at the end of the block. Nothing
    // listens there afterwards, so a connection is refused at once and does not run into a
    // time-out.
    int closedPort = 0;
    {
        LocalHttpServer gone([](const std::string&) { return HttpReply{}; });
        closedPort = gone.Port();
    }
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/Apps.xml";
    Entry fiveValues{"https://apps.example/a", Pic(), "1", "3", "t", "s"};
    std::string five = Xml({fiveValues});
    // The searched line is 21 characters long with its indent and line break, so the whole sixth
    // child goes and five stay. A change to the layout in Xml has to be made here too.
    five.replace(five.find("    <extra>s</extra>\n"), 21, "");

    HttpReply hang;
    hang.hang = true;
    HttpReply huge;
    // Shifting by 20 multiplies by 1,048,576, which makes 52,428,800 bytes to be streamed.
    huge.streamBytes = 50u << 20;
    // The level tells how far a catalogue got. Level 3 means none of its values were applied;
    // another number means the entry was read although no menu came up, as with the 8 of an entry
    // whose picture fails.
    struct Row {
        const char* fault;
        HttpReply reply;
        std::string url;   // empty: the server's catalogue
        const char* line;  // a log line that starts so
        std::optional<int> level;
    } rows[] = {
        {.fault = "a first entry flagged 0 shows the menu",
         .reply = {200, Xml({{"https://a.example/0", Pic(), "0", "5", "zero", "z"},
                             {"https://a.example/1", Pic(), "1", "7", "one", "o"}})},
         .url = "",
         .line = nullptr,
         .level = 7},
        {.fault = "a flag with a space around it counts as shown",
         .reply = {200, Xml({{"https://a.example/0", Pic(), " 1", "5", "t", "s"}})},
         .url = "",
         .line = nullptr,
         .level = 5},
        {.fault = "a flag with a leading zero counts as shown",
         .reply = {200, Xml({{"https://a.example/0", Pic(), "01", "6", "t", "s"}})},
         .url = "",
         .line = nullptr,
         .level = 6},
        {.fault = "a missing catalogue (404) stops the start scene",
         .reply = {404, "gone"},
         .url = "",
         .line = "error",
         .level = 3},
        {.fault = "a refused connection stops the start scene",
         .reply = {},
         .url = refused,
         .line = "error",
         .level = 3},
        {.fault = "a server that never answers hangs the start scene",
         .reply = hang,
         .url = "",
         .line = "XMLMenu: no catalogue within a second",
         .level = 3},
        {.fault = "a 50 MB catalogue is taken in",
         .reply = huge,
         .url = "",
         .line = "error",
         .level = 3},
        {.fault = "catalogue text that is not XML stops the start scene",
         .reply = {200, "<apps><app><a>"},
         .url = "",
         .line = "XMLMenu: the catalogue is not well-formed",
         .level = 3},
        {.fault = "a catalogue with no entry stops the start scene",
         .reply = {200, "<apps/>"},
         .url = "",
         .line = "XMLMenu: the catalogue has no entry",
         .level = 3},
        {.fault = "an entry of five values stops the start scene",
         .reply = {200, five},
         .url = "",
         .line = "XMLMenu: a catalogue entry has fewer than six values",
         .level = 3},
        {.fault = "a picture that is not an image stops the start scene",
         .reply = {200, Xml({{"https://a.example/0", Pic("/text.png"), "1", "8", "t", "s"}})},
         .url = "",
         .line = "error",
         .level = 8},
        {.fault = "a picture that is missing stops the start scene",
         .reply = {200, Xml({{"https://a.example/0", Pic("/nothing.png"), "1", "8", "t", "s"}})},
         .url = "",
         .line = "error",
         .level = 8},
        {.fault = "a catalogue address that is not https is fetched",
         .reply = {},
         .url = "ftp://127.0.0.1/Apps.xml",
         .line = "error",
         .level = 3},
        {.fault = "no catalogue address waits for one",
         .reply = {},
         .url = "-",
         .line = nullptr,
         .level = 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // LogStartsWith searches the whole log, and many rows expect the same "error" start, so
        // lines from the row before must be gone.
        log.Clear();
        catalogue = r.reply;
        // Three cases share one string: "-" stands for no address, an empty string for the
        // server's own catalogue, and other text is used as it is.
        LaunchAt(r.url == "-" ? "" : r.url.empty() ? server.Url("/Apps.xml") : r.url);
        Outcome o = Settle(0);
        EXPECT_EQ(o.scene, content::kGameSceneIndex) << "the start scene stayed";
        EXPECT_FALSE(o.menuSeen) << "the menu came up";
        if (r.line) {
            EXPECT_TRUE(LogStartsWith(r.line)) << "no line " << r.line;
        }
        ASSERT_NE(AdManager::Instance(), nullptr);
        EXPECT_EQ(AdManager::Instance()->Ratelvlnum, r.level);
        EXPECT_FALSE(Shown("LoadingPopup"));
    }
}

TEST_F(Catalogue, AHugeCatalogueKeepsToItsEntryAndPictureCaps) {
    // Pictures handed over already decoded, as another web client might: the menu's own caps
    // must hold whatever the client lets through.
    FakeWebClient fake;
    // SetUp has already passed services to the game and UseServices is not called again, so the
    // test counts on the game reading the client through this same object.
    services.web = &fake;
    auto picture = [](int w, int h) {
        // The cast makes the whole product a size_t, so large sizes cannot overflow int. A 1024 x
        // 1024 picture takes 4 MiB.
        return Image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 7)};
    };
    // The number of 4 MiB pictures that fit in the total, here 8. Entry 0 is refused for its
    // pixels, 1 to 8 fill the total exactly, 9 would pass it, and from 10 on even a single pixel
    // no longer fits.
    const int full = static_cast<int>(kMaxMenuPictureBytes / (1024 * 1024 * 4));  // 8 fit
    std::vector<Entry> entries;
    // Eight entries more than the cap: with 32 allowed, numbers 32 to 39 must be dropped before
    // their pictures are requested.
    for (int i = 0; i < kMaxMenuEntries + 8; ++i) {
        const std::string url = "https://pics.example/" + std::to_string(i) + ".png";
        entries.push_back({"https://apps.example/" + std::to_string(i), url, "1", "1", "t", "s"});
        if (i == 0)
            fake.SetImage(url, picture(2048, 1024));  // over the pixels of one picture
        else if (i <= full + 1)
            fake.SetImage(url, picture(1024, 1024));  // the last of these passes the total
        else
            fake.SetImage(url, picture(1, 1));  // even 4 bytes pass a full total
    }
    fake.SetText("https://promo.example/Apps.xml", Xml(entries));
    LaunchAt("https://promo.example/Apps.xml");
    // No sleep is needed, as the fake client uses no network. The awaited line is taken as the
    // sign that the entries have been worked through, and the limit keeps a failure from looping
    // for ever.
    for (int i = 0; i < 4000 && !log.Contains("Loading Menu Ad"); ++i) game.world().Tick(kFrame);
    ASSERT_TRUE(log.Contains("Loading Menu Ad")) << "the catalogue was not worked through";
    EXPECT_EQ(game.world().ActiveScene(), content::kStartSceneIndex);
    ASSERT_EQ(Tiles(), full) << "the pictures kept are not bounded by the total";
    // Shifted by one because entry 0 lost its picture and made no tile: tile 0 carries the link of
    // entry 1.
    for (int i = 0; i < full; ++i) EXPECT_EQ(Tile(i)->_url, entries[i + 1].link);
    EXPECT_TRUE(
        log.Contains("XMLMenu: the catalogue has 40 entries; the first 32 are read, 8 dropped"));
    EXPECT_TRUE(
        LogStartsWith("XMLMenu: the picture https://pics.example/0.png has 2048x1024 pixels"));
    EXPECT_TRUE(LogStartsWith("XMLMenu: the picture https://pics.example/9.png would take"));
    EXPECT_TRUE(LogStartsWith("XMLMenu: the picture https://pics.example/31.png would take"));
    for (const std::string& url : fake.RequestedUrls())
        EXPECT_NE(url, "https://pics.example/32.png") << "an entry past the cap was fetched";
    // The fake client is local to this test and dies before the fixture's members, so the game
    // must be destroyed first. Only then does the pointer go back to the fixture's own client.
    game = {};
    services.web = &web;
}

TEST(PromoLinks, OnlyWebAndStoreLinksReachTheSystem) {
    std::vector<std::vector<std::string>> spawned;
    // The opener is given a function that records the command in place of starting one, so the
    // test sees what would be run and opens nothing. It is declared before the world, which keeps
    // a pointer to it.
    SystemLinkOpener opener([&](const std::vector<std::string>& argv, std::string*) {
        spawned.push_back(argv);
        return true;
    });
    LogCapture log;
    World w;
    w.GetServices().links = &opener;
    struct Row {
        const char* fault;
        const char* url;
        bool opened;
    } rows[] = {
        {.fault = "a web link is refused", .url = "https://apps.example/game", .opened = true},
        {.fault = "a file link is opened", .url = "file:///etc/passwd", .opened = false},
        {.fault = "a script link is opened", .url = "javascript:alert(1)", .opened = false},
        {.fault = "a data link is opened", .url = "data:text/html,<b>hi</b>", .opened = false},
        {.fault = "a script link in capitals is opened",
         .url = "JavaScript:alert(1)",
         .opened = false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        spawned.clear();
        SceneObject& o = w.Create("Tile");
        o.Add<UiImage>();
        o.Add<UiButton>();
        auto& app = o.Add<PromoApp>();
        // The empty first argument leaves the tile without a picture; only the link matters for a
        // click.
        app.Setup({}, r.url);
        app.OnClick();
        EXPECT_EQ(spawned.size(), r.opened ? 1u : 0u);
        // The size check above does not stop the test when it fails, so this guard keeps the index
        // from reading an empty list.
        if (r.opened && !spawned.empty()) {
            // Compares the last argument only, because the command that stands before the link is
            // the opener's own affair.
            EXPECT_EQ(spawned[0].back(), r.url);
        }
    }
}

}  // namespace
}  // namespace fc::test
