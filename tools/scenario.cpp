/*
 * Runs a text script against the game, line by line, and prints its state as JSON. Run strips
 * comments and hands each line to Step, which checks the arguments, then acts on the store, the
 * input, the world or the scripted ads; input and ad steps run no frames themselves, so their
 * effects on a tick wait for a wait or frames step. Services are settled in the constructor and
 * undone in the destructor, so the game must outlive the runner. The seed, a pending key release
 * and the captured log carry over from step to step.
 */
#include "tools/scenario.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>

#include "audio/sound_manager.h"
#include "collection/score_manager.h"
#include "content/game_scene.h"
#include "content/launcher.h"
#include "economy/store_manager.h"
#include "economy/upgrade_handler.h"
#include "platform/core/number_text.h"
#include "platform/core/random.h"
#include "platform/services/fake_rewarded_ads.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "run/game_manager.h"
#include "screens/levelcomplete_ui.h"
#include "services/ad_manager.h"
#include "tools/json.h"

namespace fc::tools {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The list is built on first use, so a field can be added from another file's static initialiser
// whatever the order. It is shared by all runners in the process.
std::vector<std::pair<std::string, DumpField>>& GameFields() {
    static std::vector<std::pair<std::string, DumpField>> fields;
    return fields;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

// The whole word must be a number: "12x" fails because parsing stops before the x, and "+5" fails
// because from_chars takes no plus sign. `out` may already be changed when this returns false.
bool ToInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Infinity and NaN are refused here. A NaN would otherwise pass a range test such as s < 0 || s >
// max, since both comparisons are false.
bool ToFloat(const std::string& s, float& out) {
    return ParseFloatText(s, out) && std::isfinite(out);
}

// The rest of the line after the first `n` words (a stored text may hold spaces).
std::string RestAfter(const std::string& line, int n) {
    // Each round skips blanks, then one word. For "store-text name  a  b" and n = 2 the result is
    // "a  b": blanks before the text go, those inside it stay. A line that ends within the first n
    // words gives an empty text.
    size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? "" : line.substr(pos);
}

}  // namespace

// A second step of the same name replaces the first. Step looks here last, so a built-in name
// can't be overridden, and an added step runs only once the game is launched.
void ScenarioRunner::AddStep(std::string name, ExtraStep step) {
    steps_[std::move(name)] = std::move(step);
}

// Fields are dumped in the order they were added. Names must differ from each other and from the
// built-in ones, as nothing removes a duplicate key.
void AddGameDumpField(std::string name, DumpField field) {
    GameFields().emplace_back(std::move(name), std::move(field));
}

ScenarioRunner::ScenarioRunner(content::Game& game, std::ostream& out) : game_(game), out_(out) {
    services_ = game.UsedServices();
    // A game with no services gets the runner's set. If it is already launched, its world must be
    // given the set as well, since the launch is past.
    if (!services_) {
        ownServices_ = std::make_unique<Services>();
        ownStore_ = std::make_unique<MemoryStore>();
        ownServices_->store = ownStore_.get();
        services_ = ownServices_.get();
        game.UseServices(*services_);
        if (game.Launched()) game.world().SetServices(*services_);
    }
    // An ad service already present is left alone. `ads_` then stays null, and the ad steps refuse
    // to run.
    if (!services_->ads) {
        ads_ = std::make_unique<FakeRewardedAds>();
        services_->ads = ads_.get();
    }
}

ScenarioRunner::~ScenarioRunner() {
    // The game's world goes with services of the runner's own; it keeps the ones it came with.
    if (ownServices_) game_ = content::Game{};
    // Only the runner's own ad service is taken out, before it is freed. One that was put in its
    // place meanwhile stays.
    if (ads_ && services_->ads == ads_.get()) services_->ads = nullptr;
}

KeyValueStore& ScenarioRunner::Kv() const {
    return services_->store ? *services_->store : Store();
}

std::shared_ptr<FakeRewardedAd> ScenarioRunner::ShownVideo() const {
    if (!ads_) return nullptr;
    for (const auto& ad : ads_->Ads())
        if (ad->IsShowing()) return ad;
    return nullptr;
}

void ScenarioRunner::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        game_.world().Tick(kFrame);
        // The release follows the first tick, so that tick runs with the key held and the later
        // ones without it. With n = 0 the key stays down until a later step runs frames.
        if (keyUpPending_) {
            game_.world().GetInput().FeedKeyUp(pendingKey_);
            keyUpPending_ = false;
        }
    }
}

