/*
 * Finds the run controller and the page registry through their static references, and searches the
 * loaded scenes only when those are empty.
 */
#include "screens/scene_lookup.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "run/game_manager.h"
#include "screens/ui_handler.h"

namespace fc {

namespace {
constexpr bool kIncludeHidden = true;
}

GameManager* RunController(World& world) {
    if (GameManager* gm = GameManager::Instance.get()) return gm;
    // The find is not registered here, so later calls may search again.
    return world.FindFirst<GameManager>(kIncludeHidden);
}

UiHandler* Registry(World& world) {
    if (UiHandler* h = UiHandler::_instance.get()) return h;
    return world.FindFirst<UiHandler>(kIncludeHidden);
}

void SetShown(const ObjRef& obj, bool shown) {
    if (SceneObject* o = obj.get()) o->SetActive(shown);
}

}  // namespace fc
