// The start scene's short wait for the catalogue: a silent network costs at most a second, the
// download goes on behind the game, and what comes in is kept and shown at the next launch.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/game_scene.h"
#include "content/launcher.h"
#include "content/services_setup.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/fake_link_opener.h"
#include "platform/services/fake_web_client.h"
#include "platform/store/key_value_store.h"
#include "services/ad_manager.h"
#include "services/catalogue_download.h"
#include "services/xml_menu.h"
#include "tests/game/test_services.h"

namespace fc::test {
namespace {

// Ticks the start scene frame by frame against a fake web client that can hold its answers back,
// and measures how much game time passes before the game scene comes up. The fixture wires the
// client, a link opener and an in-memory store into one game. A test seeds the store and the
// client, launches, and then checks the tiles, the rate level, the log and the catalogue left in
// the store. Held answers move only when a test releases them, so a late download can be placed
// after the scene change or after the game has been destroyed.
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kUrl = "https://promo.example/Apps.xml";
constexpr const char* kPicture = "https://promo.example/pic.png";
constexpr int kSceneRateLevel = 3;  // the start scene's own value

// A catalogue of one shown entry.
std::string Catalogue(const std::string& link, int rateLevel) {
    // The six children stand in the order the menu reads them: link, picture, shown flag, rate
    // level, rate text and one more value. Tests vary the link and the level, because those two
    // tell which catalogue reached the tiles and the AdManager.
    return "<apps><app><a>" + link + "</a><b>" + kPicture + "</b><c>1</c><d>" +
           std::to_string(rateLevel) + "</d><e>rate</e><f>6</f></app></apps>";
}

// Declaration order matters here: game comes last and so is destroyed first, while the client, the
// log and the store it uses still exist.
class CatalogueWait : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(content::Game::Prepare(errors)) << (errors.empty() ? "" : errors[0]);
        services.web = &web;
        services.links = &links;
        game.UseServices(services);
        content::ServiceSettings s;
        s.catalogueUrl = kUrl;
        content::SetServiceSettings(s);
        // Four bytes for each of the 2 x 2 pixels make the 16 bytes. Without this picture the kept
        // entry could not become a tile at the second launch.
        web.SetImage(kPicture, Image{2, 2, std::vector<uint8_t>(16, 200)});
        log::SetEcho(false);
    }
    void TearDown() override {
        log::SetEcho(true);
        game = {};  // the world and its download go before the client does
        // A delivery running on another thread must end before the client is destroyed, so this
        // wait comes after the game is gone and before the members are.
        web.WaitForDeliveries();
        content::SetServiceSettings({});
    }

    // Frames from the launch until the game scene, at most `limit` seconds' worth.
    float SecondsToTheGame(float limit = 5) {
        // Time is counted in ticks, not by the clock: reaching the game scene at tick 60 gives
        // about 1.0. When the limit runs out the result is -1, which passes an upper bound, so
        // callers need a lower bound as well.
        game.Launch(content::kFirstScene);
        for (int i = 1; i <= static_cast<int>(limit / kFrame); ++i) {
            game.world().Tick(kFrame);
            if (game.world().ActiveScene() == content::kGameSceneIndex)
                return static_cast<float>(i) * kFrame;
        }
        return -1;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) game.world().Tick(kFrame);
    }
    std::vector<std::string> TileLinks() {
        std::vector<std::string> urls;
        // An absent container and an empty one both give an empty list. Links come in the order of
        // the container's children.
        if (SceneObject* box = game.world().FindByName("TileContainer", true))
            for (SceneObject* tile : box->Children()) urls.push_back(tile->Get<PromoApp>()->_url);
        return urls;
    }
    // The late answers arrive, on a thread of their own, and a frame takes them in.
    void AnswersArrive() {
        // The wait has to stand between the release and the frames: without it the frames could
        // run before the other thread has handed its answer over, and the store would be checked
        // too early.
        web.DeliverHeld();
        web.WaitForDeliveries();
        Run(2 * kFrame);
    }
    int RateLevel() const { return AdManager::Instance()->Ratelvlnum; }

    TestServices services;
    LogCapture log;
    FakeWebClient web;
    FakeLinkOpener links;
    content::Game game;
};