bool ScenarioRunner::Run(const std::string& script, std::string* error) {
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so an error names the line as an editor shows it.
        ++number;
        // The cut is made at the first "#" wherever it stands, so a text stored by store-text
        // can't hold one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The carriage return of a Windows line ending must go, or store-text would keep it as
        // part of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string why;
        if (!Step(line, &why)) {
            if (error) *error = Cat("line ", number, ": ", why, " (", line, ")");
            return false;
        }
    }
    // The final dump is printed only when the whole script ran.
    out_ << Dump() << "\n";
    return true;
}

bool ScenarioRunner::Step(const std::string& line, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::vector<std::string> w = Words(line);
    if (w.empty()) return true;
    const std::string& op = w[0];
    auto needWorld = [&] { return game_.Launched(); };
    auto args = [&](size_t n) { return w.size() == n + 1; };

    if (op == "seed") {
        long long s = 0;
        if (!args(1) || !ToInt(w[1], s)) return fail("seed takes one whole number");
        // A negative seed wraps around: -1 becomes 2^64 - 1. The value is kept because each later
        // launch is given it again; without a seed step the launch gets an empty optional.
        seed_ = static_cast<uint64_t>(s);
        SeedRandom(*seed_);
        return true;
    }
    if (op == "wipe") {
        if (!args(0)) return fail("wipe takes nothing");
        Kv().DeleteAll();
        return true;
    }
    if (op == "launch" || op == "launch-game") {
        if (!args(0)) return fail(op + " takes nothing");
        game_.Launch(op == "launch" ? content::kFirstScene : content::kGameSceneIndex, seed_);
        return true;
    }
    if (op == "store-int") {
        long long v = 0;
        // The range is tested on the wide value, before the cast to int could change it.
        if (!args(2) || !ToInt(w[2], v) || v < INT32_MIN || v > INT32_MAX)
            return fail("store-int takes KEY and a 32-bit whole number");
        Kv().SetInt(w[1], static_cast<int>(v));
        return true;
    }
    if (op == "store-text") {
        // KEY alone is accepted and stores an empty text.
        if (w.size() < 2) return fail("store-text takes KEY and VALUE");
        Kv().SetString(w[1], RestAfter(line, 2));
        return true;
    }
    // The steps above work without a world, so a script can prepare the store and seed before its
    // launch. Those below, added ones included, need one.
    if (!needWorld()) return fail("the game is not launched yet: start with launch or launch-game");
    World& world = game_.world();
    Input& input = world.GetInput();

    if (op == "reload") {
        if (!args(0)) return fail("reload takes nothing");
        game_.Reload();
        return true;
    }
    if (op == "wait") {
        float s = 0;
        constexpr float kMaxSeconds = static_cast<float>(kMaxScenarioFrames) * kFrame;
        if (!args(1) || !ToFloat(w[1], s) || s < 0 || s > kMaxSeconds)
            return fail(Cat("wait takes seconds, from 0 to ", kMaxScenarioFrames / 60));
        // Rounding absorbs the float error of 1/60, so 0.5 s gives 30 frames where cutting off
        // might give 29. A very short wait can give none: 0.005 s is 0.3 of a frame.
        Frames(static_cast<int>(std::lround(s / kFrame)));
        return true;
    }
    if (op == "frames") {
        long long n = 0;
        if (!args(1) || !ToInt(w[1], n) || n < 0 || n > kMaxScenarioFrames)
            return fail(Cat("frames takes a count, from 0 to ", kMaxScenarioFrames));
        Frames(static_cast<int>(n));
        return true;
    }
    if (op == "press" || op == "move") {
        float x = 0, y = 0;
        if (!args(2) || !ToFloat(w[1], x) || !ToFloat(w[2], y))
            return fail(op + " takes X and Y in pixels");
        if (op == "press")
            input.FeedPointerDown({x, y});
        else
            input.FeedPointerMove({x, y});
        return true;
    }
    if (op == "release") {
        if (!args(0)) return fail("release takes nothing");
        // The release happens where the pointer was last put, so a drag is press, move, release,
        // with frames between them if the game is to see each stage.
        input.FeedPointerUp(input.Pointer().position);
        return true;
    }
    if (op == "key") {
        if (!args(1)) return fail("key takes a key name");
        input.FeedKeyDown(w[1]);
        // Only the key-down is sent now. Frames sends the key-up after the next tick.
        keyUpPending_ = true;
        pendingKey_ = w[1];
        return true;
    }
    if (op == "click") {
        if (!args(1)) return fail("click takes a button name");
        // The button is found by name and clicked through the UI system; no pointer position is
        // fed to the input.
        UiButton* b = world.Get<UiSystem>().FindShownButtonByName(w[1]);
        if (!b) return fail("no shown, interactable button named " + w[1]);
        world.Get<UiSystem>().Click(*b);
        return true;
    }
    if (op == "invoke") {
        if (w.size() != 3 && w.size() != 4) return fail("invoke takes TYPE METHOD [INT]");
        std::optional<int> arg;
        if (w.size() == 4) {
            long long v = 0;
            if (!ToInt(w[3], v)) return fail("invoke's argument must be a whole number");
            arg = static_cast<int>(v);
        }
        // The first component whose type name matches decides the result: if it lacks the method,
        // the step fails without trying another. Returning straight after the call also avoids
        // walking the list on after a handler that may have changed the scene.
        for (Component* c : world.FindAll<Component>()) {
            if (c->TypeName() != w[1]) continue;
            const Method* m = c->Methods().Find(w[2]);
            if (!m) return fail(w[1] + " has no handler " + w[2]);
            // An argument is demanded only by a method that takes one. One given needlessly is
            // passed along without an error.
            if (m->takesInt && !arg) return fail(w[2] + " needs a whole-number argument");
            m->call(*c, arg.value_or(0));
            return true;
        }
        return fail("no active component of type " + w[1]);
    }
    if (op == "ad-load") {
        if (!args(1) || (w[1] != "ok" && w[1] != "fail")) return fail("ad-load takes ok or fail");
        if (!ads_) return fail("ad-load needs the runner's own ad service");
        std::shared_ptr<FakeRewardedAd> ad = ads_->LastAd();
        // Only the latest video can be completed, and only while it is still loading, so a script
        // must first make the game ask for one.
        if (!ad || !ad->IsLoading()) return fail("no rewarded video is loading");
        ad->CompleteLoad(w[1] == "ok");
        return true;
    }
    if (op == "ad-finish" || op == "ad-close") {
        if (!args(0)) return fail(op + " takes nothing");
        if (!ads_) return fail(op + " needs the runner's own ad service");
        std::shared_ptr<FakeRewardedAd> ad = ShownVideo();
        if (!ad) return fail("no rewarded video is on screen");
        if (op == "ad-finish")
            ad->FinishWithReward();
        else
            ad->Close();
        return true;
    }
    if (op == "dump") {
        if (!args(0)) return fail("dump takes nothing");
        out_ << Dump() << "\n";
        return true;
    }
    if (const auto extra = steps_.find(op); extra != steps_.end()) {
        std::vector<std::string> rest(w.begin() + 1, w.end());
        // The added step gets the caller's `error` pointer as it is, so it must allow for null.
        return extra->second(rest, error);
    }
    return fail("unknown step " + JsonString(op));
}

