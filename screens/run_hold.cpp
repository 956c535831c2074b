/*
 * Pairs each HoldRun with at most one ReleaseRun on the same controller, remembering it between
 * show and hide.
 */
#include "screens/run_hold.h"

#include "run/game_manager.h"
#include "screens/scene_lookup.h"

namespace fc {

void RunHoldingPage::OnShown() {
    if (held) return;
    if (GameManager* gm = RunController(world())) {
        gm->HoldRun();
        held = gm;
    }
}

void RunHoldingPage::OnHidden() {
    GameManager* gm = held.get();
    held = nullptr;
    if (gm) gm->ReleaseRun();
}

}  // namespace fc
