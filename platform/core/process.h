// Process-wide game state and the fresh launch.
//
// Statics in game code live for the whole process and survive scene reloads. A fresh launch
// puts every one of them back to its initial value: each game file that owns statics registers
// one reset function (FC_ON_FRESH_LAUNCH), and FreshLaunch() runs them all.
#pragma once

#include <functional>

namespace fc {

// Registers `reset` to run at every fresh launch. Returns a dummy so it can run at static
// initialisation.
bool OnFreshLaunch(std::function<void()> reset);

// Runs every registered reset, in registration order, and unseeds the random generator.
void FreshLaunch();

}  // namespace fc

#define FC_CONCAT_INNER(a, b) a##b
#define FC_CONCAT(a, b) FC_CONCAT_INNER(a, b)
// At namespace scope in a .cpp: FC_ON_FRESH_LAUNCH([] { GameManager::level = 0; });
#define FC_ON_FRESH_LAUNCH(fn) \
    static const bool FC_CONCAT(fc_fresh_launch_, __LINE__) = ::fc::OnFreshLaunch(fn)