// Writes the JSON piece by piece in a fixed order, with `first` reset for each list to place the
// commas. Before a launch the scene is null and the page and label lists are empty, but the store
// and the static game values are still written. Taking the log lines empties the capture, so two
// dumps in a row differ in their log.
std::string ScenarioRunner::Dump() {
    std::ostringstream j;
    j << "{";
    if (!game_.Launched()) {
        j << "\"frame\":0,\"time\":0,\"scene\":null";
    } else {
        World& world = game_.world();
        j << "\"frame\":" << world.Time().frameCount
          << ",\"time\":" << JsonNumber(world.Time().time) << ",\"scene\":" << world.ActiveScene();
    }
    j << ",\"store\":{";
    bool first = true;
    for (const auto& [key, value] : Kv().Entries()) {
        j << (first ? "" : ",") << JsonString(key) << ":";
        if (std::holds_alternative<int>(value))
            j << std::get<int>(value);
        else
            j << JsonString(std::get<std::string>(value));
        first = false;
    }
    j << "},\"active\":[";
    // Labels are gathered here but written later, because the "active" array is still open.
    std::vector<std::pair<std::string, std::string>> labels;
    if (game_.Launched()) {
        World& world = game_.world();
        first = true;
        // Pages: the objects directly under a canvas.
        for (UiCanvas* canvas : world.FindAll<UiCanvas>()) {
            for (SceneObject* page : canvas->object().Children()) {
                if (!page->ActiveInHierarchy()) continue;
                j << (first ? "" : ",") << JsonString(page->name);
                first = false;
            }
        }
        for (UiText* t : world.FindAll<UiText>())
            if (t->IsActiveAndEnabled()) labels.emplace_back(t->object().name, t->text);
    }
    j << "],\"labels\":{";
    first = true;
    std::vector<std::string> seen;
    for (const auto& [name, text] : labels) {
        // The first shown label of a name stands for it.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        // Skipping later labels of the same name also keeps the keys of this object unique.
        seen.push_back(name);
        j << (first ? "" : ",") << JsonString(name) << ":" << JsonString(text);
        first = false;
    }
    j << "},\"log\":[";
    first = true;
    for (const LogLine& l : log_.Take()) {
        j << (first ? "" : ",") << JsonString(l.text);
        first = false;
    }
    j << "],\"game\":{";
    // Without a run controller gameIsOver is null, not false. The other values are static and need
    // no controller.
    GameManager* gm = GameManager::Instance.get();
    j << "\"level\":" << GameManager::level
      << ",\"gameIsOver\":" << (gm ? JsonBool(gm->gameIsOver) : "null")
      << ",\"boosterOn\":" << JsonBool(GameManager::boosterOn)
      << ",\"gamePaused\":" << JsonBool(GameManager::gamePaused)
      << ",\"timeScale\":" << JsonNumber(game_.Launched() ? game_.world().Time().timeScale : 1.0f)
      << ",\"targetReds\":" << ScoreManager::targetReds
      << ",\"targetGreens\":" << ScoreManager::targetGreens
      << ",\"targetYellows\":" << ScoreManager::targetYellows
      << ",\"totalCoins\":" << StoreManager::totalCoins
      << ",\"lvlcompleteCount\":" << levelcompleteui::lvlcompleteCount
      << ",\"lvlCompleteForKeys\":" << levelcompleteui::lvlCompleteForKeys
      << ",\"selectUpgrade\":" << UpgradeHandler::selectUpgrade
      << ",\"ismutemusic\":" << JsonBool(SoundManager::ismutemusic)
      << ",\"ismutesound\":" << JsonBool(SoundManager::ismutesound)
      << ",\"rewardType\":" << AdManager::rewardType;
    // A field's text is written unquoted and unchecked, so it must be a complete JSON value; a
    // string has to go through JsonString first.
    for (const auto& [name, field] : GameFields()) j << "," << JsonString(name) << ":" << field();
    j << "}}";
    return j.str();
}

}  // namespace fc::tools