TEST_F(CatalogueWait, ASilentNetworkHoldsTheStartSceneASecondAndALateCatalogueIsKept) {
    const std::string late = Catalogue("https://apps.example/late", 7);
    // Level 7 differs from the scene's own 3 and from the 9 used further down, so the rate level
    // alone shows which source was applied.
    web.SetText(kUrl, late);
    web.SetHold(true);
    web.SetDelivery(CallbackDelivery::Mode::OtherThread);
    const float at = SecondsToTheGame();
    EXPECT_GT(at, 0.9f) << "the start scene did not wait for the catalogue at all";
    EXPECT_LE(at, 1.0f + 2 * kFrame) << "the first level waited for the web client's time-outs";
    EXPECT_TRUE(
        log.Contains("XMLMenu: no catalogue within a second; on to the game, the "
                     "download goes on"));
    // The answer is still held here, so a key already present would mean something was stored
    // before a download had finished.
    EXPECT_FALSE(services.memory.HasKey(kKeptCatalogueKey));

    // The answer comes once the start scene and its menu are gone.
    AnswersArrive();
    EXPECT_EQ(services.memory.GetString(kKeptCatalogueKey), late)
        << "the late catalogue was not kept";
    EXPECT_EQ(RateLevel(), kSceneRateLevel) << "a late catalogue reached this run's objects";
    EXPECT_EQ(game.world().ActiveScene(), content::kGameSceneIndex);

    // The next launch shows it: at once, with the network answering again.
    web.SetHold(false);
    web.SetDelivery(CallbackDelivery::Mode::CallerThread);
    // The newer catalogue answers during this launch, yet the tile and level 7 must come from the
    // kept one. Level 9 may only show up in the store, ready for the launch after.
    web.SetText(kUrl, Catalogue("https://apps.example/newer", 9));
    game.Launch(content::kFirstScene);
    // About twelve frames, far less than the one-second wait, so a tile seen now did not need the
    // wait to run out.
    Run(0.2f);
    EXPECT_EQ(game.world().ActiveScene(), content::kStartSceneIndex);
    EXPECT_EQ(TileLinks(), std::vector<std::string>{"https://apps.example/late"});
    EXPECT_EQ(RateLevel(), 7);
    EXPECT_EQ(services.memory.GetString(kKeptCatalogueKey),
              Catalogue("https://apps.example/newer", 9))
        << "this launch's download was not kept for the next one";
}

TEST_F(CatalogueWait, TheKeptCatalogueWithASilentNetworkStillMovesOnWithinASecond) {
    // Three levels keep the sources apart: 6 is the kept catalogue, 8 the one the network holds
    // back, and 3 the scene's own value.
    services.memory.SetString(kKeptCatalogueKey, Catalogue("https://apps.example/kept", 6));
    web.SetText(kUrl, Catalogue("https://apps.example/fresh", 8));
    web.SetHold(true);  // neither the catalogue nor the kept entry's picture comes
    const float at = SecondsToTheGame();
    EXPECT_GT(at, 0.9f);
    EXPECT_LE(at, 1.0f + 2 * kFrame) << "the kept entry's picture held the start scene";
    EXPECT_TRUE(log.Contains("XMLMenu: no picture within a second"));
    EXPECT_EQ(RateLevel(), 6) << "the kept catalogue's rate values were not used";
}

