// An animator: named states switched by bool parameters through a transition table. The
// states' looks are authored elsewhere; this keeps which state is current and for how long.
//
// A transition (from, parameter, value → to) fires when the current state is `from` (an empty
// `from` matches any state) and the parameter holds `value`; a parameter never set reads
// false. Transitions are checked in table order, at once whenever a parameter changes and
// whenever the animator is shown; one change may chain through several states (a cycle stops
// after every row has had its turn). A transition to the state already current never fires.
//
// Showing (enabling, or its object becoming active) restarts the animator in its entry state,
// keeping the parameters, so an on/off toggle shows the state its parameter asks for. While
// hidden or disabled, SetBool only records the value; the state follows at the next show.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace fc {

class UiAnimator final : public Component {
    FC_COMPONENT(UiAnimator)
public:
    struct Transition {
        std::string from;  // empty: any state
        std::string parameter;
        bool value = true;
        std::string to;
    };

    std::string entryState;
    std::vector<Transition> transitions;

    void AddTransition(std::string from, std::string parameter, bool value, std::string to);

    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;

    // The current state: the entry state until a transition has fired.
    const std::string& CurrentState() const { return current_ ? *current_ : entryState; }
    // Game seconds spent in the current state while shown.
    float StateTime() const { return stateTime_; }
    // How many states have been entered since the last show (the entry counts as one).
    int EnteredCount() const { return entered_; }

    void OnShown() override;
    void OnFrame() override;

private:
    void Settle();

    std::map<std::string, bool, std::less<>> parameters_;
    std::optional<std::string> current_;
    float stateTime_ = 0;
    int entered_ = 0;
};

}  // namespace fc
