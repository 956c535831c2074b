/*
 * Runs the rating popup from the choice of its values to the stored answer. OpenRatePopup
 * activates the page, finds the popup through `instance` and calls Open, which resets stars and
 * buttons and slides the panel in. StarClick then shows one of two buttons, and the handler of
 * either stores the answer, raises the shared success event and closes the popup. The rate values
 * are gathered anew at each use instead of being kept.
 */
#include "screens/rate_pop_handler.h"

#include <optional>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/services/link_opener.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "screens/rate_settings.h"
#include "screens/scene_lookup.h"
#include "services/ad_manager.h"

namespace fc {

// The event is static and its handlers go too, so listeners have to add themselves again after a
// fresh launch.
FC_ON_FRESH_LAUNCH([] {
    RatePopHandler::instance = nullptr;
    RateSettings::instance = nullptr;
    RatePopHandler::RateSuccessCallBack.Clear();
});

namespace {

// The rate values: the ad manager's (the start scene's, updated by the catalogue) when there is
// one, else the game scene's own RateSettings.
struct RateValues {
    int level = 0;
    std::string text;
    std::string packageName;
    SceneObject* page = nullptr;
};

// A manager without a page borrows the scene's page, but level, text and package name still come
// from the manager. The result is empty only when there is neither a manager nor settings.
std::optional<RateValues> CurrentRateValues() {
    RateSettings* settings = RateSettings::instance.get();
    SceneObject* scenePage = settings ? settings->Ratepopup.get() : nullptr;
    if (AdManager* manager = AdManager::Instance()) {
        SceneObject* page = manager->Ratepopup.get();
        return RateValues{manager->Ratelvlnum, manager->Ratetext, manager->PackageName,
                          page ? page : scenePage};
    }
    if (!settings) return std::nullopt;
    return RateValues{settings->Ratelvlnum, settings->Ratetext, settings->PackageName, scenePage};
}

constexpr float kSlideFrom = 1000.0f;
constexpr float kSlideTime = 0.4f;
constexpr int kFirstRateStar = 4;

// Both buttons store this same mark, so it tells that the player answered, not which answer was
// given.
void Answered() {
    Store().SetString(kIsRatedKey, "true");
}

}  // namespace

RatePopHandler::Event RatePopHandler::RateSuccessCallBack;

RatePopHandler::Event::Id RatePopHandler::Event::Add(RateSuccessCheck handler) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(next_, std::move(handler));
    // The id is taken and raised under the same lock as the insertion, so two threads adding at
    // once can't get the same one.
    return next_++;
}

bool RatePopHandler::Event::Remove(Id id) {
    std::lock_guard lock(mutex_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (it->first == id) {
            handlers_.erase(it);
            return true;
        }
    }
    return false;
}

int RatePopHandler::Event::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(handlers_.size());
}

// Handlers run from a copy with the lock released, so one may add, remove or clear entries. Such
// changes don't affect the round already running.
void RatePopHandler::Event::Raise() const {
    std::vector<std::pair<Id, RateSuccessCheck>> copy;
    {
        std::lock_guard lock(mutex_);
        copy = handlers_;
    }
    for (const auto& [id, handler] : copy)
        if (handler) handler();
}

void RatePopHandler::Event::Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
}

const MethodTable& RatePopHandler::Methods() const {
    static const MethodTable table = MethodTable::For<RatePopHandler>()
                                         .Add("Open", &RatePopHandler::Open)
                                         .Add("StarClick", &RatePopHandler::StarClick)
                                         .Add("RateClick", &RatePopHandler::RateClick)
                                         .Add("ThankYouClick", &RatePopHandler::ThankYouClick)
                                         .Add("Close", &RatePopHandler::Close);
    return table;
}

// Registers the popup and hides it straight away, so creating it doesn't leave it on screen; Open
// activates the object again.
void RatePopHandler::OnCreated() {
    instance = this;
    object().SetActive(false);
}

void RatePopHandler::Open() {
    object().SetActive(true);
    for (const ObjRef& star : FillStars) SetShown(star, false);
    SetShown(ThankYouBtn, false);
    SetShown(RateBtn, false);
    if (UiText* desc = Desc.get()) {
        if (std::optional<RateValues> values = CurrentRateValues())
            desc->text = values->text;
        else
            log::Error("RatePopHandler: no rate settings; the text is left as it is");
    }
    SceneObject* panel = PopUp.get();
    if (!panel) {
        // Without a panel the popup stays open with its stars and text set; only the slide is left
        // out.
        log::Error("RatePopHandler: no popup panel to slide in");
        return;
    }
    // A slide already under way gives way to the new one.
    KillTweens(*panel);
    // A slide cut short leaves the panel part of the way, so it goes back to its resting place
    // before the new one starts.
    panel->SetLocalPosition({0, 0, 0});
    TweenLocalMoveYFrom(*panel, kSlideFrom, kSlideTime).SetCurve(EvaluateSpringSlide);
}

// Lights the stars below StarCount and leaves the others as they are; putting them out is Open's
// work.
void RatePopHandler::StarClick(int StarCount) {
    SetShown(RateBtn, false);
    SetShown(ThankYouBtn, false);
    for (size_t i = 0; i < FillStars.size(); ++i)
        if (static_cast<int>(i) < StarCount) SetShown(FillStars[i], true);
    // Three stars bring up the thank-you button, four or more the rate button.
    SetShown(StarCount < kFirstRateStar ? ThankYouBtn : RateBtn, true);
}

// The answer is stored first, so it counts even when a missing link opener or missing values mean
// no store page. The listeners are told and the popup closes in those cases too.
void RatePopHandler::RateClick() {
    Answered();
    std::optional<RateValues> values = CurrentRateValues();
    LinkOpener* opener = world().GetServices().links;
    if (!opener)
        log::Error("RatePopHandler: no link opener; no store page");
    else if (!values)
        log::Error("RatePopHandler: no rate settings; no store page");
    else
        opener->Open(StoreAppPage(values->packageName));
    if (RateSuccessCallBack.Count() > 0) RateSuccessCallBack.Raise();
    Close();
}

void RatePopHandler::ThankYouClick() {
    Answered();
    if (RateSuccessCallBack.Count() > 0) RateSuccessCallBack.Raise();
    Close();
}

void RatePopHandler::Close() {
    object().SetActive(false);
}

std::string StoreAppPage(const std::string& packageName) {
    // The store app's own page of the app, the form the link opener lets through.
    return "market://details?id=" + packageName;
}

// The empty result keeps "no rate values at all" apart from a configured level of 0.
std::optional<int> RateOfferLevel() {
    std::optional<RateValues> values = CurrentRateValues();
    if (!values) return std::nullopt;
    return values->level;
}

// Returns true only once the popup has been opened. False means there were no values, no page, or
// no popup registered after the page was activated; in that last case the page stays active.
bool OpenRatePopup() {
    std::optional<RateValues> values = CurrentRateValues();
    SceneObject* page = values ? values->page : nullptr;
    if (!page) return false;
    // Showing the page the first time creates the popup, which registers itself.
    page->SetActive(true);
    RatePopHandler* popup = RatePopHandler::instance.get();
    if (!popup) return false;
    popup->Open();
    return true;
}

}  // namespace fc
