/*
 * Runs a state machine over a table of bool-guarded rows. SetBool stores a value and then settles,
 * OnShown goes back to the entry state and settles, and Settle fires the first matching row again
 * and again until none matches or its step limit is reached.
 */
#include "platform/ui/ui_animator.h"

#include "platform/core/world.h"

namespace fc {

void UiAnimator::AddTransition(std::string from, std::string parameter, bool value,
                               std::string to) {
    transitions.push_back({std::move(from), std::move(parameter), value, std::move(to)});
}

void UiAnimator::SetBool(std::string_view parameter, bool value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end())
        parameters_.emplace(std::string(parameter), value);
    else
        it->second = value;
    if (IsActiveAndEnabled()) Settle();
}

bool UiAnimator::GetBool(std::string_view parameter) const {
    auto it = parameters_.find(parameter);
    return it != parameters_.end() && it->second;
}

void UiAnimator::OnShown() {
    // With no current state, CurrentState falls back to entryState, so Settle starts matching from
    // there.
    current_.reset();
    stateTime_ = 0;
    entered_ = 1;
    Settle();
}

void UiAnimator::OnFrame() {
    stateTime_ += world().Time().deltaTime;
}

void UiAnimator::Settle() {
    // Every row gets at most one turn per settle, so a cycle in the table cannot spin forever.
    for (size_t step = 0; step <= transitions.size(); ++step) {
        const Transition* fired = nullptr;
        for (const Transition& t : transitions) {
            const std::string& now = CurrentState();
            // Without the test on t.to, a row with an empty from would match its own target again
            // and reset stateTime_ on every step.
            if ((t.from.empty() || t.from == now) && t.to != now &&
                GetBool(t.parameter) == t.value) {
                fired = &t;
                break;
            }
        }
        if (!fired) return;
        current_ = fired->to;
        stateTime_ = 0;
        ++entered_;
    }
}

}  // namespace fc
