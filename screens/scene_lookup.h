// How components reach the game scene's one run controller and one page registry, and show or
// hide the objects a scene hands them.
//
// One rule for both lookups: the registered instance when there is one (it stays registered
// while its object is hidden, until it is destroyed), else the first one in the loaded scenes,
// hidden objects included; nullptr when there is none. A caller that needs one writes its own
// error line.
#pragma once

#include "platform/core/ref.h"

namespace fc {

class GameManager;
class UiHandler;
class World;

GameManager* RunController(World& world);
UiHandler* Registry(World& world);

// Shows or hides the object `obj` names; an unset (or destroyed) object is skipped quietly.
void SetShown(const ObjRef& obj, bool shown);

}  // namespace fc
