/*
 * Swaps one page for another on a button press; hiding comes first, so if both refs name the same
 * object it ends up shown.
 */
#include "content/scene_bindings.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "run/game_manager.h"

namespace fc::content {

void PageSwitch::Switch() {
    if (SceneObject* h = hide.get()) h->SetActive(false);
    if (SceneObject* s = show.get()) s->SetActive(true);
    // Clearing the flag is skipped when no GameManager exists.
    if (resumeRun) {
        if (GameManager* gm = GameManager::Instance.get()) gm->gameIsOver = false;
    }
}

const MethodTable& PageSwitch::Methods() const {
    static const MethodTable t = MethodTable::For<PageSwitch>().Add("Switch", &PageSwitch::Switch);
    return t;
}

}  // namespace fc::content
