/*
 * Answers the fail page's buttons, entered by name in the method table. Retry goes straight to the
 * run controller; skip and coins only ask the ad manager for a video with a reward code, so
 * neither grants anything here.
 */
#include "screens/levelfail_ui.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"
#include "services/ad_manager.h"

namespace fc {

const MethodTable& Levelfailui::Methods() const {
    static const MethodTable table = MethodTable::For<Levelfailui>()
                                         .Add("call_retry", &Levelfailui::call_retry)
                                         .Add("call_skiplvl", &Levelfailui::call_skiplvl)
                                         .Add("call_videoreward", &Levelfailui::call_videoreward);
    return table;
}

void Levelfailui::call_retry() {
    log::Info("call_retry");
    if (GameManager* gm = RunController(world()))
        gm->RestartButton();
    else
        log::Error("Levelfailui: no run controller");
}

void Levelfailui::call_skiplvl() {
    log::Info("call_skiplvl");
    GameManager* gm = GameManager::Instance.get();
    // The world is searched only when the shared instance is empty. If that finds nothing either,
    // the check below is passed over and the video is still asked for.
    if (!gm) gm = world().FindFirst<GameManager>(true);
    // A skip already under way: a second video would pay nothing.
    if (gm && gm->LevelChangeUnderWay()) {
        log::Info("call_skiplvl: a level change is already under way");
        return;
    }
    // Unlike the HUD's skip, this one never skips without a video.
    if (!AdManager::ShowVideoFor(kRewardSkipLevel))
        log::Error("Levelfailui: no ad manager; no skip");
}

void Levelfailui::call_videoreward() {
    log::Info("call_videoreward");
    if (!AdManager::ShowVideoFor(kRewardCoinFlight))
        log::Error("Levelfailui: no ad manager; no video");
}

}  // namespace fc
