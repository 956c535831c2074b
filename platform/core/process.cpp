/*
 * Collects reset functions in one list and runs them on demand.
 */
#include "platform/core/process.h"

#include <vector>

#include "platform/core/random.h"

namespace fc {
namespace {
// Function-local, so the list exists before the first registration from another file's static
// initialiser.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool OnFreshLaunch(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void FreshLaunch() {
    for (auto& reset : Resets()) reset();
    UnseedRandom();
}

}  // namespace fc