TEST_F(CatalogueWait, OnlyAGoodCatalogueIsKeptAndADamagedKeptOneIsIgnored) {
    const std::string good = Catalogue("https://apps.example/good", 4);
    std::string longOne = good;
    // The filler goes inside the text element, so the XML stays well-formed and only its length is
    // at fault: the cap plus the length of the good catalogue.
    longOne.insert(longOne.find("</e>"), kKeptCatalogueMaxBytes, 'x');
    struct Row {
        const char* fault;
        std::optional<std::string> kept;  // in the store before the launch
        std::string answer;               // what the silent network answers late
        bool answerOk;
        std::string keptAfter;  // "" none
        const char* line;       // a log line that starts so, or none
    } rows[] = {
        {.fault = "a good late catalogue was not kept",
         .kept = std::nullopt,
         .answer = good,
         .answerOk = true,
         .keptAfter = good,
         .line = nullptr},
        {.fault = "a late answer that is not XML was kept",
         .kept = std::nullopt,
         .answer = "<apps><app>",
         .answerOk = true,
         .keptAfter = "",
         .line = "XMLMenu: the catalogue is not kept (not well-formed"},
        {.fault = "a late catalogue past the size cap was kept",
         .kept = std::nullopt,
         .answer = longOne,
         .answerOk = true,
         .keptAfter = "",
         .line = "XMLMenu: the catalogue is longer than"},
        {.fault = "a failed download was kept",
         .kept = std::nullopt,
         .answer = "",
         .answerOk = false,
         .keptAfter = "",
         .line = "XMLMenu: the catalogue download ended without a catalogue"},
        {.fault = "a damaged kept catalogue was shown",
         .kept = std::string("<apps><app>"),
         .answer = good,
         .answerOk = true,
         .keptAfter = good,
         .line = "XMLMenu: the kept catalogue is damaged (not well-formed"},
        {.fault = "a kept catalogue with no entry was shown",
         .kept = std::string("<apps/>"),
         .answer = good,
         .answerOk = true,
         .keptAfter = good,
         .line = "XMLMenu: the kept catalogue is damaged (no entry)"},
        {.fault = "a kept catalogue past the size cap was shown",
         .kept = longOne,
         .answer = good,
         .answerOk = true,
         .keptAfter = good,
         .line = "XMLMenu: the kept catalogue is damaged (longer than"},
    };
    // The rows share one fixture, so the store and the log are emptied first. Otherwise a
    // catalogue or a message from the row before could satisfy this one.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        services.memory.DeleteAll();
        log.Clear();
        if (r.kept) services.memory.SetString(kKeptCatalogueKey, *r.kept);
        if (r.answerOk)
            web.SetText(kUrl, r.answer);
        else
            web.SetNetworkError(kUrl, "timed out");
        web.SetHold(true);
        const float at = SecondsToTheGame();
        EXPECT_GT(at, 0.9f) << "a damaged kept catalogue was not ignored";
        EXPECT_LE(at, 1.0f + 2 * kFrame);
        EXPECT_TRUE(TileLinks().empty());
        AnswersArrive();
        EXPECT_EQ(services.memory.GetString(kKeptCatalogueKey), r.keptAfter);
        if (r.line) {
            bool found = false;
            // Matches the start of a line only, since the messages go on with details the rows
            // leave out, such as the text after "(longer than".
            for (const LogLine& l : log.Lines()) found = found || l.text.rfind(r.line, 0) == 0;
            EXPECT_TRUE(found) << "no line " << r.line;
        }
    }
}

TEST_F(CatalogueWait, AnAnswerAfterTheWorldIsGoneIsDropped) {
    web.SetText(kUrl, Catalogue("https://apps.example/gone", 5));
    web.SetHold(true);
    web.SetDelivery(CallbackDelivery::Mode::OtherThread);
    ASSERT_GT(SecondsToTheGame(), 0);
    // Destroys the world while its request is still held. The store belongs to the fixture and
    // outlives the game, so it can still be read below.
    game = {};  // the app closes with the download under way
    // The count of 1 proves that a download really was pending. With nothing held, the check on
    // the store would pass without testing the drop.
    EXPECT_EQ(web.DeliverHeld(), 1);
    web.WaitForDeliveries();
    EXPECT_FALSE(services.memory.HasKey(kKeptCatalogueKey));
}

}  // namespace
}  // namespace fc::test
